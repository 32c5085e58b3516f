#include "service/service_pages.h"

QString serviceAddress(int kind, const PageContext& c) {
    const QString service = webAddressBase(c.hosts.service) + QLatin1Char('/');
    const bool loggedIn = !c.sessid.isEmpty();
    const QString session = service + c.sessid;
    switch (kind) {
    case 0:
        return loggedIn ? session + QStringLiteral("/unewest.php") : service;
    case 6:
        return service + QStringLiteral("registr.php");
    default:
        break;
    }
    if (!loggedIn)
        return {};
    switch (kind) {
    case 1:
        return session + QStringLiteral("/order.php");
    case 2:
        return c.albumId ? session + QStringLiteral("/share.php?aid=%1").arg(*c.albumId)
                         : QString();
    case 3:
        return c.albumId ? session + QStringLiteral("/photos.php?aid=%1").arg(*c.albumId)
                         : QString();
    case 4:
        return webAddressBase(c.hosts.publicHost) + QLatin1Char('/') + c.nick;
    case 5:
        return session + QStringLiteral("/uploadfs.php");
    case 7:
        return session + QStringLiteral("/unewest.php?nick=") + c.nick;
    default:
        return {};
    }
}
