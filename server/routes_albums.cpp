/*
 * Handles one POST route that creates an album for the logged-in user. liveSessionGate decides
 * before the body is read, and sessionOrForbidden checks again before the form is used.
 * readNewAlbum validates the form fields into a NewAlbum. createAlbum hashes any password, stores
 * the album and redirects to its photos page under the same session segment.
 */
#include "server/album_rules.h"
#include "server/credentials.h"
#include "server/form_fields.h"
#include "server/routes.h"

namespace service {

namespace {

struct NewAlbum {
    std::string name;
    std::string comment;
    AlbumAccess access = AlbumAccess::Public;
    std::string password;
};

std::optional<NewAlbum> readNewAlbum(const FormFields& form) {
    NewAlbum album;
    const auto name = form.text("name");
    const auto access = form.number("access_default");
    // The name must be present, non-empty and an acceptable line within the length limit, and
    // "access_default" must parse as a number.
    if (!name || name->empty() || !isAcceptableLine(*name, maxAlbumNameCharacters) || !access) {
        return std::nullopt;
    }
    album.name = *name;
    album.comment = form.text("comment").value_or("");
    if (!isAcceptableComment(album.comment, maxAlbumCommentCharacters)) {
        return std::nullopt;
    }
    // Only the three access values are accepted; any other number refuses the whole form. A
    // password album also needs a non-empty "pass".
    switch (*access) {
    case static_cast<int>(AlbumAccess::Public):
    case static_cast<int>(AlbumAccess::Private):
        album.access = static_cast<AlbumAccess>(*access);
        break;
    case static_cast<int>(AlbumAccess::Password):
        album.access = AlbumAccess::Password;
        album.password = form.text("pass").value_or("");
        if (album.password.empty()) {
            return std::nullopt;
        }
        break;
    default:
        return std::nullopt;
    }
    return album;
}

void createAlbum(ServiceContext& context, const Request& request, Response& response) {
    const auto session = sessionOrForbidden(context, request, response);
    if (!session)
        return;
    const auto form = FormFields::parseBody(request.body);
    const auto album = form ? readNewAlbum(*form) : std::nullopt;
    if (!album) {
        replyText(response, 400, "Album nelze založit: chybný název, popisek, práva nebo heslo.");
        return;
    }
    // Only password albums get a hash. The others store an empty one, which albumPassword always
    // treats as a wrong password.
    const std::string passwordHash = album->password.empty() ? "" : hashPassword(album->password);
    const auto albumId = context.storage.addAlbum(session->account.id, album->name, album->comment,
                                                  album->access, passwordHash);
    // Group 1 of the route is the caller's session segment, reused so the redirect stays logged
    // in.
    redirect(response, absoluteUrl(context, request,
                                   "/" + request.matches[1].str() +
                                       "/photos.php?aid=" + std::to_string(albumId)));
}

} // namespace

void addAlbumRoutes(Router& router, ServiceContext& context) {
    router.post(R"(/([^/]+)/ealbum\.php)",
                [&context](const Request& request, Response& response) {
                    createAlbum(context, request, response);
                },
                liveSessionGate(context));
}

} // namespace service
