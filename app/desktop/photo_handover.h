#pragma once

#include "app/widgets/guarded_handler.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

// Photos that another start of the program handed over ("Open with", the
// command line, the launcher): added as a drop adds them as soon as the
// choose step shows and the window is ready; until then they wait, and the
// status line says how many.
class PhotoHandover : public QObject {
    Q_OBJECT
public:
    // What it needs of the main window.
    class Window {
    public:
        virtual ~Window() = default;
        // Ready, on the choose step, no user action at work and no dialog
        // or box open.
        virtual bool canTakePhotos() const = 0;
        virtual void addPhotos(const QStringList& photos) = 0; // as dropped, a user action
        virtual void showWaitingNote(const QString& text) = 0; // empty takes it away
        // Runs once the current event is done.
        virtual void later(std::function<void()> work) = 0;
    };

    // ukazChybu: how an error that escapes the handover is shown.
    explicit PhotoHandover(ShowError ukazChybu, QObject* parent = nullptr);

    // Photos arrive before the window is made; they wait for it.
    void attach(Window& window);
    void receive(const QStringList& photos);
    int waiting() const { return static_cast<int>(waiting_.size()); }

private:
    void look();
    void deliver();
    void showWaiting();

    QStringList waiting_;
    Window* window_ = nullptr;
    QTimer look_; // while photos wait: is the choose step back?
};

// "1 fotka čeká na přidání do seznamu.", "3 fotky čekají ...", "5 fotek čeká ...".
QString waitingPhotosNote(int count);
