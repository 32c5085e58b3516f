/*
 * Decodes form-encoded text into an ordered list of name and raw-byte value pairs, duplicates
 * kept. Pairs are split on '&' and '=', then each part is percent-decoded. One broken escape or
 * empty name refuses the whole input. Lookups return the first matching field, and text() and
 * number() convert that raw value.
 */
#include "server/form_fields.h"

#include "server/wire_text.h"

namespace service {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::optional<std::string> decodeComponent(std::string_view encoded) {
    std::string decoded;
    decoded.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%') {
            // Both hex digits must exist: "a%4" (size 3, i = 1) fails since 3 >= 3, while "%41"
            // decodes to 'A'.
            if (i + 2 >= encoded.size()) {
                return std::nullopt;
            }
            const int high = hexValue(encoded[i + 1]);
            const int low = hexValue(encoded[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // "%C3" gives 12 * 16 + 3 = 195, stored as a single byte.
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

} // namespace

std::optional<FormFields> FormFields::parse(std::string_view encoded) {
    FormFields form;
    std::size_t start = 0;
    // <= lets a final empty piece be examined. Empty pieces from "a&&b", or from a leading or
    // trailing '&', are skipped, and empty input gives a form with no fields rather than a
    // failure.
    while (start <= encoded.size()) {
        std::size_t end = encoded.find('&', start);
        if (end == std::string_view::npos) {
            end = encoded.size();
        }
        const std::string_view pair = encoded.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) {
            continue;
        }
        const std::size_t equals = pair.find('=');
        // With no '=', substr(0, npos) takes the whole pair as the name and the value is empty:
        // "flag" gives ("flag", "").
        const auto name = decodeComponent(pair.substr(0, equals));
        const auto value = decodeComponent(
            equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        // A name that decodes to nothing, as in "=x", refuses the whole form.
        if (!name || !value || name->empty()) {
            return std::nullopt;
        }
        form.fields_.emplace_back(*name, *value);
    }
    return form;
}

std::optional<FormFields> FormFields::parseBody(std::string_view body) {
    // Any run of trailing CR and LF is removed, not only one CR LF pair.
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) {
        body.remove_suffix(1);
    }
    return parse(body);
}

std::optional<FormFields> FormFields::parseQueryOf(std::string_view target) {
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) {
        return FormFields();
    }
    std::string_view query = target.substr(question + 1);
    // Everything from '#' on is dropped; with no '#', find gives npos and the whole query remains.
    query = query.substr(0, query.find('#'));
    return parse(query);
}

bool FormFields::has(std::string_view name) const {
    return bytes(name).has_value();
}

std::optional<std::string> FormFields::bytes(std::string_view name) const {
    // A linear scan where the first match wins: "a=1&a=2" gives "1".
    for (const auto& [fieldName, value] : fields_) {
        if (fieldName == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> FormFields::text(std::string_view name) const {
    const auto value = bytes(name);
    if (!value) {
        return std::nullopt;
    }
    return utf8FromWire(*value);
}

std::optional<std::int64_t> FormFields::number(std::string_view name) const {
    const auto value = bytes(name);
    return value ? parseDecimal(*value) : std::nullopt;
}

std::optional<std::int64_t> parseDecimal(std::string_view text) {
    // At most 18 digits stay below the int64 maximum, so the loop cannot overflow; 19 digits are
    // refused even when they would fit. Leading zeros pass: "007" gives 7.
    if (text.empty() || text.size() > 18) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace service
