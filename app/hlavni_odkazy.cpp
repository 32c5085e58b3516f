// The service's web pages, opened in the user's browser.
#include "app/hlavni.h"
#include "service/busy_frame.h"
#include "service/service_pages.h"
#include "service/service_texts.h"

QString THlavniForm::OdkazSluzby(int druh, bool bezObnovy) {
    // A page that acts for the user needs a session that still works.
    if (!Stav.Sessid.isEmpty() && !bezObnovy)
        PrihlasUzivatele(-1);
    return serviceAddress(druh, {Servery, Stav.Sessid, Stav.Prezdivka, vybraneIdAlba()});
}

void THlavniForm::OtevriOdkaz(int druh) {
    // The refresh of the session pumps events: a second click on a link must
    // find the window busy, not start a check of its own.
    const BusyState zaneprazdneno(*this);
    const QString adresa = OdkazSluzby(druh, false);
    // The session check was cut short because the program is ending.
    if (seams_.application.quitRequested())
        return;
    if (adresa.isEmpty()) {
        zobrazChybu(QStringLiteral("Tento odkaz není definován."));
        return;
    }
    if (!seams_.browser.open(adresa))
        zobrazChybu(pageNotOpenedText(adresa));
}

void THlavniForm::Hlavicka1Click() {
    OtevriOdkaz(0);
}

void THlavniForm::LinkDatovyLimitClick() {
    OtevriOdkaz(1);
}
