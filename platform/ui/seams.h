#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QDialog;

// Every place where the program waits for a person or touches the desktop goes
// through one of these small interfaces. The program gets Qt implementations
// (platform/ui/qt); tests get scripted ones (tests/support) that record what
// was asked and answer from a queue.
namespace platform {

enum class MessageIcon { None, Warning, Information };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct Message {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

// A modal message box owned by the main window; returns the button pressed.
// Closing a Yes/No/Cancel box without choosing answers Cancel.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageAnswer show(const Message& message) = 0;
};

// One entry of the open-file dialog's file-type list: the text it shows and
// the wildcards it lets through ("*.jpg", "*.*" for every file). Letter case
// is ignored, as the photo loader ignores it.
struct FileFilter {
    QString text;
    QStringList patterns;

    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

struct OpenFilesOptions {
    QString title;
    QList<FileFilter> filters; // the first is selected
    QString folder;            // where the dialog starts; empty = the toolkit's choice
};

// The open-file dialog; returns the chosen files in the dialog's order, or an
// empty list when the user cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QStringList openFiles(const OpenFilesOptions& options) = 0;
};

// Runs the window events that are waiting and returns. Other handlers may run
// inside it; the main window's input gate keeps user input out meanwhile.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processPendingEvents() = 0;
};

// The application-wide mouse cursor: the hourglass during long work.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual void setHourglass(bool on) = 0;
};

// Local date and time, and short pauses of the program's own pacing.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual void wait(int milliseconds) = 0;
};

// Opens an address with the desktop's default program for it (the browser).
// False when the desktop has nothing that could open it.
class Browser {
public:
    virtual ~Browser() = default;
    virtual bool open(const QString& address) = 0;
};

// Shows one of the program's own dialogs (login, accounts, new album)
// modally and returns its result, QDialog::Accepted or QDialog::Rejected.
// Tests fill in the dialog here instead of a person.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual int exec(QDialog& dialog) = 0;
};

struct FileVersion {
    quint16 major = 0;
    quint16 minor = 0;
    quint16 release = 0;
    quint16 build = 0;

    // The four numbers in decimal joined by dots, e.g. 1.0.1.5.
    QString text() const {
        return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
    }
};

// The running program: its arguments, its own file, and the request to end.
class Application {
public:
    virtual ~Application() = default;
    virtual QStringList arguments() const = 0; // after the program's own name, in order
    virtual QString executablePath() const = 0;
    virtual FileVersion fileVersion() const = 0;
    // Ends the program once the event loop reaches the request.
    virtual void requestQuit() = 0;
    virtual bool quitRequested() const = 0;
};

// The whole seam, passed by reference to the main window and the subsystems.
struct Seams {
    MessageBoxes& messages;
    FileDialogs& fileDialogs;
    EventPump& pump;
    Cursor& cursor;
    Clock& clock;
    Browser& browser;
    Application& application;
    Dialogs& dialogs;
};

} // namespace platform
