#pragma once

#include "app/widgets/input_gate.h"
#include "core/application_title.h"
#include "platform/ui/seams.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// An exception must not cross Qt's signal machinery (it is undefined
// behaviour there), yet an error that escapes an event handler must reach the
// user and leave the program working. So handlers are connected through
// pripojObsluhu: the handler runs inside a catch, and what escapes it goes to
// ukazChybu with its text (an error of a kind without a text gives an empty
// text).
using ShowError = std::function<void(const QString& chyba)>;

// How every window shows such an error: its text in a box with the program's
// title and an OK button.
inline void showEscapedError(platform::MessageBoxes& zpravy, const QString& chyba) {
    zpravy.show(
        {chyba, kApplicationTitle, platform::MessageIcon::None, platform::MessageButtons::Ok});
}

// A handler wrapped in the catch. It takes exactly the arguments the handler
// takes, so a signal with more arguments can drive a handler with fewer.
template <typename Handler> class GuardedHandler {
public:
    GuardedHandler(Handler obsluha, ShowError ukazChybu)
        : obsluha_(std::move(obsluha)), ukazChybu_(std::move(ukazChybu)) {}

    template <typename... Arguments>
    requires std::invocable<const Handler&, Arguments...>
    void operator()(Arguments&&... argumenty) const {
        try {
            std::invoke(obsluha_, std::forward<Arguments>(argumenty)...);
        } catch (const std::exception& e) {
            ukazChybu_(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            ukazChybu_(QString());
        }
    }

private:
    Handler obsluha_;
    ShowError ukazChybu_;
};

// A user action: it runs only when the input gate of the sender's window
// (InputGate) would let input to the sender through, and the gate holds
// input for as long as it runs, so nothing the user does meanwhile starts
// work inside it. A button's click counts from its press: a press made while
// input was held (a screen reader's press lands a moment later) does nothing
// when its click comes. Without a gate the handler simply runs.
template <typename Handler> class GatedHandler {
public:
    GatedHandler(const QObject* odesilatel, Handler obsluha)
        : odesilatel_(odesilatel), obsluha_(std::move(obsluha)),
          stiskDrzen_(std::make_shared<bool>(false)) {}

    // Called on the button's press: whether that press came while input was held.
    void notePress() const {
        InputGate* brana = InputGate::governing(odesilatel_);
        *stiskDrzen_ = brana && brana->holds(odesilatel_);
    }

    template <typename... Arguments>
    requires std::invocable<const Handler&, Arguments...>
    void operator()(Arguments&&... argumenty) const {
        const bool stiskDrzen = std::exchange(*stiskDrzen_, false);
        InputGate* brana = InputGate::governing(odesilatel_);
        if (!brana) {
            std::invoke(obsluha_, std::forward<Arguments>(argumenty)...);
            return;
        }
        if (stiskDrzen || brana->holds(odesilatel_))
            return;
        const InputGate::Work prace(*brana);
        std::invoke(obsluha_, std::forward<Arguments>(argumenty)...);
    }

private:
    QPointer<const QObject> odesilatel_;
    Handler obsluha_;
    std::shared_ptr<bool> stiskDrzen_; // shared by the copies Qt keeps of the handler
};

// Runs the handler as a user action: gated, and inside the catch.
template <typename Handler>
void runAsUserAction(const QObject* zdroj, Handler obsluha, ShowError ukazChybu) {
    GuardedHandler(GatedHandler<Handler>(zdroj, std::move(obsluha)), std::move(ukazChybu))();
}

// A handler that reacts to a change the program may make itself as well as
// the user (a box filled, a selection set, text typed into a field), or that
// must work whatever the state ("Zrušit"): it runs in any state.
struct InAnyState {};
inline constexpr InAnyState kInAnyState{};

// Connects a user action of a control to its handler: gated by the control's
// window (GatedHandler) and inside the catch.
template <typename Signal, typename Handler>
QMetaObject::Connection
pripojObsluhu(const typename QtPrivate::FunctionPointer<Signal>::Object* odesilatel, Signal signal,
              const QObject* kontext, Handler obsluha, ShowError ukazChybu) {
    GatedHandler<Handler> hradlo(odesilatel, std::move(obsluha));
    if constexpr (std::is_base_of_v<QAbstractButton,
                                    typename QtPrivate::FunctionPointer<Signal>::Object>)
        QObject::connect(odesilatel, &QAbstractButton::pressed, kontext,
                         [hradlo] { hradlo.notePress(); });
    return QObject::connect(
        odesilatel, signal, kontext,
        GuardedHandler<GatedHandler<Handler>>(std::move(hradlo), std::move(ukazChybu)));
}

// Connects a handler that runs in any state, inside the catch.
template <typename Signal, typename Handler>
QMetaObject::Connection
pripojObsluhu(const typename QtPrivate::FunctionPointer<Signal>::Object* odesilatel, Signal signal,
              const QObject* kontext, InAnyState, Handler obsluha, ShowError ukazChybu) {
    return QObject::connect(odesilatel, signal, kontext,
                            GuardedHandler<Handler>(std::move(obsluha), std::move(ukazChybu)));
}
