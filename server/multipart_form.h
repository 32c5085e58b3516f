#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

struct FormPart {
    std::string name;
    std::string fileName; // empty for a plain field
    std::string contentType;
    std::string content;
};

// The parts of a multipart/form-data body whose boundary the content type names. Nothing
// when the body is not such a form to its closing boundary.
std::optional<std::vector<FormPart>> parseMultipartForm(std::string_view contentType,
                                                        std::string_view body);

bool isMultipartFormData(std::string_view contentType);

} // namespace service
