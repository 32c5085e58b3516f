/*
 * Builds a page address from the page kind and the session context. Every page is on the service
 * host except the public page.
 */
#include "service/service_pages.h"

QString serviceAddress(PageKind kind, const PageContext& c) {
    const QString service = webAddressBase(c.hosts.service) + QLatin1Char('/');
    // Home and Registration are answered before the session test; every other kind gives an empty
    // address when there is no session.
    const bool loggedIn = !c.sessid.isEmpty();
    const QString session = service + c.sessid;
    switch (kind) {
    case PageKind::Home:
        return loggedIn ? session + QStringLiteral("/unewest.php") : service;
    case PageKind::Registration:
        return service + QStringLiteral("registr.php");
    default:
        break;
    }
    if (!loggedIn)
        return {};
    switch (kind) {
    case PageKind::RaiseLimit:
        return session + QStringLiteral("/order.php");
    case PageKind::ShareAlbum:
        // Without a chosen album the album pages are empty. With albumId 12 this gives
        // ".../share.php?aid=12".
        return c.albumId ? session + QStringLiteral("/share.php?aid=%1").arg(*c.albumId)
                         : QString();
    case PageKind::AlbumPhotos:
        return c.albumId ? session + QStringLiteral("/photos.php?aid=%1").arg(*c.albumId)
                         : QString();
    case PageKind::PublicPage:
        // This address is built on the public host followed by the nick, and carries no session
        // identifier.
        return webAddressBase(c.hosts.publicHost) + QLatin1Char('/') + c.nick;
    case PageKind::BrowserUpload:
        return session + QStringLiteral("/uploadfs.php");
    case PageKind::UsersNewestPhotos:
        return session + QStringLiteral("/unewest.php?nick=") + c.nick;
    default:
        return {};
    }
}
