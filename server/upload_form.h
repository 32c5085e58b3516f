#pragma once

#include <httplib.h>

#include <cstdint>
#include <string>
#include <variant>

namespace service {

// The two fields of the program's multipart upload: the photo and the album it goes to.
struct UploadForm {
    const std::string* content = nullptr; // points into the request; not copied
    std::string fileName;
    std::int64_t albumId = 0;
};

// Either the form or a short Czech text saying what is wrong with it.
std::variant<UploadForm, std::string> readUploadForm(const httplib::Request& request);

} // namespace service
