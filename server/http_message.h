#pragma once

#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace service {

// One request as the routes see it. `path` is the target's path with %XX escapes decoded,
// as the routes' patterns are written for; `target` is exactly what the client sent.
struct Request {
    std::string method;
    std::string target;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::smatch matches; // the route pattern's groups, pointing into `path`

    Request() = default;
    // `matches` points into `path`: a copy would point into the original.
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // The first value of a header (names compare without regard to case), or empty.
    std::string header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;
};

struct Response {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // besides Content-Type

    void setContent(std::string content, std::string contentType);
    void setHeader(std::string name, std::string value);
    std::string contentType;
};

// The decoded path of a request target ("/a%20b?x=1" gives "/a b"). "%uXXXX" is read as a
// UTF-16 unit in UTF-8, as browsers of old sent it; a broken escape stays as it is.
std::string decodedPathOf(std::string_view target);

bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace service
