/*
 * Each scripted seam logs the request first, runs the test's hook, then answers from its queue, or
 * falls back to a default once the queue is empty.
 */
#include "tests/support/scripted_seams.h"

#include <QCoreApplication>

namespace testing_support {

using platform::MessageAnswer;
using platform::MessageButtons;

platform::MessageAnswer ScriptedMessageBoxes::show(const platform::Message& message) {
    shown.append(message);
    if (onShow)
        onShow(message);
    if (!answers.isEmpty())
        return answers.dequeue();
    switch (message.buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    }
    return MessageAnswer::Ok;
}

QStringList ScriptedMessageBoxes::texts() const {
    QStringList result;
    for (const auto& m : shown)
        result.append(m.text);
    return result;
}

QStringList ScriptedFileDialogs::openFiles(const platform::OpenFilesOptions& options) {
    asked.append(options);
    if (onOpen)
        onOpen(options);
    // Because onOpen runs before the dequeue, a hook that throws leaves the queued answer for the
    // next call.
    return answers.isEmpty() ? QStringList{} : answers.dequeue();
}

void ScriptedPump::processPendingEvents() {
    ++calls;
    // calls is incremented before onCall, so the first call passes 1.
    if (onCall)
        onCall(calls);
    if (alsoRunQtEvents)
        QCoreApplication::processEvents();
}

void RecordingCursor::setHourglass(bool on) {
    hourglass = on;
    history.append(on);
}

void FakeClock::wait(int milliseconds) {
    waits.append(milliseconds);
    // Waiting only advances the fake time; no real time passes, so a 5000 ms wait returns at once.
    current = current.addMSecs(milliseconds);
}

int ScriptedDialogs::exec(QDialog& dialog) {
    ++calls;
    return answers.isEmpty() ? 0 : answers.dequeue()(dialog);
}

} // namespace testing_support
