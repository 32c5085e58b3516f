/*
 * Handles the program's photo upload in steps: a multipart POST stores the file and a pending
 * upload keyed by session and "sessid" stamp; "uploaddone" with the same stamp turns it into a
 * photo; "ephoto" then sets its name, keywords, comment, album and category. Each step first needs
 * a live session segment. Once receiveUpload has written a file, every path that ends without
 * keeping it deletes it. This includes a storage exception and a store that refuses the upload
 * over the data limit.
 */
#include "server/album_rules.h"
#include "server/form_fields.h"
#include "server/routes.h"
#include "server/upload_form.h"

namespace service {

namespace {

bool ownsAlbum(ServiceContext& context, const Session& session, std::int64_t albumId) {
    const auto album = context.storage.album(albumId);
    return album && album->accountId == session.account.id;
}

// The number that ties an upload to its upload-done request (query "sessid");
// without one the request is answered as malformed.
std::optional<std::int64_t> uploadStamp(const Request& request, Response& response) {
    const auto query = FormFields::parseQueryOf(request.target);
    const auto stamp = query ? query->number("sessid") : std::nullopt;
    if (!stamp)
        replyText(response, 400, "Chybí značka nahrávání.");
    return stamp;
}

void replyLimitReached(Response& response) {
    replyText(response, 403, "Datový limit pro toto období byl překročen.");
}

void receiveUpload(ServiceContext& context, const Request& request, Response& response) {
    const auto session = sessionOrForbidden(context, request, response);
    if (!session)
        return;
    const auto stamp = uploadStamp(request, response);
    if (!stamp)
        return;
    const auto form = readUploadForm(request);
    // readUploadForm yields a problem text, a malformed body or a parsed form; the first two end
    // in a 400.
    if (const auto* problem = std::get_if<std::string>(&form)) {
        replyText(response, 400, *problem);
        return;
    }
    if (std::holds_alternative<MalformedBody>(form)) {
        replyText(response, 400, "Chyba 400.");
        return;
    }
    const auto& upload = std::get<UploadForm>(form);
    // The size is checked before ownership and type, so an oversized body is a 413 whatever album
    // it names.
    if (static_cast<std::int64_t>(upload.content.size()) > context.config.maxUploadBytes) {
        replyText(response, 413, "Fotka je příliš velká.");
        return;
    }
    if (!ownsAlbum(context, *session, upload.albumId)) {
        replyForbidden(response);
        return;
    }
    // The image type comes from the content's bytes, not from anything the client declares.
    const auto type = sniffImageType(upload.content);
    if (!type) {
        replyText(response, 415, "Soubor není fotka v podporovaném formátu.");
        return;
    }
    const auto now = nowSeconds();
    const auto& account = session->account;
    const auto limitSince = now - limitPeriodSeconds;
    // A first look spares writing a file that would be refused; the store decides.
    if (context.storage.transferredSince(account.id, limitSince) >= account.limitBytes) {
        replyLimitReached(response);
        return;
    }
    const auto file = context.photoFiles.store(upload.content, *type);
    if (!file) {
        replyText(response, 500, "Fotku se nepodařilo uložit.");
        return;
    }
    PendingUpload pending{session->id,
                          *stamp,
                          account.id,
                          upload.albumId,
                          *file,
                          type->mediaType,
                          static_cast<std::int64_t>(upload.content.size())};
    Storage::PutResult put;
    try {
        // The store checks the same window and limit again with this upload counted, and decides
        // whether it is taken.
        put = context.storage.putPendingUpload(pending, now, limitSince, account.limitBytes);
    } catch (...) {
        context.photoFiles.remove(*file);
        throw;
    }
    if (!put.taken) {
        context.photoFiles.remove(*file);
        replyLimitReached(response);
        return;
    }
    // When the store reports a replaced pending upload, that file on disk is deleted so only the
    // new one remains.
    if (put.replaced) {
        context.photoFiles.remove(*put.replaced);
    }
    replyText(response, 200, "Fotka přijata.");
}

void finishUpload(ServiceContext& context, const Request& request, Response& response) {
    const auto session = sessionOrForbidden(context, request, response);
    if (!session)
        return;
    const auto stamp = uploadStamp(request, response);
    if (!stamp)
        return;
    // 0 tells the program that no upload waits under this stamp.
    const auto photoId = context.storage.finishPendingUpload(session->id, *stamp, nowSeconds());
    replyText(response, 200, std::to_string(photoId.value_or(0)));
}

std::optional<PhotoDescription> readDescription(const FormFields& query) {
    PhotoDescription description;
    const auto photoId = query.number("pid");
    const auto albumId = query.number("id_album");
    const auto categoryId = query.number("id_category");
    const auto name = query.text("name");
    const auto keywords = query.text("keywords");
    // Older programs may leave the comment out; an empty one is no comment.
    const auto comment =
        query.has("comment") ? query.text("comment") : std::optional<std::string>(std::string());
    if (!photoId || !albumId || !categoryId || !name || !keywords || !comment ||
        !isAcceptableLine(*name, maxPhotoNameCharacters) ||
        !isAcceptableLine(*keywords, maxKeywordsCharacters) ||
        !isAcceptableComment(*comment, maxPhotoCommentCharacters)) {
        return std::nullopt;
    }
    return PhotoDescription{*photoId, *albumId, *categoryId, *name, *keywords, *comment};
}

void describePhoto(ServiceContext& context, const Request& request, Response& response) {
    const auto session = sessionOrForbidden(context, request, response);
    if (!session)
        return;
    const auto query = FormFields::parseQueryOf(request.target);
    const auto description = query ? readDescription(*query) : std::nullopt;
    if (!description ||
        (description->categoryId != 0 && !context.storage.hasCategory(description->categoryId))) {
        replyText(response, 400, "Chybný popis fotky.");
        return;
    }
    const auto photo = context.storage.photo(description->photoId);
    // Both the photo and its target album must belong to the session's account.
    if (!photo || photo->accountId != session->account.id ||
        !ownsAlbum(context, *session, description->albumId)) {
        replyForbidden(response);
        return;
    }
    context.storage.describePhoto(*description);
    // The redirect goes to the target album's page under the same session segment.
    redirect(response, absoluteUrl(context, request,
                                   "/" + request.matches[1].str() +
                                       "/photos.php?aid=" + std::to_string(description->albumId)));
}

} // namespace

void addUploadRoutes(Router& router, ServiceContext& context) {
    router.post(R"(/([^/]+)/cgi-bin/upload\.cgi)",
                [&context](const Request& request, Response& response) {
                    receiveUpload(context, request, response);
                },
                liveSessionGate(context));
    router.get(R"(/([^/]+)/uploaddone\.php)",
               [&context](const Request& request, Response& response) {
                   finishUpload(context, request, response);
               });
    router.get(R"(/([^/]+)/ephoto\.php)", [&context](const Request& request, Response& response) {
        describePhoto(context, request, response);
    });
}

} // namespace service
