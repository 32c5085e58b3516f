/*
 * Serves everything a visitor reaches without a session: the front page, registration, public
 * photo files, the per-nick page "/{nick}" with its albums, and the password POST for protected
 * albums. Access to an album or photo goes through visitorMaySee, which is given the request.
 * After a correct password, albumPassword sets a grant cookie built from the album id and its
 * password hash, then redirects back to the album's page. The catch-all "/([^/]+)" routes are
 * added last, so each fixed one-segment path such as "/registr.php" must be added before them.
 */
#include "server/accounts.h"
#include "server/album_access.h"
#include "server/credentials.h"
#include "server/form_fields.h"
#include "server/html.h"
#include "server/photo_serving.h"
#include "server/routes.h"
#include "server/wire_text.h"

namespace service {

namespace {

constexpr int frontPagePhotoCount = 20;
constexpr int publicPagePhotoCount = 50;

// "/nick?aid=N", the page of one album for visitors, with the nick's bytes beyond plain
// letters and digits percent-escaped (it also goes into a Location header).
std::string albumPagePath(const std::string& nick, std::int64_t albumId) {
    // Builds the visitor path for an album. For nick "jan novák" in UTF-8 and album 3, the result
    // is "/jan%20nov%C3%A1k?aid=3".
    static const char hexDigits[] = "0123456789ABCDEF";
    std::string path = "/";
    for (const unsigned char c : nick) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            path += static_cast<char>(c);
        } else {
            path += '%';
            // The unsigned char keeps bytes of 0x80 and above in range for the high and low hex
            // digits.
            path += hexDigits[c >> 4];
            path += hexDigits[c & 0x0F];
        }
    }
    return path + "?aid=" + std::to_string(albumId);
}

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
    // An empty problem means no error paragraph. Any text given is escaped.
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
    // Mismatched passwords and createAccount's refusals return the form with status 200. Only a
    // form missing fields gets 400.
    if (*password != *again) {
        replyHtml(response, 200, htmlPage("Registrace", registrationForm("Hesla se neshodují.")));
        return;
    }
    const auto created =
        createAccount(context.storage, *nick, *password, context.config.dataLimitBytes);
    // createAccount returns a variant; its string alternative is the problem text shown above the
    // form.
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
        // Private albums are left out entirely. If nothing remains, a sentence replaces the empty
        // list.
        if (album.access == AlbumAccess::Private) {
            continue;
        }
        any = true;
        // A locked entry shows the name only; its page asks for the password.
        const bool locked = album.access == AlbumAccess::Password;
        html += std::string(locked ? "<li class=\"locked\">🔒 " : "<li>") + "<a href=\"" +
                escapeHtml(albumPagePath(nick, album.id)) + "\">" + escapeHtml(album.name) + "</a>";
        if (locked) {
            html += " <span class=\"meta\">(chráněno heslem)</span>";
        }
        html += "</li>\n";
    }
    return any ? html + "</ul>" : "<p>Žádná veřejná alba.</p>";
}

// This file's own not-found page, with wording for visitors; the account pages have a separate
// one.
void albumNotFound(Response& response) {
    replyHtml(response, 404,
              htmlPage("Album nenalezeno", "<p>Toto album není veřejné nebo neexistuje.</p>"));
}

// The form posts to the album's own page path, which the POST catch-all route handles. The status
// is 200 when the form is first shown and 403 after a wrong password.
void passwordForm(Response& response, int status, const Album& album, const std::string& problem) {
    std::string body =
        "<p>Album je chráněno heslem. Zadejte heslo, které vám dal jeho autor.</p>\n";
    if (!problem.empty()) {
        body += "<p class=\"error\"><strong>" + escapeHtml(problem) + "</strong></p>\n";
    }
    body += "<form method=\"post\" action=\"" +
            escapeHtml(albumPagePath(album.ownerNick, album.id)) +
            "\" accept-charset=\"utf-8\">\n<label>Heslo <input name=\"heslo\" type=\"password\" "
            "required autofocus></label>\n<p><button type=\"submit\">Otevřít album</button></p>\n"
            "</form>";
    replyHtml(response, status, htmlPage(album.name, body));
}

// The album of the query's "aid" when it belongs to the page's nick and visitors may ask
// for it at all (not a private one).
std::optional<Album> visitorAlbum(ServiceContext& context, const Request& request,
                                  const Account& account) {
    const auto query = FormFields::parseQueryOf(request.target);
    const auto albumId = query ? query->number("aid") : std::nullopt;
    auto album = albumId ? context.storage.album(*albumId) : std::nullopt;
    // The album must belong to the nick in the path, so "/alice?aid=N" for someone else's album is
    // not found.
    if (!album || album->accountId != account.id || album->access == AlbumAccess::Private) {
        return std::nullopt;
    }
    return album;
}

