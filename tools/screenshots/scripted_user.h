#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

class QAbstractButton;
class QWidget;

// Acts on the program as a person would: clicks, types, and answers dialogs
// as they come up. The program runs modal dialogs and long work inside event
// loops of its own, so the user watches from a timer, which runs in any of
// them: `when` fires its action from whichever loop is running once its
// condition holds.
class ScriptedUser : public QObject {
public:
    ScriptedUser();

    void when(std::function<bool()> condition, std::function<void()> action);
    // When a modal dialog of that object name (or, empty, any QFileDialog) comes up.
    void whenModal(const QString& objectName, std::function<void(QWidget* dialog)> action);
    // Whatever else comes up modally after a few seconds is handed to this, so
    // the tour cannot hang on it.
    std::function<void(QWidget* dialog)> onUnexpectedModal;

    // Lets events run until the condition holds; false when time ran out.
    bool waitFor(const std::function<bool()>& condition, int milliseconds);
    void pause(int milliseconds);

    // A click whose handler has returned when this returns.
    static void click(QAbstractButton* button);
    // A click made from the event loop, for a handler that opens a modal
    // dialog: the caller goes on and waits while the dialog is handled.
    void clickSoon(QAbstractButton* button);
    static void type(QWidget* edit, const QString& text);

    void forgetPending(); // drops the `when`s that have not fired

private:
    struct Watch {
        std::function<bool()> condition;
        std::function<void()> action;
    };
    void tick();

    QTimer timer_;
    QList<Watch> watches_;
    bool ticking_ = false;
    QWidget* lastModal_ = nullptr;
    int modalTicks_ = 0;
};
