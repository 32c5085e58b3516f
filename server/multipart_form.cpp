/*
 * Parses multipart/form-data bodies into named parts. parseMultipartForm finds the boundary
 * parameter of the content type, then walks the body from delimiter to delimiter. For each part,
 * readPartHeaders reads the Content-Disposition name and filename and the Content-Type, and the
 * content runs up to the CRLF before the next delimiter. Any break in this layout rejects the
 * whole body.
 */
#include "server/multipart_form.h"

#include "server/http_message.h"

namespace service {

namespace {

// Trims only spaces and tabs; text made only of these gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The value of `name=value` or `name="value"` among the `;`-separated parameters of a
// header value; nothing when absent.
std::optional<std::string> parameter(std::string_view headerValue, std::string_view name) {
    // The search starts at the first ';', so the leading value (the media type or "form-data") is
    // never taken as a parameter.
    std::size_t start = headerValue.find(';');
    while (start != std::string_view::npos) {
        const std::size_t end = headerValue.find(';', start + 1);
        // When no ';' follows, end is npos and substr takes the rest of the text.
        const std::string_view piece = trimmed(headerValue.substr(start + 1, end - start - 1));
        const std::size_t equals = piece.find('=');
        // Names are compared whole, so a search for "name" does not match "filename".
        if (equals != std::string_view::npos &&
            equalsIgnoringCase(trimmed(piece.substr(0, equals)), name)) {
            std::string_view value = trimmed(piece.substr(equals + 1));
            // Quotes are removed only when both ends have one; escaped quotes inside are kept as
            // sent.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return std::string(value);
        }
        start = end;
    }
    return std::nullopt;
}

// Reads one part's header lines; false when they are not `Name: value` lines.
bool readPartHeaders(std::string_view head, FormPart& part) {
    bool named = false;
    std::size_t start = 0;
    while (start < head.size()) {
        std::size_t end = head.find("\r\n", start);
        if (end == std::string_view::npos) {
            end = head.size();
        }
        const std::string_view line = head.substr(start, end - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            // Any line without a colon rejects the part, including an empty line.
            return false;
        }
        const std::string_view name = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (equalsIgnoringCase(name, "Content-Disposition")) {
            if (!equalsIgnoringCase(trimmed(value.substr(0, value.find(';'))), "form-data")) {
                return false;
            }
            const auto fieldName = parameter(value, "name");
            if (!fieldName) {
                return false;
            }
            part.name = *fieldName;
            part.fileName = parameter(value, "filename").value_or("");
            named = true;
        } else if (equalsIgnoringCase(name, "Content-Type")) {
            part.contentType = std::string(value);
        }
        // Skips the CRLF; on the last line this passes the end and stops the loop.
        start = end + 2;
    }
    // A part without a Content-Disposition that names it is rejected; headers other than the two
    // above are ignored.
    return named;
}

} // namespace

bool isMultipartFormData(std::string_view contentType) {
    constexpr std::string_view kind = "multipart/form-data";
    // Only the prefix is compared, so parameters such as "; boundary=..." may follow.
    return contentType.size() >= kind.size() &&
           equalsIgnoringCase(contentType.substr(0, kind.size()), kind);
}

std::optional<std::vector<FormPart>> parseMultipartForm(std::string_view contentType,
                                                        std::string_view body) {
    if (!isMultipartFormData(contentType)) {
        return std::nullopt;
    }
    const auto boundary = parameter(contentType, "boundary");
    // A missing or empty boundary is rejected, and so is one longer than 200 characters.
    if (!boundary || boundary->empty() || boundary->size() > 200) {
        return std::nullopt;
    }
    const std::string delimiter = "--" + *boundary;
    const std::string nextDelimiter = "\r\n" + delimiter;
    // What comes before the first delimiter is a preamble, which says nothing.
    std::size_t at = body.find(delimiter);
    // The first delimiter must open the body or follow a CRLF, so a boundary string that only
    // happens to appear inside a preamble line is not taken.
    if (at == std::string_view::npos || (at != 0 && (at < 2 || body.substr(at - 2, 2) != "\r\n"))) {
        return std::nullopt;
    }
    at += delimiter.size();
    std::vector<FormPart> parts;
    for (;;) {
        // For boundary "xyz", the body `--xyz\r\nContent-Disposition: form-data;
        // name="a"\r\n\r\n1\r\n--xyz--` yields one part "a" with content "1": after that part, at
        // points past the second delimiter, at "--".
        if (body.substr(at, 2) == "--") {
            return parts; // the closing delimiter; an epilogue may follow
        }
        if (body.substr(at, 2) != "\r\n") {
            return std::nullopt;
        }
        at += 2;
        // The blank line that ends the part's headers.
        const std::size_t headEnd = body.find("\r\n\r\n", at);
        if (headEnd == std::string_view::npos) {
            return std::nullopt;
        }
        FormPart part;
        if (!readPartHeaders(body.substr(at, headEnd - at), part)) {
            return std::nullopt;
        }
        const std::size_t contentStart = headEnd + 4;
        // The CRLF before a delimiter belongs to the delimiter, not to the content.
        const std::size_t contentEnd = body.find(nextDelimiter, contentStart);
        if (contentEnd == std::string_view::npos) {
            return std::nullopt;
        }
        part.content = std::string(body.substr(contentStart, contentEnd - contentStart));
        parts.push_back(std::move(part));
        at = contentEnd + nextDelimiter.size();
    }
}

} // namespace service
