/*
 * Turns an upload request into an UploadForm. The content type must be multipart/form-data, the
 * body must parse into parts, and the parts must hold exactly one "photo1" and one "aid". Each
 * failed check returns at once: a text for a wrong form, or MalformedBody for a body that does not
 * parse. Because of this, the lookups further down can rely on both parts existing.
 */
#include "server/upload_form.h"

#include "server/form_fields.h"
#include "server/multipart_form.h"

#include <algorithm>

namespace service {

std::variant<UploadForm, std::string, MalformedBody> readUploadForm(const Request& request) {
    const std::string contentType = request.header("Content-Type");
    if (!isMultipartFormData(contentType)) {
        return std::string("Očekáván formulář multipart/form-data.");
    }
    auto parts = parseMultipartForm(contentType, request.body);
    if (!parts) {
        return MalformedBody{};
    }
    const auto named = [&](const char* name) {
        return std::count_if(parts->begin(), parts->end(),
                             [name](const FormPart& part) { return part.name == name; });
    };
    // A duplicate field is refused just like a missing one: two "photo1" parts give a count of 2
    // and the same text.
    if (named("photo1") != 1 || named("aid") != 1) {
        return std::string("Formulář musí obsahovat právě jednu fotku a jedno album.");
    }
    const auto find = [&](const char* name) {
        return std::find_if(parts->begin(), parts->end(),
                            [name](const FormPart& part) { return part.name == name; });
    };
    // Both finds succeed because the counts were checked above. photo is non-const so that its
    // content can be moved out at the end.
    auto& photo = *find("photo1");
    const auto& album = *find("aid");
    if (photo.fileName.empty() || photo.content.empty()) {
        return std::string("Fotka nemá název souboru nebo obsah.");
    }
    const auto albumId = parseDecimal(album.content);
    // The album must be a plain field: a part that carries a file name is refused even when its
    // content is a valid number.
    if (!albumId || !album.fileName.empty()) {
        return std::string("Číslo alba není platné.");
    }
    // Only the content is moved; the file name is copied.
    return UploadForm{std::move(photo.content), photo.fileName, *albumId};
}

} // namespace service
