// Times the photo pipeline on generated 24 MP and 12 MP JPEGs and compares it
// with its floor (bare libjpeg-turbo decoding into a reused buffer plus the
// same resample and encode) and with vipsthumbnail and ImageMagick's convert,
// PNG encoding of an upload-sized photo with Qt's PNG writer, and a 12 MP
// HEIC (made with heif-enc, with and without a thumbnail image, as phones
// write them with one) added to the list and prepared for the upload against
// decoding it with libheif's own heif-convert.
//
//   snimora_image_bench [photos per batch] [--heic]     (--heic: that part only)
//
// Every measurement runs as a child process over a batch of photos, so its
// peak memory (the child's maximum resident set) is its own. Each is repeated
// three times and the fastest run is shown: on a shared machine the slower
// runs measure the neighbours.
#include "bench/bench_photos.h"
#include "photos/fit.h"
#include "photos/list_photo.h"
#include "photos/photo_batch.h"
#include "photos/photo_encoder.h"
#include "photos/photo_extension.h"
#include "photos/photo_loader.h"
#include "photos/thumbnail.h"
#include "photos/upload_photo.h"
#include "platform/image/image.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using platform::Image;
using Clock = std::chrono::steady_clock;

// ---- the work each child does, one photo at a time ----

// Each step gets the worker's scratch raster; only the floor uses it, to
// decode into a raster kept between photos.
void oursThumbnail(const QString& path, Image&) {
    Image image = photos::NactiFotku(path);
    photos::VytvorNahled(image, photos::kThumbnailBackground);
}

// The photo list's thumbnail: the size from the file, the pixels from a
// reduced decode.
void oursListThumbnail(const QString& path, Image&) {
    if (!photos::nactiNaSeznam(path, 0).nactena)
        std::fprintf(stderr, "reading failed\n");
}

void oursUpload(const QString& path, Image&) {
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

// The upload's preparation as the run does it, for any format.
void oursUploadAnyFormat(const QString& path, Image&) {
    Image image = photos::NactiFotku(path);
    photos::zmensiProUpload(image, [] {});
    if (photos::encodePhoto(image, photos::photoExtension(path)).isEmpty())
        std::fprintf(stderr, "encoding failed\n");
}

void floorDecode(const QString& path, Image& floorRaster) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    bench::decodeIntoReused(file.readAll(), floorRaster);
}

void floorThumbnail(const QString& path, Image& floorRaster) {
    floorDecode(path, floorRaster);
    const photos::FittedSize fitted =
        photos::PrizpusobRozmery(floorRaster.width(), floorRaster.height(), 100, 100);
    Image thumbnail = floorRaster.resampled(fitted.width, fitted.height);
    thumbnail.expandCanvas(0, (100 - fitted.height) / 2, 0,
                           100 - fitted.height - (100 - fitted.height) / 2, 0xffffff);
}

