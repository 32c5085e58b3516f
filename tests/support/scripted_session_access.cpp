/*
 * Logs and counts each call, then answers from the script; a successful fetch writes its figures
 * into the RunState given.
 */
#include "tests/support/scripted_session_access.h"

namespace testing_support {

bool ScriptedSessionAccess::PrihlasUzivatele() {
    ++prihlaseniVolano;
    udalosti.append(QStringLiteral("prihlaseni"));
    return prihlaseni();
}

bool ScriptedSessionAccess::NactiDatovyLimit() {
    ++limitVolano;
    udalosti.append(QStringLiteral("limit"));
    // nacteniLimitu, when set, overrides both limitSeNacte and limity.
    if (nacteniLimitu)
        return nacteniLimitu();
    if (!limitSeNacte)
        return false;
    const QPair<qint32, qint32> figures =
        limity.isEmpty() ? QPair<qint32, qint32>(0, 100 << 20) : limity.takeFirst();
    stav_.DatovyLimitPreneseno = figures.first;
    stav_.DatovyLimitCelkem = figures.second;
    return true;
}

void ScriptedSessionAccess::OtevriOdkaz(PageKind druh) {
    odkazy.append(druh);
    udalosti.append(QStringLiteral("odkaz %1").arg(int(druh)));
}

} // namespace testing_support
