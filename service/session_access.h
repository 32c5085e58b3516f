#pragma once

// The session as work that acts for the logged-in user sees it (the upload
// run): a session that still works for the chosen account, the data-limit
// figures, and a page of the service opened in the browser. The main window
// implements it over Session and its page addresses; tests script it.
class SessionAccess {
public:
    virtual ~SessionAccess() = default;

    // PrihlasUzivatele(-1): keeps a session that still works for the chosen
    // account or logs in anew. True when a session exists afterwards.
    virtual bool PrihlasUzivatele() = 0;
    // Fetches and shows the figures into RunState. True when they were
    // fetched now.
    virtual bool NactiDatovyLimit() = 0;
    // Whether the last of the two that failed has told the user why (the
    // service could not be reached): a caller that stops then adds no
    // message of its own.
    virtual bool failureReported() const = 0;
    // OtevriOdkaz(kind): the page of that kind in the user's browser, after
    // a refresh of the session.
    virtual void OtevriOdkaz(int druh) = 0;
};
