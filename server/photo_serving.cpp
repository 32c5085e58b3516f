/*
 * Sends a stored photo's bytes when the record exists, its file name has the stored form and the
 * caller's check lets the viewer see it. Every failure gives the same 404 text, so a missing photo
 * and a hidden one answer alike.
 */
#include "server/photo_serving.h"

#include <fstream>
#include <iterator>

namespace service {

void servePhotoFile(ServiceContext& context, const std::string& file,
                    const std::function<bool(const Photo&)>& allowed, Response& response) {
    // The name is checked before the database is asked.
    const auto photo =
        PhotoFiles::isStoredName(file) ? context.storage.photoByFile(file) : std::nullopt;
    const auto path = photo ? context.photoFiles.pathOf(photo->file) : std::nullopt;
    if (!path || !allowed(*photo)) {
        replyText(response, 404, "Fotka nenalezena.");
        return;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        replyText(response, 404, "Fotka nenalezena.");
        return;
    }
    // Reads the whole file into memory for the response body.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Cache-Control", "private, max-age=3600");
    // The media type comes from the stored record, not from the request.
    response.setContent(std::move(bytes), photo->mediaType.c_str());
}

} // namespace service
