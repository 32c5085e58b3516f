#pragma once

#include "core/run_state.h"
#include "service/session_access.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>

namespace testing_support {

// The session as the upload run sees it, scripted: by default the login
// holds and each fetch of the figures gives a limit far from reached, written
// into the RunState given. Each call goes to `udalosti` too: "prihlaseni",
// "limit", "odkaz N" (the page's kind). Given a list, it records there.
class ScriptedSessionAccess final : public SessionAccess {
    QStringList own_; // the log when the test gives none

public:
    explicit ScriptedSessionAccess(RunState& stav) : udalosti(own_), stav_(stav) {}
    ScriptedSessionAccess(RunState& stav, QStringList& log) : udalosti(log), stav_(stav) {}
    ScriptedSessionAccess(const ScriptedSessionAccess&) = delete;
    ScriptedSessionAccess& operator=(const ScriptedSessionAccess&) = delete;

    bool PrihlasUzivatele() override;
    bool NactiDatovyLimit() override;
    bool failureReported() const override { return oznameno; }
    void OtevriOdkaz(PageKind druh) override;

    // The answer of each login.
    std::function<bool()> prihlaseni = [] { return true; };
    // When set, fetches the figures instead of the scripted ones below.
    std::function<bool()> nacteniLimitu;
    // The figures (transferred, total) of each fetch; when empty, 0 of 100 MiB.
    QList<QPair<qint32, qint32>> limity;
    bool limitSeNacte = true;
    bool oznameno = false; // the failing call has shown its own message

    QStringList& udalosti;
    int prihlaseniVolano = 0;
    int limitVolano = 0;
    QList<PageKind> odkazy;

private:
    RunState& stav_;
};

} // namespace testing_support