void publicPage(ServiceContext& context, const Request& request, Response& response) {
    const auto account =
        context.storage.accountByNick(utf8FromPathSegment(request.matches[1].str()));
    if (!account) {
        replyHtml(response, 404, htmlPage("Stránka nenalezena", "<p>Taková stránka tu není.</p>"));
        return;
    }
    const auto query = FormFields::parseQueryOf(request.target);
    // Any "aid", even a non-numeric one, means an album page. A bad value ends in the 404.
    if (query && query->has("aid")) {
        const auto album = visitorAlbum(context, request, *account);
        if (!album) {
            albumNotFound(response);
        } else if (!visitorMaySee(context.storage, request, album->id, album->access)) {
            passwordForm(response, 200, *album, "");
        } else {
            replyHtml(response, 200,
                      htmlPage(album->name,
                               photoGridHtml(context.storage.photosInAlbum(album->id), "/photo/")));
        }
        return;
    }
    const auto newest = context.storage.newestPhotosOf(account->id, true, publicPagePhotoCount);
    // Photos sent to a password-protected album are there, behind its password: the page
    // must not read as if nothing had arrived.
    const std::string photos =
        newest.empty() && context.storage.hasPhotosIn(account->id, AlbumAccess::Password)
            ? "<p>Veřejné fotky tu zatím nejsou. Fotky v albech chráněných heslem se ukážou po "
              "zadání hesla alba.</p>"
            : photoGridHtml(newest, "/photo/");
    const std::string body =
        "<h2>Alba</h2>\n" +
        publicAlbumListHtml(context.storage.albumsOf(account->id), account->nick) +
        "\n<h2>Nejnovější fotky</h2>\n" + photos;
    replyHtml(response, 200, htmlPage("Fotky uživatele " + account->nick, body));
}

// The password-protected album that a password is posted for, from the page's nick and
// the query's "aid".
std::optional<Album> passwordAlbum(ServiceContext& context, const Request& request) {
    const auto account =
        context.storage.accountByNick(utf8FromPathSegment(request.matches[1].str()));
    // Used by both the body gate and the handler, so each password POST runs this lookup twice:
    // once before the body is read and once after.
    const auto album = account ? visitorAlbum(context, request, *account) : std::nullopt;
    if (!album || album->access != AlbumAccess::Password) {
        return std::nullopt;
    }
    return album;
}

// A visitor's password for a password-protected album: the right one grants the album to
// the browser and leads back to the album's page.
void albumPassword(ServiceContext& context, const Request& request, Response& response) {
    const auto album = passwordAlbum(context, request);
    if (!album) {
        albumNotFound(response);
        return;
    }
    // The field's raw bytes go through utf8FromPathSegment before they are checked against the
    // stored hash.
    const auto form = FormFields::parse(request.body);
    const auto password = form ? form->bytes("heslo") : std::nullopt;
    const std::string hash = context.storage.albumPasswordHash(album->id);
    // An empty stored hash counts as a wrong password, so an album without a hash can never be
    // opened this way.
    if (!password || hash.empty() || !verifyPassword(hash, utf8FromPathSegment(*password))) {
        passwordForm(response, 403, *album, "Nesprávné heslo.");
        return;
    }
    // A 303 makes the browser fetch the album page with GET, now carrying the grant.
    response.status = 303;
    // Path=/ sends the cookie with "/photo/" requests too, so the album's photo files open as
    // well. HttpOnly hides it from page scripts.
    response.setHeader("Set-Cookie",
                       albumGrantCookie(album->id, hash) + "; Path=/; HttpOnly; SameSite=Lax");
    response.setHeader("Location", albumPagePath(album->ownerNick, album->id));
}

} // namespace

void addPublicPageRoutes(Router& router, ServiceContext& context) {
    router.get("/",
               [&context](const Request&, Response& response) { frontPage(context, response); });
    // This must come before the catch-all, which would otherwise take "/registr.php" as a nick.
    router.get(R"(/registr\.php)", [](const Request&, Response& response) {
        replyHtml(response, 200, htmlPage("Registrace", registrationForm("")));
    });
    router.post(R"(/registr\.php)", [&context](const Request& request, Response& response) {
        registerAccount(context, request, response);
    });
    router.get(R"(/photo/([^/]+))", [&context](const Request& request, Response& response) {
        servePhotoFile(
            context, request.matches[1],
            [&context, &request](const Photo& photo) {
                // Photo files follow the same rule as album pages, including any password grant in
                // the request.
                return visitorMaySee(context.storage, request, photo.albumId, photo.albumAccess);
            },
            response);
    });
    router.get(R"(/([^/]+))", [&context](const Request& request, Response& response) {
        publicPage(context, request, response);
    });
    router.post(R"(/([^/]+))",
                [&context](const Request& request, Response& response) {
                    albumPassword(context, request, response);
                },
                // Nothing to read a body for unless the address names a password-protected album.
                [&context](const Request& request, Response& response) {
                    if (passwordAlbum(context, request))
                        return true;
                    albumNotFound(response);
                    return false;
                });
}

} // namespace service
