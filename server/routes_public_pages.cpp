#include "server/accounts.h"
#include "server/form_fields.h"
#include "server/html.h"
#include "server/photo_serving.h"
#include "server/routes.h"
#include "server/wire_text.h"

namespace service {

namespace {

constexpr int frontPagePhotoCount = 20;
constexpr int publicPagePhotoCount = 50;

void frontPage(ServiceContext& context, Response& response) {
    const std::string body =
        "<p>Místní služba Snimora pro vývoj a zkoušení programu Snimora nahrávač. "
        "<a href=\"/~guest~/login/index.php\">Přihlásit se</a> · "
        "<a href=\"/registr.php\">Registrace</a></p>\n<h2>Nejnovější veřejné fotky</h2>\n" +
        photoGridHtml(context.storage.newestPublicPhotos(frontPagePhotoCount), "/photo/");
    replyHtml(response, 200, htmlPage("Snimora", body));
}

std::string registrationForm(const std::string& problem) {
    std::string body;
    if (!problem.empty()) {
        body += "<p class=\"error\"><strong>" + escapeHtml(problem) + "</strong></p>\n";
    }
    body += R"(<form method="post" action="/registr.php" accept-charset="windows-1250">
<label>Přezdívka <input name="nick" required minlength="2" maxlength="30"></label>
<label>Heslo <input name="pass" type="password" required minlength="4"></label>
<label>Heslo znovu <input name="pass2" type="password" required minlength="4"></label>
<p><button type="submit">Zaregistrovat</button></p>
</form>)";
    return body;
}

void registerAccount(ServiceContext& context, const Request& request, Response& response) {
    const auto form = FormFields::parseBody(request.body);
    const auto nick = form ? form->text("nick") : std::nullopt;
    const auto password = form ? form->text("pass") : std::nullopt;
    const auto again = form ? form->text("pass2") : std::nullopt;
    if (!nick || !password || !again) {
        replyHtml(response, 400, htmlPage("Registrace", registrationForm("Poškozený formulář.")));
        return;
    }
    if (*password != *again) {
        replyHtml(response, 200, htmlPage("Registrace", registrationForm("Hesla se neshodují.")));
        return;
    }
    const auto created =
        createAccount(context.storage, *nick, *password, context.config.dataLimitBytes);
    if (const auto* problem = std::get_if<std::string>(&created)) {
        replyHtml(response, 200, htmlPage("Registrace", registrationForm(*problem)));
        return;
    }
    replyHtml(
        response, 200,
        htmlPage("Registrace dokončena", "<p>Účet " + escapeHtml(*nick) +
                                             " je založen. Přihlaste se v programu nebo <a "
                                             "href=\"/~guest~/login/index.php\">zde</a>.</p>"));
}

std::string publicAlbumListHtml(const std::vector<Album>& albums, const std::string& nick) {
    std::string html = "<ul class=\"albums\">\n";
    bool any = false;
    for (const auto& album : albums) {
        if (album.access == AlbumAccess::Private) {
            continue;
        }
        any = true;
        if (album.access == AlbumAccess::Public) {
            html += "<li><a href=\"/" + escapeHtml(nick) + "?aid=" + std::to_string(album.id) +
                    "\">" + escapeHtml(album.name) + "</a></li>\n";
        } else {
            html += "<li>" + escapeHtml(album.name) +
                    " <span class=\"meta\">(chráněno "
                    "heslem)</span></li>\n";
        }
    }
    return any ? html + "</ul>" : "<p>Žádná veřejná alba.</p>";
}

void publicPage(ServiceContext& context, const Request& request, Response& response) {
    const auto account =
        context.storage.accountByNick(utf8FromPathSegment(request.matches[1].str()));
    if (!account) {
        replyHtml(response, 404, htmlPage("Stránka nenalezena", "<p>Taková stránka tu není.</p>"));
        return;
    }
    const auto query = FormFields::parseQueryOf(request.target);
    const auto albumId = query ? query->number("aid") : std::nullopt;
    if (albumId) {
        const auto album = context.storage.album(*albumId);
        if (!album || album->accountId != account->id || album->access != AlbumAccess::Public) {
            replyHtml(response, 404,
                      htmlPage("Album nenalezeno", "<p>Toto album není veřejné nebo "
                                                   "neexistuje.</p>"));
            return;
        }
        replyHtml(response, 200,
                  htmlPage(album->name,
                           photoGridHtml(context.storage.photosInAlbum(album->id), "/photo/")));
        return;
    }
    const std::string body =
        "<h2>Alba</h2>\n" +
        publicAlbumListHtml(context.storage.albumsOf(account->id), account->nick) +
        "\n<h2>Nejnovější fotky</h2>\n" +
        photoGridHtml(context.storage.newestPhotosOf(account->id, true, publicPagePhotoCount),
                      "/photo/");
    replyHtml(response, 200, htmlPage("Fotky uživatele " + account->nick, body));
}

} // namespace

void addPublicPageRoutes(Router& router, ServiceContext& context) {
    router.get("/",
               [&context](const Request&, Response& response) { frontPage(context, response); });
    router.get(R"(/registr\.php)", [](const Request&, Response& response) {
        replyHtml(response, 200, htmlPage("Registrace", registrationForm("")));
    });
    router.post(R"(/registr\.php)", [&context](const Request& request, Response& response) {
        registerAccount(context, request, response);
    });
    router.get(R"(/photo/([^/]+))", [&context](const Request& request, Response& response) {
        servePhotoFile(
            context, request.matches[1],
            [](const Photo& photo) { return photo.albumAccess == AlbumAccess::Public; }, response);
    });
    router.get(R"(/([^/]+))", [&context](const Request& request, Response& response) {
        publicPage(context, request, response);
    });
}

} // namespace service
