#pragma once

#include "service/service_pages.h"

// The session as work that acts for the logged-in user sees it (the upload
// run): a session that still works for the chosen account, the data-limit
// figures, and a page of the service opened in the browser. Session
// implements it; tests script it.
class SessionAccess {
public:
    virtual ~SessionAccess() = default;

    // Keeps a session that still works for the chosen account or logs it in
    // anew. True when a session exists afterwards.
    virtual bool PrihlasUzivatele() = 0;
    // Fetches and shows the figures into RunState. True when they were
    // fetched now.
    virtual bool NactiDatovyLimit() = 0;
    // Whether the last of the two that failed has told the user why (the
    // service could not be reached): a caller that stops then adds no
    // message of its own.
    virtual bool failureReported() const = 0;
    // The page of that kind in the user's browser, after a refresh of the
    // session; a page that cannot be given is reported as not defined.
    virtual void OtevriOdkaz(PageKind kind) = 0;
};
