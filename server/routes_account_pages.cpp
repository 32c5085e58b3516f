/*
 * Adds the pages a logged-in user reaches under "/{sid}/{page}.php", plus the route that serves
 * photo files under a session segment. addSessionPage wraps each page handler: it turns the first
 * path segment into a session, or redirects to the login form, and passes the handler that session
 * and the raw segment. Handlers read "aid" or "nick" from the query, load albums and photos from
 * context.storage, and reply with a full HTML page. Whether the viewer owns the content decides
 * what is shown and which photo URL prefix is used: the session path for the owner's own photos,
 * "/photo/" for anyone else.
 */
#include "server/form_fields.h"
#include "server/html.h"
#include "server/photo_serving.h"
#include "server/routes.h"

#include <cstdio>

namespace service {

namespace {

constexpr int newestPhotoCount = 50;

using PageHandler = std::function<void(ServiceContext&, const Session&, const std::string& sid,
                                       const Request&, Response&)>;

// A page for a logged-in user: without a live session the browser goes to the login form.
void addSessionPage(Router& router, ServiceContext& context, const std::string& page,
                    PageHandler handler) {
    // The page name is put into the regex as it is, and group 1 is the session segment. The lambda
    // keeps only a reference to context, so the context must outlive the router.
    router.get("/([^/]+)/" + page + R"(\.php)", [&context, handler](const Request& request,
                                                                    Response& response) {
        // The raw segment is kept as well, because the pages build their own links from it so the
        // user stays logged in.
        const std::string sid = request.matches[1];
        const auto session = sessionFromSegment(context, sid);
        if (!session) {
            redirect(response, absoluteUrl(context, request, "/~guest~/login/index.php"));
            return;
        }
        handler(context, *session, sid, request, response);
    });
}

// Divides by 1048576 (2^20) and prints two decimals, e.g. 1572864 bytes gives "1.50".
std::string megabytes(std::int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(bytes) / 1048576.0);
    return text;
}

std::string albumListHtml(const std::vector<Album>& albums, const std::string& sid) {
    if (albums.empty()) {
        return "<p>Zatím nemáte žádné album.</p>";
    }
    std::string html = "<ul class=\"albums\">\n";
    for (const auto& album : albums) {
        // Each link leads to the photos page under the same session segment, so opening an album
        // needs no new login.
        html += "<li><a href=\"/" + sid + "/photos.php?aid=" + std::to_string(album.id) + "\">" +
                escapeHtml(album.name) + "</a> <span class=\"meta\">(" + accessName(album.access) +
                ")</span></li>\n";
    }
    return html + "</ul>";
}

// Returns null when there is no query, no numeric "aid", or no album with that id. Ownership is
// not checked here; each caller checks it.
std::optional<Album> albumFromQuery(ServiceContext& context, const Request& request) {
    const auto query = FormFields::parseQueryOf(request.target);
    const auto albumId = query ? query->number("aid") : std::nullopt;
    return albumId ? context.storage.album(*albumId) : std::nullopt;
}

void albumNotFound(Response& response) {
    replyHtml(response, 404,
              htmlPage("Album nenalezeno", "<p>Toto album neexistuje nebo k němu nemáte "
                                           "přístup.</p>"));
}

void newestPhotos(ServiceContext& context, const Session& session, const std::string& sid,
                  const Request& request, Response& response) {
    const auto query = FormFields::parseQueryOf(request.target);
    const auto nick = query ? query->text("nick") : std::nullopt;
    // With a "nick" query the account is looked up and may be missing. Without one it is the
    // session's own account, which always exists.
    const auto account = nick ? context.storage.accountByNick(*nick) : session.account;
    if (!account) {
        replyHtml(response, 404,
                  htmlPage("Uživatel nenalezen", "<p>Tento uživatel neexistuje.</p>"));
        return;
    }
    const bool own = account->id == session.account.id;
    // For another user's page the second argument is true, as on the public page. The owner's own
    // page passes false.
    const auto photos = context.storage.newestPhotosOf(account->id, !own, newestPhotoCount);
    std::string body;
    if (own) {
        body += "<h2>Alba</h2>\n" + albumListHtml(context.storage.albumsOf(account->id), sid);
    }
    // Only the owner's links go through the session path, where the photo route lets the owner see
    // photos outside public albums.
    body += "\n<h2>Fotky</h2>\n" + photoGridHtml(photos, own ? "/" + sid + "/photo/" : "/photo/");
    replyHtml(response, 200, htmlPage("Nejnovější fotky uživatele " + account->nick, body));
}

void albumPhotos(ServiceContext& context, const Session& session, const std::string& sid,
                 const Request& request, Response& response) {
    const auto album = albumFromQuery(context, request);
    // The viewer sees the album if they own it or if it is Public. Someone else's private or
    // password album gets the same 404 as an album that does not exist.
    const bool own = album && album->accountId == session.account.id;
    if (!album || (!own && album->access != AlbumAccess::Public)) {
        albumNotFound(response);
        return;
    }
    std::string body = "<p class=\"meta\">Album uživatele " + escapeHtml(album->ownerNick) + ", " +
                       accessName(album->access) + "</p>\n";
    if (!album->comment.empty()) {
        body += "<p class=\"comment\">" + escapeHtml(album->comment) + "</p>\n";
    }
    body += photoGridHtml(context.storage.photosInAlbum(album->id),
                          own ? "/" + sid + "/photo/" : "/photo/");
    replyHtml(response, 200, htmlPage(album->name, body));
}

void shareAlbum(ServiceContext& context, const Session& session, const std::string&,
                const Request& request, Response& response) {
    const auto album = albumFromQuery(context, request);
    // Only the owner may ask for a share link. Anyone else gets the not-found page.
    if (!album || album->accountId != session.account.id) {
        albumNotFound(response);
        return;
    }
    const std::string link =
        absoluteUrl(context, request, "/" + album->ownerNick + "?aid=" + std::to_string(album->id));
    std::string body = "<p>Pošlete přátelům tento odkaz na album:</p>\n<p><input size=\"60\" "
                       "readonly value=\"" +
                       escapeHtml(link) + "\"></p>\n";
    // Public albums get no extra note. The other two kinds warn that the link alone shows nothing
    // or needs the password.
    if (album->access == AlbumAccess::Private) {
        body += "<p>Album je soukromé: fotky v něm uvidíte jen vy.</p>";
    } else if (album->access == AlbumAccess::Password) {
        body += "<p>Album je chráněné heslem: přátelé potřebují i heslo.</p>";
    }
    replyHtml(response, 200, htmlPage("Poslat odkaz na album " + album->name, body));
}

std::string limitFiguresHtml(ServiceContext& context, const Account& account) {
    // The window ends now and starts limitPeriodSeconds earlier. It is the same window that
    // receiveUpload enforces.
    const auto transferred =
        context.storage.transferredSince(account.id, nowSeconds() - limitPeriodSeconds);
    return "<p>V posledních 15 dnech bylo přeneseno " + megabytes(transferred) +
           " MB z datového limitu, který je " + megabytes(account.limitBytes) + " MB.</p>\n";
}

void orderPage(ServiceContext& context, const Session& session, const std::string&, const Request&,
               Response& response) {
    const std::string body =
        limitFiguresHtml(context, session.account) +
        "<p>Místní služba nic neprodává. Vyšší limit pro nové účty nastavíte při spuštění "
        "služby volbou <code>--data-limit</code>.</p>";
    replyHtml(response, 200, htmlPage("Zvýšení datového limitu", body));
}

void limitPage(ServiceContext& context, const Session& session, const std::string&, const Request&,
               Response& response) {
    const std::string body =
        limitFiguresHtml(context, session.account) +
        "<p>Služba počítá data nahraná za posledních 15 dní. Když je limit vyčerpán, další "
        "fotky přijme, až starší přenosy vypadnou z tohoto období.</p>";
    replyHtml(response, 200, htmlPage("Datový limit", body));
}

} // namespace

void addAccountPageRoutes(Router& router, ServiceContext& context) {
    addSessionPage(router, context, "unewest", newestPhotos);
    addSessionPage(router, context, "photos", albumPhotos);
    addSessionPage(router, context, "share", shareAlbum);
    addSessionPage(router, context, "order", orderPage);
    addSessionPage(router, context, "uploadfs", limitPage);
    // This needs three segments, so it never clashes with the public "/photo/{name}" route. Group
    // 1 is the session and group 2 the photo name.
    router.get(R"(/([^/]+)/photo/([^/]+))", [&context](const Request& request, Response& response) {
        const auto session = sessionFromSegment(context, request.matches[1]);
        // With no live session the id is -1, which stands for no account, so the Public-album test
        // decides.
        const auto accountId = session ? session->account.id : -1;
        servePhotoFile(
            context, request.matches[2],
            [accountId](const Photo& photo) {
                return photo.accountId == accountId || photo.albumAccess == AlbumAccess::Public;
            },
            response);
    });
}

} // namespace service
