#pragma once

#include "platform/ui/seams.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QFileDialog;
class QWidget;

// The seams as the real program uses them: Qt's message box and file dialog,
// Qt's event loop and cursor, the system clock, the desktop's browser.
namespace platform {

using OwnerWindow = std::function<QWidget*()>;

class QtMessageBoxes final : public MessageBoxes {
public:
    explicit QtMessageBoxes(OwnerWindow owner) : owner_(std::move(owner)) {}
    MessageAnswer show(const Message& message) override;

private:
    OwnerWindow owner_;
};

// Sets up the open-file dialog for the options: title, several existing files,
// the file-type list with the first entry chosen and only its texts visible.
void prepareOpenFilesDialog(QFileDialog& dialog, const OpenFilesOptions& options);

class QtFileDialogs final : public FileDialogs {
public:
    explicit QtFileDialogs(OwnerWindow owner) : owner_(std::move(owner)) {}
    QStringList openFiles(const OpenFilesOptions& options) override;

private:
    OwnerWindow owner_;
};

class QtEventPump final : public EventPump {
public:
    void processPendingEvents() override;
};

class QtCursor final : public Cursor {
public:
    void setHourglass(bool on) override;

private:
    bool hourglass_ = false;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    // Keeps the window painted while it waits, but lets no user input through.
    void wait(int milliseconds) override;
};

class DesktopBrowser final : public Browser {
public:
    bool open(const QString& address) override;
};

class QtDialogs final : public Dialogs {
public:
    int exec(QDialog& dialog) override;
};

class QtApplication final : public Application {
public:
    // arguments: the photo paths of the command line, as the program read them.
    explicit QtApplication(QStringList arguments = {}) : arguments_(std::move(arguments)) {}
    QStringList arguments() const override { return arguments_; }
    QString executablePath() const override;
    FileVersion fileVersion() const override;
    void requestQuit() override;
    bool quitRequested() const override { return quitRequested_; }

private:
    QStringList arguments_;
    bool quitRequested_ = false;
};

// The Qt seams of one run, made together as the program makes them: boxes
// and the file dialog open over the owner window once it is set. The tour of
// the screenshots gives a browser of its own (it reports what would open) and
// an application of its own.
class QtSeamSet {
public:
    explicit QtSeamSet(Application& application, Browser* browser = nullptr)
        : browser_(browser ? *browser : desktopBrowser_), application_(application) {}
    QtSeamSet(const QtSeamSet&) = delete;
    QtSeamSet& operator=(const QtSeamSet&) = delete;

    // The window that boxes and the file dialog belong to; none before it is made.
    void setOwner(QWidget* owner) { owner_ = owner; }

    Seams seams() {
        return {messages_, fileDialogs_, pump_, cursor_, clock_, browser_, application_, dialogs_};
    }

private:
    QPointer<QWidget> owner_;
    QtMessageBoxes messages_{[this] { return owner_.data(); }};
    QtFileDialogs fileDialogs_{[this] { return owner_.data(); }};
    QtEventPump pump_;
    QtCursor cursor_;
    SystemClock clock_;
    DesktopBrowser desktopBrowser_;
    Browser& browser_;
    Application& application_;
    QtDialogs dialogs_;
};

} // namespace platform
