#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <vector>

class QEvent;

// The one place that keeps user input out while work is under way. Requests
// and long work let pending events run, so a second click, a key held a
// moment too long, a mnemonic or a screen reader's press would otherwise
// start work inside work.
//
// The gate watches one window and the windows it owns (its dialogs and
// message boxes). It is held while the window is busy and while a user
// action runs (a Work lives). While it is held, input to the window, and to
// every window of its own that was already showing when the latest of those
// began, is dropped: keys, mouse buttons and wheel, mnemonics and shortcuts,
// drops, touch. A window shown since then (the login dialog or a question
// the work itself opened) takes its input as usual, until work of its own
// begins. A release goes where its press went; a key that went down before
// work began repeats no more until it is let go. A held dialog is not closed
// from its title bar either; the window's own close keeps its meaning. What
// `passes` names always goes through (the upload step's "Zrušit" and Escape).
//
// Presses that come without an input event (a screen reader's press, a
// button's click() from code) are held where handlers are connected
// (pripojObsluhu asks holds() of the sender).
class InputGate final : public QObject {
    Q_OBJECT
public:
    using Exemption = std::function<bool(const QWidget& target, const QEvent& event)>;

    InputGate(QWidget& window, Exemption passes);
    ~InputGate() override;
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

    // The window's own busy state; it starts busy (before its start-up).
    void setWindowBusy(bool busy);

    // A user action at work: input is held for as long as it lives.
    class Work {
    public:
        explicit Work(InputGate& gate);
        ~Work();
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;

    private:
        QPointer<InputGate> gate_;
        quint64 began_;
    };

    // Whether input to `object` (a control, a dialog, the window) is held back now.
    bool holds(const QObject* object) const;

    // The gate of the window that `object` belongs to; null when it has none.
    static InputGate* governing(const QObject* object);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window of ours an object belongs to (a drop-down list belongs to
    // the window of its box); null when it is not ours.
    const QWidget* ownWindowOf(const QObject* object) const;
    bool holdsWindow(const QWidget* window) const;
    // The latest start among the holds under way; 0 when none is.
    quint64 latestHold() const;
    quint64 begin();
    bool dropsInput(const QWidget& target, const QEvent& event) const;
    bool filterKey(const QWidget& target, QEvent& event);
    bool filterMouse(const QWidget& target, const QEvent& event);

    QWidget& window_;
    Exemption passes_;
    quint64 clock_ = 0;                      // counts shows of windows and starts of holds
    quint64 busySince_ = 0;                  // 0: the window is not busy
    quint64 lastBegan_ = 0;                  // the start of the latest hold, ended or not
    std::vector<quint64> works_;             // the starts of the works under way
    QHash<const QWidget*, quint64> shownAt_; // when each window of ours last showed
    // Presses dropped, so that their releases are dropped too.
    Qt::MouseButtons droppedButtons_;
    QSet<int> droppedKeys_;
    // Keys that went down and were let through, with the clock then: once a
    // hold has begun since, their repeats are dropped.
    QHash<int, quint64> keysDownSince_;
};
