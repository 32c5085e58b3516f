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
using UkazChybu = std::function<void(const QString& chyba)>;

// How every window shows such an error: its text in a box with the program's
// title and an OK button.
inline void showEscapedError(platform::MessageBoxes& zpravy, const QString& chyba) {
    zpravy.show(
        {chyba, kApplicationTitle, platform::MessageIcon::None, platform::MessageButtons::Ok});
}

// A handler wrapped in the catch. It takes exactly the arguments the handler
// takes, so a signal with more arguments can drive a handler with fewer.
template <typename Obsluha> class ChranenaObsluha {
public:
    ChranenaObsluha(Obsluha obsluha, UkazChybu ukazChybu)
        : obsluha_(std::move(obsluha)), ukazChybu_(std::move(ukazChybu)) {}

    template <typename... Argumenty>
    requires std::invocable<const Obsluha&, Argumenty...>
    void operator()(Argumenty&&... argumenty) const {
        try {
            std::invoke(obsluha_, std::forward<Argumenty>(argumenty)...);
        } catch (const std::exception& e) {
            ukazChybu_(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            ukazChybu_(QString());
        }
    }

private:
    Obsluha obsluha_;
    UkazChybu ukazChybu_;
};

template <typename Signal, typename Obsluha>
QMetaObject::Connection
pripojObsluhu(const typename QtPrivate::FunctionPointer<Signal>::Object* odesilatel, Signal signal,
              const QObject* kontext, Obsluha obsluha, UkazChybu ukazChybu) {
    return QObject::connect(odesilatel, signal, kontext,
                            ChranenaObsluha<Obsluha>(std::move(obsluha), std::move(ukazChybu)));
}
