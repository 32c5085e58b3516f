// Peak memory of decoding hostile and large photo files: tiny files that
// declare huge pictures, and files whose codec needs memory of its own.
//
//   snimora_decode_memory --make FOLDER     writes the sample files
//   snimora_decode_memory FILE...           decodes each file in a child
//
// Each file is decoded by the photo loader in a child process of its own, so
// the child's maximum resident set and its processor time are what that one
// decode cost. The child also reports what stayed resident after the picture
// was released and the work ended (memory kept for the next photo).
#include "photos/photo_batch.h"
#include "photos/photo_loader.h"
#include "platform/image/image.h"
#include "tests/image/phone_fixtures.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cstdio>
#include <cstring>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

extern char** environ;

namespace {

constexpr int kSide = 14142; // 14142 x 14142 = 199 996 164 pixels, just inside the limit

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void append16(QByteArray& bytes, std::uint16_t value) {
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void append32(QByteArray& bytes, std::uint32_t value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

// An 8-bit RLE BMP of kSide x kSide whose data is only the end-of-bitmap code.
QByteArray rle8Bmp() {
    QByteArray bmp("BM");
    const std::uint32_t dataOffset = 14 + 40 + 256 * 4;
    append32(bmp, dataOffset + 2);
    append32(bmp, 0);
    append32(bmp, dataOffset);
    append32(bmp, 40);
    append32(bmp, kSide);
    append32(bmp, kSide);
    append16(bmp, 1);
    append16(bmp, 8);
    append32(bmp, 1); // BI_RLE8
    append32(bmp, 2);
    append32(bmp, 2835);
    append32(bmp, 2835);
    append32(bmp, 256);
    append32(bmp, 0);
    for (int i = 0; i < 256; ++i)
        append32(bmp, std::uint32_t(i * 0x010101));
    bmp.append("\x00\x01", 2);
    return bmp;
}

// A flat grey progressive JPEG of kSide x kSide, 4:2:0, written a row at a time.
bool progressiveJpeg(const QString& path) {
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(kSide) * 3, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

void appendChunk(QByteArray& png, const char* type, const QByteArray& data) {
    char length[4];
    qToBigEndian(std::uint32_t(data.size()), length);
    png.append(length, 4);
    QByteArray body(type, 4);
    body += data;
    png += body;
    char crc[4];
    qToBigEndian(std::uint32_t(
                     crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
                 crc);
    png.append(crc, 4);
}

// A kSide x kSide PNG of the given colour type and interlace whose pixels are
// all zero, compressed by zlib (about a thousand to one).
QByteArray zeroPng(int colourType, bool interlaced) {
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : 1;
    QByteArray header;
    char raw[4];
    qToBigEndian(std::uint32_t(kSide), raw);
    header.append(raw, 4);
    header.append(raw, 4);
    header.append(char(8));
    header.append(char(colourType));
    header.append(char(0));
    header.append(char(0));
    header.append(char(interlaced ? 1 : 0));

    // Rows of zeros with filter byte 0, pass by pass when interlaced.
    struct Rows {
        std::int64_t count;
        std::size_t bytes;
    };
    std::vector<Rows> rows;
    if (!interlaced) {
        rows.push_back({kSide, std::size_t(kSide) * channels + 1});
    } else {
        constexpr int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& pass : kPass) {
            const std::int64_t columns = (kSide - pass[0] + pass[2] - 1) / pass[2];
            const std::int64_t count = (kSide - pass[1] + pass[3] - 1) / pass[3];
            rows.push_back({count, std::size_t(columns) * channels + 1});
        }
    }
    z_stream stream{};
    deflateInit(&stream, 9);
    QByteArray compressed;
    std::vector<Bytef> line(std::size_t(kSide) * channels + 1, 0);
    std::vector<Bytef> buffer(1 << 16);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::int64_t y = 0; y < rows[r].count; ++y) {
            const bool last = r + 1 == rows.size() && y + 1 == rows[r].count;
            stream.next_in = line.data();
            stream.avail_in = uInt(rows[r].bytes);
            do {
                stream.next_out = buffer.data();
                stream.avail_out = uInt(buffer.size());
                deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
                compressed.append(reinterpret_cast<const char*>(buffer.data()),
                                  qsizetype(buffer.size() - stream.avail_out));
            } while (stream.avail_out == 0);
        }
    }
    deflateEnd(&stream);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}

int make(const QString& folder) {
    using testing_support::writeFile;
    QDir().mkpath(folder);
    const QDir dir(folder);
    bool ok = writeFile(dir.filePath("rle8-14142.bmp"), rle8Bmp());
    ok = writeFile(dir.filePath("rgb-14142.png"), zeroPng(2, false)) && ok;
    ok = writeFile(dir.filePath("rgba-interlaced-14142.png"), zeroPng(6, true)) && ok;
    ok = progressiveJpeg(dir.filePath("progressive-14142.jpg")) && ok;
    // HEIC files written box by box around one tiny coded tile.
    const QRgb green = qRgb(40, 150, 60);
    ok =
        writeFile(dir.filePath("grid-of-4096-tiles.heic"), fixtures::heifGrid(64, 64, green)) && ok;
    ok = writeFile(dir.filePath("grid-14142.heic"),
                   fixtures::heifGrid(2, 2, green, QSize(kSide, kSide))) &&
         ok;
    ok =
        writeFile(dir.filePath("grid-of-1024-tiles.heic"), fixtures::heifGrid(32, 32, green)) && ok;
    // A grid of 128 x 128 on 2 x 2 tiles of 8192 x 8192 (one flat picture
    // x265 coded, 15 KB), and grids of as many tiles as a photo within the
    // size limits could name, whose item lists alone are slow to read.
    ok = writeFile(dir.filePath("grid-128-on-8192-tiles.heic"),
                   fixtures::heifGrid(fixtures::phoneFile("tile-8192.heic"), QSize(8192, 8192), 2,
                                      2, QSize(128, 128))) &&
         ok;
    ok = writeFile(dir.filePath("grid-of-14042-tiles.heic"), fixtures::heifGrid(119, 118, green)) &&
         ok;
    ok = writeFile(dir.filePath("grid-of-19600-tiles.heic"), fixtures::heifGrid(140, 140, green)) &&
         ok;
    ok = writeFile(dir.filePath("declaring-60000.heic"),
                   fixtures::heifDeclaring(QSize(60000, 60000), green)) &&
         ok;
    std::printf("%s\n", ok ? "written" : "failed");
    return ok ? 0 : 1;
}

int decodeInChild(const char* path) {
    long kept = 0;
    bool valid = false;
    int width = 0, height = 0;
    {
        const photos::PhotoBatch batch;
        const platform::Image image = photos::NactiFotku(QString::fromLocal8Bit(path));
        valid = image.isValid();
        width = image.width();
        height = image.height();
    }
    kept = residentKb();
    std::printf("%s %d %d %ld\n", valid ? "decoded" : "refused", width, height, kept);
    return 0;
}

struct ChildResult {
    std::string line;
    double peakMegabytes = 0;
    double processorSeconds = 0;
};

std::optional<ChildResult> runChild(const char* self, const char* path) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char* argv[] = {const_cast<char*>(self), const_cast<char*>("--decode"), const_cast<char*>(path),
                    nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status))
        output = "crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return ChildResult{output, usage.ru_maxrss / 1024.0,
                       seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0)
        return make(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--decode") == 0)
        return decodeInChild(argv[2]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s --make FOLDER | FILE...\n", argv[0]);
        return 2;
    }
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;
    std::printf("%-28s %10s %12s %10s  %s\n", "file", "bytes", "peak MB", "cpu s",
                "result (w h, resident kB after)");
    for (int i = 1; i < argc; ++i) {
        const auto result = runChild(self, argv[i]);
        std::string line = result ? result->line : "could not start";
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        std::printf("%-28s %10lld %12.1f %10.2f  %s\n",
                    QFileInfo(argv[i]).fileName().toLocal8Bit().data(), QFileInfo(argv[i]).size(),
                    result ? result->peakMegabytes : 0.0, result ? result->processorSeconds : 0.0,
                    line.c_str());
    }
    return 0;
}
