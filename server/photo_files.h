#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

struct ImageType {
    std::string extension; // without the dot
    std::string mediaType;
};

// The format the bytes really are in, whatever the upload claimed; nothing for non-images.
std::optional<ImageType> sniffImageType(std::string_view bytes);

// The photo files in the data folder. Their names are random and chosen here, never taken
// from a request, so no request can name a path.
class PhotoFiles {
public:
    explicit PhotoFiles(std::filesystem::path folder);

    // The new file's name, or nothing when it could not be written. The file is on the disk
    // (flushed, and its name in the folder flushed too) before this returns, so that a
    // database row written afterwards never names a file that a crash could still lose.
    std::optional<std::string> store(std::string_view bytes, const ImageType& type);
    // The full path of a stored file, or nothing when the name is not one this class makes.
    std::optional<std::filesystem::path> pathOf(std::string_view file) const;
    void remove(std::string_view file);
    // Removes every file of the folder that `known` does not name: what a crash left between
    // writing a file and recording it, and half-written ".part" files. Returns how many.
    int removeAllBut(const std::vector<std::string>& known);

    static bool isStoredName(std::string_view file);

private:
    std::filesystem::path folder_;
};

} // namespace service
