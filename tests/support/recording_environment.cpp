/*
 * Each call updates the public fields and appends its line to `events`; saving and restoring copy
 * between status and savedStatus, which holds one saved text, so a second save overwrites the
 * first.
 */
#include "tests/support/recording_environment.h"

namespace testing_support {

void RecordingEnvironment::setStatusText(const QString& text) {
    status = text;
    events.append(QStringLiteral("status: ") + text);
}

void RecordingEnvironment::saveStatusText() {
    savedStatus = status;
    events.append(QStringLiteral("save"));
}

void RecordingEnvironment::restoreStatusText() {
    status = savedStatus;
    events.append(QStringLiteral("restore"));
}

void RecordingEnvironment::lockControls() {
    busy = true;
    events.append(QStringLiteral("lock"));
}

void RecordingEnvironment::unlockControls() {
    busy = false;
    events.append(QStringLiteral("unlock"));
}

} // namespace testing_support
