// Times the photo pipeline on generated 24 MP and 12 MP JPEGs and compares it
// with its floor (bare libjpeg-turbo decoding into a reused buffer plus the
// same resample and encode) and with vipsthumbnail and ImageMagick's convert.
//
//   snimora_image_bench [photos per batch]
//
// Every measurement runs as a child process over a batch of photos, so its
// peak memory (the child's maximum resident set) is its own. Each is repeated
// three times and the fastest run is shown: on a shared machine the slower
// runs measure the neighbours.
#include "photos/fit.h"
#include "photos/photo_encoder.h"
#include "photos/photo_loader.h"
#include "photos/thumbnail.h"
#include "platform/image/image.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

extern char** environ;

namespace {

using platform::Image;
using Clock = std::chrono::steady_clock;

// Smooth gradients, a sky-like wave, hard-edged shapes and sensor-like noise:
// content that compresses and decodes like a photo, not like flat colour.
Image photoLike(int width, int height, std::uint32_t seed) {
    Image image = Image::blank(width, height, 24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int((seed >> 24) % 25) - 12;
            double r = 255.0 * x / width, g = 255.0 * y / height;
            double b = 128.0 + 100.0 * std::sin(x * 0.004 + y * 0.002);
            const int cx = x - width / 3, cy = y - height / 2;
            if (cx * cx + cy * cy < (height / 5) * (height / 5))
                r = 230, g = 200, b = 40; // a sun
            if (y > height * 2 / 3 && (x / 97 + y / 61) % 3 == 0)
                r *= 0.4, g *= 0.5, b *= 0.3; // a patterned ground
            line[3 * x] = std::uint8_t(std::clamp(int(r) + noise, 0, 255));
            line[3 * x + 1] = std::uint8_t(std::clamp(int(g) + noise, 0, 255));
            line[3 * x + 2] = std::uint8_t(std::clamp(int(b) + noise, 0, 255));
        }
    }
    return image;
}

// ---- the work each child does, one photo at a time ----

void oursThumbnail(const QString& path) {
    Image image = photos::NactiFotku(path);
    photos::VytvorNahled(image, photos::kThumbnailBackground);
}

void oursUpload(const QString& path) {
    Image image = photos::NactiFotku(path);
    const photos::FittedSize fitted =
        photos::PrizpusobRozmery(image.width(), image.height(), 800, 800);
    if (fitted.changed)
        image.resample(
            fitted.width, fitted.height, [] {}, 1.0f);
    const QByteArray jpeg = photos::encodePhoto(image, ".jpg");
    if (jpeg.isEmpty())
        std::fprintf(stderr, "encoding failed\n");
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Bare libjpeg-turbo with default settings, into a raster kept between photos.
bool decodeIntoReused(const QByteArray& file, Image& raster) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
    };
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.constData()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (raster.width() != int(info.output_width) || raster.height() != int(info.output_height))
        raster = Image::blank(int(info.output_width), int(info.output_height), 24);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = raster.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

Image floorRaster;

void floorDecode(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    decodeIntoReused(file.readAll(), floorRaster);
}

void floorThumbnail(const QString& path) {
    floorDecode(path);
    const photos::FittedSize fitted =
        photos::PrizpusobRozmery(floorRaster.width(), floorRaster.height(), 100, 100);
    Image thumbnail = floorRaster.resampled(fitted.width, fitted.height);
    thumbnail.expandCanvas(0, (100 - fitted.height) / 2, 0,
                           100 - fitted.height - (100 - fitted.height) / 2, 0xffffff);
}

void floorUpload(const QString& path) {
    floorDecode(path);
    const photos::FittedSize fitted =
        photos::PrizpusobRozmery(floorRaster.width(), floorRaster.height(), 800, 800);
    const Image small = floorRaster.resampled(
        fitted.width, fitted.height, [] {}, 1.0f);
    if (small.encode(Image::Format::Jpeg).isEmpty())
        std::fprintf(stderr, "encoding failed\n");
}

// ---- running children and collecting their figures ----

struct Figures {
    double millisecondsPerPhoto = 0;
    double peakMegabytes = 0;
};

// Runs argv to completion; returns its wall time and peak resident set.
Figures runChild(const std::vector<std::string>& arguments, int photos, bool quiet) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return {};
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s failed\n", argv[0]);
    return {elapsed / photos, usage.ru_maxrss / 1024.0};
}

// A peer tool runs once per photo, as a user of it would run it.
Figures runPeer(const std::vector<std::vector<std::string>>& commands) {
    Figures total;
    for (const auto& command : commands) {
        const Figures one = runChild(command, 1, true);
        total.millisecondsPerPhoto += one.millisecondsPerPhoto / double(commands.size());
        total.peakMegabytes = std::max(total.peakMegabytes, one.peakMegabytes);
    }
    return total;
}

template <typename Measure> Figures fastestOf(Measure measure) {
    Figures best = measure();
    for (int run = 1; run < 3; ++run) {
        const Figures next = measure();
        if (next.millisecondsPerPhoto < best.millisecondsPerPhoto)
            best = next;
    }
    return best;
}

