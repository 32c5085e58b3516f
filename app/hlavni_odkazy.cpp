// The service's web pages, opened in the user's browser by the session.
#include "app/hlavni.h"
#include "service/session.h"

void THlavniForm::OtevriOdkaz(PageKind druh) {
    relace_->OtevriOdkaz(druh);
}

void THlavniForm::Hlavicka1Click() {
    OtevriOdkaz(PageKind::Home);
}

void THlavniForm::LinkDatovyLimitClick() {
    OtevriOdkaz(PageKind::RaiseLimit);
}
