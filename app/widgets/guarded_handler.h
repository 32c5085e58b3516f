#pragma once

#include "core/application_title.h"
#include "platform/ui/seams.h"

#include <QObject>
#include <QString>
#include <concepts>
#include <exception>
#include <functional>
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

template <typename Signal, typename Handler>
QMetaObject::Connection
pripojObsluhu(const typename QtPrivate::FunctionPointer<Signal>::Object* odesilatel, Signal signal,
              const QObject* kontext, Handler obsluha, ShowError ukazChybu) {
    return QObject::connect(odesilatel, signal, kontext,
                            GuardedHandler<Handler>(std::move(obsluha), std::move(ukazChybu)));
}