int runWorker(const QString& work, const QStringList& files) {
    void (*step)(const QString&) = work == "ours-thumbnail"    ? oursThumbnail
                                   : work == "ours-upload"     ? oursUpload
                                   : work == "floor-thumbnail" ? floorThumbnail
                                                               : floorUpload;
    for (const QString& file : files)
        step(file);
    return 0;
}

void printRow(const char* what, const Figures& figures, const Figures& floor) {
    std::printf("  %-26s %9.1f ms %8.1f MB   %5.2fx floor\n", what, figures.millisecondsPerPhoto,
                figures.peakMegabytes, figures.millisecondsPerPhoto / floor.millisecondsPerPhoto);
}

} // namespace

int main(int argc, char** argv) {
    // Photos are made in a child too: a parent holding their pixels would
    // count in every later child's peak (the high-water mark survives exec).
    if (argc == 6 && std::strcmp(argv[1], "--make") == 0) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        const Image photo =
            photoLike(std::atoi(argv[3]), std::atoi(argv[4]), std::uint32_t(std::atoi(argv[5])));
        return out.open(QIODevice::WriteOnly) && out.write(photo.encode(Image::Format::Jpeg)) > 0
                   ? 0
                   : 1;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--work") == 0) {
        QStringList files;
        for (int i = 3; i < argc; ++i)
            files << QString::fromLocal8Bit(argv[i]);
        return runWorker(QString::fromLatin1(argv[2]), files);
    }
    const int batch = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 6;
    QTemporaryDir dir;
    const std::string self = "/proc/self/exe";
    char selfPath[4096] = {};
    if (readlink(self.c_str(), selfPath, sizeof selfPath - 1) <= 0)
        return 1;

    const struct {
        const char* name;
        int width, height;
    } sizes[] = {{"24 MP (6000 x 4000)", 6000, 4000}, {"12 MP (4000 x 3000)", 4000, 3000}};
    for (const auto& size : sizes) {
        // Two different photos, alternated through the batch.
        QStringList files;
        for (int i = 0; i < 2; ++i) {
            const QString path = dir.filePath(QString("photo-%1-%2.jpg").arg(size.width).arg(i));
            runChild({selfPath, "--make", path.toStdString(), std::to_string(size.width),
                      std::to_string(size.height), std::to_string(17 + i)},
                     1, false);
            files << path;
        }
        std::vector<std::string> batchFiles;
        for (int i = 0; i < batch; ++i)
            batchFiles.push_back(files[i % 2].toStdString());
        const qint64 bytes = QFile(files[0]).size();
        std::printf("%s, JPEG %.1f MB, %d photos per batch\n", size.name, bytes / 1e6, batch);

        auto worker = [&](const char* work) {
            std::vector<std::string> command{selfPath, "--work", work};
            command.insert(command.end(), batchFiles.begin(), batchFiles.end());
            return fastestOf([&] { return runChild(command, batch, false); });
        };
        const QString out = dir.filePath("out.jpg");
        auto peer = [&](auto makeCommand) {
            std::vector<std::vector<std::string>> commands;
            for (const std::string& file : batchFiles)
                commands.push_back(makeCommand(file));
            return fastestOf([&] { return runPeer(commands); });
        };

        const Figures floorA = worker("floor-thumbnail");
        const Figures oursA = worker("ours-thumbnail");
        const Figures vipsA = peer([&](const std::string& f) {
            return std::vector<std::string>{"vipsthumbnail", f,    "-s",
                                            "100x100",       "-o", out.toStdString() + "[Q=90]"};
        });
        const Figures convertA = peer([&](const std::string& f) {
            return std::vector<std::string>{"convert",     f,         "-resize",        "100x100",
                                            "-background", "white",   "-gravity",       "center",
                                            "-extent",     "100x100", out.toStdString()};
        });
        std::printf(" (a) load + thumbnail 100 x 100\n");
        printRow("floor", floorA, floorA);
        printRow("snimora", oursA, floorA);
        printRow("vipsthumbnail", vipsA, floorA);
        printRow("convert", convertA, floorA);

        const Figures floorB = worker("floor-upload");
        const Figures oursB = worker("ours-upload");
        const Figures vipsB = peer([&](const std::string& f) {
            return std::vector<std::string>{"vipsthumbnail", f,    "-s",
                                            "800x800",       "-o", out.toStdString() + "[Q=90]"};
        });
        const Figures convertB = peer([&](const std::string& f) {
            return std::vector<std::string>{"convert",  f,    "-resize",        "800x800",
                                            "-quality", "90", out.toStdString()};
        });
        std::printf(" (b) load + fit 800 x 800 + JPEG 90\n");
        printRow("floor", floorB, floorB);
        printRow("snimora", oursB, floorB);
        printRow("vipsthumbnail", vipsB, floorB);
        printRow("convert", convertB, floorB);
        std::printf("\n");
    }
    return 0;
}
