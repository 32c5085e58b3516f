/*
 * Keeps uploaded photos as files with random names in one folder and tells image formats apart by
 * their leading bytes. store writes a ".part" file and flushes it, renames it to the final name
 * and flushes the folder, so a file only ever appears under its final name with all its bytes.
 * pathOf and remove accept only names of that form, and removeAllBut clears whatever the records
 * do not name.
 */
#include "server/photo_files.h"

#include "server/credentials.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_set>

namespace service {

namespace {

// A view shorter than the prefix yields a shorter substring and so compares unequal.
bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

constexpr std::size_t randomNameBytes = 16;

bool writeDurably(const std::filesystem::path& path, std::string_view bytes) {
    // Mode 0600 lets only the owner read the photo, and O_TRUNC empties any earlier file of that
    // name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    while (ok && !bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        // A write interrupted by a signal is retried; a write of 0 bytes counts as a failure.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        ok = written > 0;
        if (ok) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    ok = ok && ::fsync(fd) == 0;
    // close is always called and its result counts too.
    return ::close(fd) == 0 && ok;
}

// A rename is durable once the folder that holds the name is flushed.
bool syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

std::optional<ImageType> sniffImageType(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (startsWith(bytes, "\xFF\xD8\xFF"sv)) {
        return ImageType{"jpg", "image/jpeg"};
    }
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n"sv)) {
        return ImageType{"png", "image/png"};
    }
    if (startsWith(bytes, "GIF87a"sv) || startsWith(bytes, "GIF89a"sv)) {
        return ImageType{"gif", "image/gif"};
    }
    // The sv literals keep the embedded NUL bytes that a plain char literal would end at.
    if (startsWith(bytes, "II*\0"sv) || startsWith(bytes, "MM\0*"sv)) {
        return ImageType{"tif", "image/tiff"};
    }
    // Only "BM" followed by more than 26 bytes in all is taken as a bitmap.
    if (startsWith(bytes, "BM"sv) && bytes.size() > 26) {
        return ImageType{"bmp", "image/bmp"};
    }
    return std::nullopt;
}

PhotoFiles::PhotoFiles(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
}

std::optional<std::string> PhotoFiles::store(std::string_view bytes, const ImageType& type) {
    // 16 random bytes give 32 hex digits, such as a name of 36 characters for "jpg".
    const std::string name = randomHex(randomNameBytes) + "." + type.extension;
    const auto finalPath = folder_ / name;
    const auto partPath = folder_ / (name + ".part");
    if (!writeDurably(partPath, bytes)) {
        std::error_code ignored;
        std::filesystem::remove(partPath, ignored);
        return std::nullopt;
    }
    std::error_code error;
    // The final name appears only once the file is complete and flushed.
    std::filesystem::rename(partPath, finalPath, error);
    if (error || !syncFolder(folder_)) {
        // If the rename failed, the ".part" file is removed; otherwise the renamed file is.
        std::filesystem::remove(error ? partPath : finalPath, error);
        return std::nullopt;
    }
    return name;
}

std::optional<std::filesystem::path> PhotoFiles::pathOf(std::string_view file) const {
    if (!isStoredName(file)) {
        return std::nullopt;
    }
    return folder_ / std::string(file);
}

void PhotoFiles::remove(std::string_view file) {
    if (const auto path = pathOf(file)) {
        std::error_code ignored;
        std::filesystem::remove(*path, ignored);
    }
}

int PhotoFiles::removeAllBut(const std::vector<std::string>& known) {
    const std::unordered_set<std::string> keep(known.begin(), known.end());
    int removed = 0;
    std::error_code error;
    // If the folder cannot be opened, the loop sees no entries and 0 is returned.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        // Only regular files are removed; folders and other entries are left.
        if (entry.is_regular_file(error) && !keep.count(name) &&
            std::filesystem::remove(entry.path(), error)) {
            ++removed;
        }
    }
    return removed;
}

bool PhotoFiles::isStoredName(std::string_view file) {
    const std::size_t hexLength = randomNameBytes * 2;
    // The name needs 32 hex digits, a dot, and at least three characters after it.
    if (file.size() < hexLength + 4 || file[hexLength] != '.') {
        return false;
    }
    for (std::size_t i = 0; i < file.size(); ++i) {
        const char c = file[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        const bool letter = c >= 'a' && c <= 'z';
        // The dot's own position is not checked again; after it only lowercase letters pass, so
        // ".part" names and uppercase digits are refused.
        if (i < hexLength ? !hex : (i > hexLength && !letter)) {
            return false;
        }
    }
    return true;
}

} // namespace service
