#include "server/upload_form.h"

#include "server/form_fields.h"

namespace service {

std::variant<UploadForm, std::string> readUploadForm(const httplib::Request& request) {
    // httplib has already refused a body that does not end with its closing boundary.
    if (!request.is_multipart_form_data()) {
        return std::string("Očekáván formulář multipart/form-data.");
    }
    if (request.files.count("photo1") != 1 || request.files.count("aid") != 1) {
        return std::string("Formulář musí obsahovat právě jednu fotku a jedno album.");
    }
    const auto& photo = request.files.find("photo1")->second;
    const auto& album = request.files.find("aid")->second;
    if (photo.filename.empty() || photo.content.empty()) {
        return std::string("Fotka nemá název souboru nebo obsah.");
    }
    const auto albumId = parseDecimal(album.content);
    if (!albumId || !album.filename.empty()) {
        return std::string("Číslo alba není platné.");
    }
    return UploadForm{&photo.content, photo.filename, *albumId};
}

} // namespace service
