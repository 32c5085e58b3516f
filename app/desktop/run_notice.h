#pragma once

#include "platform/desktop_bus/desktop_notifications.h"

#include <QString>
#include <chrono>

// The desktop notice at the end of a run the user did not watch: what
// happened, how many photos, how many megabytes, how long, into which album.
namespace run_notice {

enum class Outcome {
    Complete,  // every photo sent
    Failed,    // a failure stopped the run; `failure` says which
    DataLimit, // the service's data limit was reached
};

struct Summary {
    Outcome outcome = Outcome::Complete;
    int sent = 0;     // photos the service holds
    int photos = 0;   // photos of the run
    qint64 bytes = 0; // sent for them
    std::chrono::milliseconds took{0};
    QString album;
    QString failure; // the message the window shows, for a failure
};

// The key of the notice's button "Prohlédnout fotky", which opens the album's page.
inline const QString kViewPhotos = QStringLiteral("prohlednout");

platform::DesktopNotice notice(const Summary& summary);

// "45 s", "14 min", "1 h 12 min": whole seconds under a minute, whole minutes beyond.
QString durationText(std::chrono::milliseconds took);
// "35,2 MB" (megabytes of 1 048 576 bytes, as the data-limit figures count them).
QString megabytesText(qint64 bytes);

} // namespace run_notice
