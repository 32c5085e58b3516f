#pragma once

#include "app/hlavni.h"

// The one door through which a test sets up what the window otherwise only
// changes itself: a session as if a login had given it, a figure of an
// earlier data-limit fetch, a remembered password, the busy state alone.
struct MainWindowTestAccess {
    static RunState& stav(THlavniForm& w) { return w.Stav; }
    static AccountStore& ucty(THlavniForm& w) { return w.Ucty; }
    static void setReadiness(THlavniForm& w, THlavniForm::Pripravenost p) { w.setReadiness(p); }
    // Each owed by the account logged in unless it names its own.
    static void setDueDescriptions(THlavniForm& w, QList<journal::DueDescription> due) {
        journal::Snapshot stav = w.denik_.state();
        for (journal::DueDescription& d : due)
            if (d.account.isEmpty())
                d.account = w.Stav.Prezdivka;
        stav.due = std::move(due);
        w.denik_.restart(std::move(stav));
    }
};

namespace testing_support {
inline RunState& stav(THlavniForm& w) {
    return MainWindowTestAccess::stav(w);
}
inline AccountStore& ucty(THlavniForm& w) {
    return MainWindowTestAccess::ucty(w);
}
// Only the state, none of what locking the controls does.
inline void setReadiness(THlavniForm& w, THlavniForm::Pripravenost p) {
    MainWindowTestAccess::setReadiness(w, p);
}
// The descriptions an unclean end left due, as a restore leaves them.
inline void setDueDescriptions(THlavniForm& w, QList<journal::DueDescription> due) {
    MainWindowTestAccess::setDueDescriptions(w, std::move(due));
}
} // namespace testing_support
