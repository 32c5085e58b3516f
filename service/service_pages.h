#pragma once

#include "service/service_hosts.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The service's web pages, by kind. Every kind but Home and Registration
// needs a session; without one, and for a value outside the list, the
// address is empty.
enum class PageKind {
    Home = 0,              // the front page, or the newest photos of the session
    RaiseLimit = 1,        // raising the data limit
    ShareAlbum = 2,        // sending a link to the album chosen
    AlbumPhotos = 3,       // the photos of the album chosen
    PublicPage = 4,        // the user's public page (the done step's link text; never opened)
    BrowserUpload = 5,     // the upload page of the browser
    Registration = 6,      // registration (needs no session)
    UsersNewestPhotos = 7, // the user's newest photos
};

struct PageContext {
    ServiceHosts hosts;
    QString sessid;
    QString nick;                  // inserted as it is
    std::optional<qint32> albumId; // of the album chosen in the describe step
};

QString serviceAddress(PageKind kind, const PageContext& context);
