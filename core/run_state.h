#pragma once

#include <QString>
#include <QtGlobal>

// What the main window knows about the session and the current upload run.
// Owned by the main window and handed by reference to the subsystems, so that
// they (and their tests) share one state without needing a window.
struct RunState {
    QString Sessid;    // session identifier; empty = not logged in
    QString Prezdivka; // nick of the account Sessid belongs to (or is being logged in)
    qint32 DatovyLimitPreneseno = -1; // bytes sent in the service's 15-day period; -1 = unknown
    qint32 DatovyLimitCelkem = -1;    // the account's limit for the period; -1 = unknown
    int PocetFotek = 0;               // photos in the current upload run
    bool UploadZrusen = false;        // stop flag of the upload run
};
