#pragma once

#include "platform/ui/seams.h"

#include <QList>
#include <QQueue>
#include <functional>

// Scripted stand-ins for the platform seams: each records what the program
// asked, in order, and answers from a queue that the test fills.
namespace testing_support {

class ScriptedMessageBoxes final : public platform::MessageBoxes {
public:
    platform::MessageAnswer show(const platform::Message& message) override;

    // Answers are used in order; with the queue empty a box answers OK, No
    // (Yes/No) or Cancel (Yes/No/Cancel), which is what closing it would do.
    QQueue<platform::MessageAnswer> answers;
    QList<platform::Message> shown;
    std::function<void(const platform::Message&)> onShow; // runs before the answer is taken

    QStringList texts() const;
};

class ScriptedFileDialogs final : public platform::FileDialogs {
public:
    QStringList openFiles(const platform::OpenFilesOptions& options) override;

    QQueue<QStringList> answers; // empty queue = the user cancels
    QList<platform::OpenFilesOptions> asked;
    // Runs before the answer is taken; may throw, as a failing dialog would.
    std::function<void(const platform::OpenFilesOptions&)> onOpen;
};

class ScriptedPump final : public platform::EventPump {
public:
    void processPendingEvents() override;

    int calls = 0;
    bool alsoRunQtEvents = false; // let real (offscreen) events run too
    // Called with the 1-based number of each call: a test can press a button
    // on the n-th wait.
    std::function<void(int call)> onCall;
};

class RecordingCursor final : public platform::Cursor {
public:
    void setHourglass(bool on) override;

    bool hourglass = false;
    QList<bool> history;
};

class FakeClock final : public platform::Clock {
public:
    QDateTime now() const override { return current; }
    void wait(int milliseconds) override;

    QDateTime current = QDateTime(QDate(2024, 12, 13), QTime(10, 0, 0));
    QList<int> waits;
};

class RecordingBrowser final : public platform::Browser {
public:
    bool open(const QString& address) override {
        opened.append(address);
        return opens;
    }
    QStringList opened;
    bool opens = true; // false: the desktop has nothing to open an address with
};

class FakeApplication final : public platform::Application {
public:
    QStringList arguments() const override { return args; }
    QString executablePath() const override { return path; }
    platform::FileVersion fileVersion() const override { return version; }
    void requestQuit() override { ++quitRequests; }
    bool quitRequested() const override { return quitRequests > 0; }

    QStringList args;
    QString path = QStringLiteral("/opt/snimora/snimora-nahravac");
    platform::FileVersion version{1, 0, 1, 5};
    int quitRequests = 0;
};

// The program's own dialogs. Each showing takes the next scripted answer,
// which may fill in the dialog and press its buttons, and returns the result;
// with none left the dialog is closed without confirming (Rejected, 0).
class ScriptedDialogs final : public platform::Dialogs {
public:
    int exec(QDialog& dialog) override;

    QQueue<std::function<int(QDialog&)>> answers;
    int calls = 0;
};

// All of the above, ready to hand to the program as one seam.
class ScriptedSeams {
public:
    ScriptedMessageBoxes messages;
    ScriptedFileDialogs fileDialogs;
    ScriptedPump pump;
    RecordingCursor cursor;
    FakeClock clock;
    RecordingBrowser browser;
    FakeApplication application;
    ScriptedDialogs dialogs;

    platform::Seams seams() {
        return {messages, fileDialogs, pump, cursor, clock, browser, application, dialogs};
    }
};

} // namespace testing_support
