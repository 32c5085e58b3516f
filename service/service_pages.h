#pragma once

#include "service/service_hosts.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The addresses of the service's web pages, by kind:
//
//   0  home page: the front page, or the newest photos of the session
//   1  raising the data limit            5  the upload page of the browser
//   2  sending a link to an album        6  registration (needs no session)
//   3  the photos of an album            7  the user's newest photos
//   4  the user's public page (the done step's link text; never opened)
//
// Every kind but 0 and 6 needs a session; without one, and for any other
// kind, the address is empty.
struct PageContext {
    ServiceHosts hosts;
    QString sessid;
    QString nick;                  // inserted as it is
    std::optional<qint32> albumId; // of the album chosen in the describe step
};

QString serviceAddress(int kind, const PageContext& context);
