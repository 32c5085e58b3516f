#pragma once

#include "server/http_message.h"

#include <cstdint>
#include <string>
#include <variant>

namespace service {

// The two fields of the program's multipart upload: the photo and the album it goes to.
struct UploadForm {
    std::string content;
    std::string fileName;
    std::int64_t albumId = 0;
};

// What a broken body is answered with.
struct MalformedBody {};

// The form, a short Czech text saying what is wrong with it, or MalformedBody when the body
// is no multipart form at all.
std::variant<UploadForm, std::string, MalformedBody> readUploadForm(const Request& request);

} // namespace service
