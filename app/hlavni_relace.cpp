// The session as the main window shows it: the login and the data limit run
// in Session (service/); here are the dialog they ask and the header and
// footer labels they change, and the handlers that start them.
#include "app/dialogs/nastaveni.h"
#include "app/dialogs/prihlaseni.h"
#include "app/hlavni.h"
#include "app/widgets/click_label.h"
#include "app/widgets/design.h"
#include "service/busy_frame.h"
#include "service/session.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int kMezeraZaLimitem = 8; // "Zvýšit limit?" stands this far after the figures
// The footer's texts end this far before the window's right edge, as the
// status line does (16 + 973 of 1000).
constexpr int kOkrajPaticky = 11;

void nastavVzhledLimitu(ClickLabel* label, const QColor& barva, bool odkaz) {
    design::setTextColour(label, barva);
    QFont pismo = label->font();
    pismo.setBold(odkaz);
    pismo.setUnderline(odkaz);
    pismo.setItalic(false);
    label->setFont(pismo);
    label->setFocusPolicy(odkaz ? Qt::StrongFocus : Qt::NoFocus);
    if (odkaz) {
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(QStringLiteral("Znovunačíst informace o datovém limitu."));
    } else {
        label->unsetCursor();
        label->setToolTip(QString());
    }
}

} // namespace

bool THlavniForm::PrihlasUzivatele() {
    return relace_->PrihlasUzivatele();
}

bool THlavniForm::NactiDatovyLimit() {
    return relace_->NactiDatovyLimit();
}

bool THlavniForm::selhaniRelaceOznameno() const {
    return relace_->failureReported();
}

// --- What the session asks of the windows ------------------------------------

std::optional<SessionWindow::LoginAnswer> THlavniForm::askForLogin(const QString& nick,
                                                                   bool nickFixed) {
    if (!PrihlaseniForm)
        return std::nullopt;
    return PrihlaseniForm->ask(nick, nickFixed);
}

void THlavniForm::showLoggedOut() {
    InfoPrihlaseniNe->show();
    InfoPrihlaseniAnoTitulek->hide();
    InfoPrihlaseniAnoHodnota->hide();
    LinkDatovyLimit->hide();
}

void THlavniForm::showLoggedIn(const QString& nick, const QString& publicPage) {
    design::setAutoSizedText(HotovoTextyLink1, publicPage);
    FormResize();
    InfoPrihlaseniAnoHodnota->setText(nick);
    InfoPrihlaseniAnoTitulek->show();
    InfoPrihlaseniAnoHodnota->show();
    InfoPrihlaseniNe->hide();
}

// "Zvýšit limit?" shows whole whatever the figures and the window's width:
// where the line does not fit the footer, the figures' text gives way. The
// figures stand at its end, so it is shortened from its start; the reload
// link's text says at its start what happened, so that one from its end. A
// shortened figures' text has the whole of it as its tip.
void THlavniForm::umistiOdkazLimitu() {
    InfoDatovyLimit->adjustSize();
    const int odkaz = LinkDatovyLimit->isHidden() ? 0 : kMezeraZaLimitem + LinkDatovyLimit->width();
    const int volno = Paticka->width() - kOkrajPaticky - InfoDatovyLimit->x() - odkaz;
    if (InfoDatovyLimit->width() > volno)
        InfoDatovyLimit->resize(std::max(volno, 0), InfoDatovyLimit->height());
    if (!limitJeOdkaz_)
        InfoDatovyLimit->setToolTip(InfoDatovyLimit->isShortened() ? InfoDatovyLimit->text()
                                                                   : QString());
    LinkDatovyLimit->move(InfoDatovyLimit->x() + InfoDatovyLimit->width() + kMezeraZaLimitem,
                          LinkDatovyLimit->y());
}

void THlavniForm::showDataLimitFigures(const QString& caption, bool limitReached) {
    nastavVzhledLimitu(InfoDatovyLimit, design::grey(), false);
    limitJeOdkaz_ = false;
    InfoDatovyLimit->setElideMode(Qt::ElideLeft);
    design::setAutoSizedText(InfoDatovyLimit, caption);
    design::setTextColour(LinkDatovyLimit, limitReached ? design::errorRed() : design::linkBlue());
    LinkDatovyLimit->show();
    umistiOdkazLimitu();
    InfoDatovyLimit->show();
}

void THlavniForm::showDataLimitReloadLink(const QString& text) {
    nastavVzhledLimitu(InfoDatovyLimit, design::errorRed(), true);
    limitJeOdkaz_ = true;
    InfoDatovyLimit->setElideMode(Qt::ElideRight);
    design::setAutoSizedText(InfoDatovyLimit, text);
    // "Zvýšit limit?" keeps its look but moves after the longer text.
    umistiOdkazLimitu();
    InfoDatovyLimit->show();
}

void THlavniForm::hideDataLimit() {
    InfoDatovyLimit->hide();
}

// --- Handlers ------------------------------------------------------------------

void THlavniForm::InfoDatovyLimitClick() {
    const BusyState zaneprazdneno(*this); // a refused fetch may check and log in again
    NactiDatovyLimit();
}

void THlavniForm::VyberFotekTlacitkoNastaveniClick() {
    if (!krokZobrazen(KrokVyberFotek) || !NastaveniForm)
        return;
    // Closing the dialog logs in with the account then chosen: the list, its
    // journal and the marks of what was sent before are that account's now.
    seams_.dialogs.exec(*NastaveniForm);
    sledujUcet();
    VyberFotekSeznam->setFocus();
}

void THlavniForm::pripojUdalostiRelace() {
    pripoj(Hlavicka1, &ClickLabel::clicked, &THlavniForm::Hlavicka1Click);
    pripoj(LinkDatovyLimit, &ClickLabel::clicked, &THlavniForm::LinkDatovyLimitClick);
    pripoj(InfoDatovyLimit, &ClickLabel::clicked, &THlavniForm::InfoDatovyLimitClick);
    pripoj(VyberFotekTlacitkoNastaveni, &QPushButton::clicked,
           &THlavniForm::VyberFotekTlacitkoNastaveniClick);
}