void floorUpload(const QString& path, Image& floorRaster) {
    if (bench::floorUploadBytes(path, floorRaster).isEmpty())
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

// The batch is what the program opens around a run of photos.
int runWorker(const QString& work, const QStringList& files) {
    void (*step)(const QString&, Image&) = work == "ours-thumbnail"        ? oursThumbnail
                                           : work == "ours-list-thumbnail" ? oursListThumbnail
                                           : work == "ours-upload"         ? oursUpload
                                           : work == "ours-upload-any"     ? oursUploadAnyFormat
                                           : work == "floor-thumbnail"     ? floorThumbnail
                                                                           : floorUpload;
    const photos::PhotoBatch batch;
    Image scratch;
    for (const QString& file : files)
        step(file, scratch);
    return 0;
}

// PNG encoding of an upload-sized photo, in this process: ours against Qt's
// PNG writer (libpng and zlib at their defaults), the fastest of five each.
void comparePngEncoding() {
    const Image photo = bench::photoLike(800, 533, 5);
    const QImage bitmap = photo.toQImage();
    auto fastest = [](auto encode) {
        double best = 1e9;
        qsizetype bytes = 0;
        for (int run = 0; run < 5; ++run) {
            const auto start = Clock::now();
            bytes = encode().size();
            best = std::min(
                best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        return std::pair{best, bytes};
    };
    const auto [ours, oursBytes] = fastest([&] { return photo.encode(Image::Format::Png); });
    const auto [qt, qtBytes] = fastest([&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(bitmap);
        return bytes;
    });
    std::printf("PNG encoding, 800 x 533 photo\n");
    std::printf("  %-26s %9.1f ms %8.1f kB   %5.2fx Qt\n", "snimora", ours, oursBytes / 1e3,
                ours / qt);
    std::printf("  %-26s %9.1f ms %8.1f kB\n\n", "Qt's PNG writer", qt, qtBytes / 1e3);
}

void printRow(const char* what, const Figures& figures, const Figures& floor) {
    std::printf("  %-26s %9.1f ms %8.1f MB   %5.2fx floor\n", what, figures.millisecondsPerPhoto,
                figures.peakMegabytes, figures.millisecondsPerPhoto / floor.millisecondsPerPhoto);
}

// A 12 MP HEIC as a phone writes it (with a thumbnail image) and one
// without: adding each to the list and preparing it for the upload, against
// heif-convert decoding it (to raw YUV, its cheapest output, and to JPEG).
int compareHeic(const char* self, const QTemporaryDir& dir, int batch) {
    const QString jpeg = dir.filePath("heic-source.jpg");
    runChild({self, "--make", jpeg.toStdString(), "4000", "3000", "23"}, 1, false);
    const QString withThumbnail = dir.filePath("phone.heic");
    const QString withoutThumbnail = dir.filePath("bare.heic");
    for (const auto& [path, thumbnail] :
         {std::pair{withThumbnail, true}, std::pair{withoutThumbnail, false}}) {
        std::vector<std::string> command{"heif-enc", "-q", "80", "-p", "preset=fast"};
        if (thumbnail)
            command.insert(command.end(), {"-t", "320"});
        command.insert(command.end(), {jpeg.toStdString(), "-o", path.toStdString()});
        runChild(command, 1, true);
        if (QFile(path).size() <= 0) {
            std::fprintf(stderr, "heif-enc (libheif-examples) made no HEIC\n");
            return 1;
        }
    }
    std::printf("12 MP (4000 x 3000) HEIC, %.1f MB, %d photos per batch\n",
                QFile(withThumbnail).size() / 1e6, batch);
    auto worker = [&](const char* work, const QString& file) {
        std::vector<std::string> command{self, "--work", work};
        for (int i = 0; i < batch; ++i)
            command.push_back(file.toStdString());
        return fastestOf([&] { return runChild(command, batch, false); });
    };
    auto peer = [&](const char* output) {
        std::vector<std::vector<std::string>> commands;
        for (int i = 0; i < batch; ++i)
            commands.push_back({"heif-convert", "--quiet", withThumbnail.toStdString(),
                                dir.filePath(output).toStdString()});
        return fastestOf([&] { return runPeer(commands); });
    };
    const Figures decodeRaw = peer("out.y4m");
    const Figures decodeJpeg = peer("out.jpg");
    const Figures listPhone = worker("ours-list-thumbnail", withThumbnail);
    const Figures listBare = worker("ours-list-thumbnail", withoutThumbnail);
    const Figures upload = worker("ours-upload-any", withThumbnail);
    std::printf(" (c) against decoding it with heif-convert\n");
    const auto row = [&](const char* what, const Figures& figures) {
        std::printf("  %-40s %9.1f ms %8.1f MB   %5.2fx heif-convert\n", what,
                    figures.millisecondsPerPhoto, figures.peakMegabytes,
                    figures.millisecondsPerPhoto / decodeRaw.millisecondsPerPhoto);
    };
    row("heif-convert to y4m (decoding)", decodeRaw);
    row("heif-convert to jpg", decodeJpeg);
    row("snimora, list, with its thumbnail image", listPhone);
    row("snimora, list, without one", listBare);
    row("snimora, upload (fit 800 x 800, JPEG 90)", upload);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Photos are made in a child too: a parent holding their pixels would
    // count in every later child's peak (the high-water mark survives exec).
    if (argc == 6 && std::strcmp(argv[1], "--make") == 0) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        const Image photo = bench::photoLike(std::atoi(argv[3]), std::atoi(argv[4]),
                                             std::uint32_t(std::atoi(argv[5])));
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
    const bool heicOnly = argc >= 3 && std::strcmp(argv[2], "--heic") == 0;
    QTemporaryDir dir;
    const std::string self = "/proc/self/exe";
    char selfPath[4096] = {};
    if (readlink(self.c_str(), selfPath, sizeof selfPath - 1) <= 0)
        return 1;
    if (heicOnly)
        return compareHeic(selfPath, dir, batch);
    comparePngEncoding();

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
        const Figures listA = worker("ours-list-thumbnail");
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
        printRow("snimora, whole photo", oursA, floorA);
        printRow("snimora, list (reduced)", listA, floorA);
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
    return compareHeic(selfPath, dir, batch);
}
