/*
 * Decodes escapes in request paths, compares names without regard to ASCII case, and gives Request
 * and Response their header lookups and setters. decodedPathOf reads the path once from left to
 * right, copying bytes and replacing each valid %XX or %uXXXX escape. The header lookups scan the
 * headers vector in order with equalsIgnoringCase.
 */
#include "server/http_message.h"

#include <cctype>

namespace service {

namespace {

// The value of one hex digit in either case, or -1 for any other character.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The value of `count` hex digits at `at`, or -1.
long hexNumber(std::string_view text, std::size_t at, std::size_t count) {
    // Also covers an escape cut off by the end of the text, such as a trailing "%4".
    if (at + count > text.size()) {
        return -1;
    }
    long value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

void appendUtf8(std::string& out, long code) {
    // Codes from hexNumber with four digits reach at most 0xFFFF, so one to three bytes are
    // enough; for example, 0xE9 gives 0xC3 0xA9.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string Request::header(std::string_view name) const {
    // The first match wins, so when a header is repeated its later values are not seen.
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) {
            return value;
        }
    }
    return {};
}

bool Request::hasHeader(std::string_view name) const {
    for (const auto& header : headers) {
        if (equalsIgnoringCase(header.first, name)) {
            return true;
        }
    }
    return false;
}

void Response::setContent(std::string content, std::string type) {
    body = std::move(content);
    contentType = std::move(type);
}

void Response::setHeader(std::string name, std::string value) {
    // Appends without looking for a header of the same name, so calling it twice sends both.
    headers.emplace_back(std::move(name), std::move(value));
}

std::string decodedPathOf(std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        // A "%u" without four hex digits after it is not tried again as %XX: the '%' is copied,
        // and the 'u' follows on the next pass.
        if (path[i] == '%' && i + 1 < path.size() && path[i + 1] == 'u') {
            const long code = hexNumber(path, i + 2, 4);
            if (code >= 0) {
                appendUtf8(decoded, code);
                // The loop's own increment skips the sixth character, so "%u00e9" is consumed
                // whole.
                i += 5;
                continue;
            }
        } else if (path[i] == '%') {
            const long byte = hexNumber(path, i + 1, 2);
            if (byte >= 0) {
                decoded += static_cast<char>(byte);
                i += 2;
                continue;
            }
        }
        decoded += path[i];
    }
    return decoded;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char keeps bytes above 0x7F from reaching tolower as negative
        // values, which it does not accept.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace service
