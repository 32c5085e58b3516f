#include "server/request_log.h"

#include <cstdio>
#include <iostream>
#include <mutex>

namespace service {

namespace {

// First segments of the service's own routes: never a session, always shown.
constexpr std::string_view ownSegments[] = {"~guest~", "export", "uploader", "photo"};
constexpr std::size_t shownSegmentBytes = 4;

// A session travels as the first segment of a longer path; a path of one
// segment is a public page ("/registr.php", a nick's page).
bool canBeSession(std::string_view segment, bool followedByMore) {
    if (!followedByMore || segment.size() <= shownSegmentBytes) {
        return false;
    }
    for (const std::string_view own : ownSegments) {
        if (segment == own) {
            return false;
        }
    }
    return true;
}

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\') {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string redacted(std::string_view path) {
    if (path.empty() || path.front() != '/') {
        return std::string(path);
    }
    const std::size_t end = std::min(path.find('/', 1), path.size());
    const std::string_view segment = path.substr(1, end - 1);
    if (!canBeSession(segment, end < path.size())) {
        return std::string(path);
    }
    return "/" + std::string(segment.substr(0, shownSegmentBytes)) + "…" +
           std::string(path.substr(end));
}

} // namespace

std::string requestLogLine(std::string_view method, std::string_view decodedPath, int status) {
    return escaped(method) + ' ' + escaped(redacted(decodedPath)) + ' ' + std::to_string(status);
}

void logRequest(std::string_view method, std::string_view decodedPath, int status) {
    static std::mutex logMutex;
    const std::string line = requestLogLine(method, decodedPath, status) + '\n';
    std::lock_guard lock(logMutex);
    std::cerr << line << std::flush;
}

} // namespace service
