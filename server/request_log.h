#pragma once

#include <string>
#include <string_view>

namespace service {

// The request log's line for one answered request: "METHOD PATH STATUS". The first path
// segment of a longer path is where sessions travel, so only its first characters are shown,
// unless it is one of the service's own route names ("export", "~guest~" ...). Control
// characters and backslashes are escaped, so that no request can write a line of its own.
std::string requestLogLine(std::string_view method, std::string_view decodedPath, int status);

// Writes the line to standard error, one whole line at a time.
void logRequest(std::string_view method, std::string_view decodedPath, int status);

} // namespace service
