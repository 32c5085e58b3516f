#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace service {

// The fields of a form body or a query string, decoded byte for byte ("+" is a space, "%XX"
// a byte), as the program sends them: Windows-1250 bytes. Broken escapes are refused, and the
// body's closing CR LF belongs to no value.
class FormFields {
public:
    // Nothing when the text is not a well-formed form encoding.
    static std::optional<FormFields> parse(std::string_view encoded);
    // A POST body of the program ends with CR LF, which belongs to no field.
    static std::optional<FormFields> parseBody(std::string_view body);
    // The query part of a request target ("/path?query"); an absent query gives no fields.
    static std::optional<FormFields> parseQueryOf(std::string_view target);

    bool has(std::string_view name) const;
    // The first value of a field, as sent.
    std::optional<std::string> bytes(std::string_view name) const;
    // The first value, read as Windows-1250 and returned as UTF-8.
    std::optional<std::string> text(std::string_view name) const;
    // The first value when it is a plain decimal number (digits only, no sign).
    std::optional<std::int64_t> number(std::string_view name) const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

// Digits only, at most 18 of them.
std::optional<std::int64_t> parseDecimal(std::string_view text);

} // namespace service
