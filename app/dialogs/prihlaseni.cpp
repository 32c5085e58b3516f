/*
 * Builds the modal login dialog and lays its first sentence over three labels, so that the link
 * follows the wrapped text. It refuses an OK whose nick or password has characters outside
 * Windows-1250. ask() sets the nick and its read-only state before exec, so FormShow, which runs
 * on every show, can focus the password when the nick is fixed and the nick otherwise. The answer
 * is read from the fields only after acceptance, and clicking the link emits registrationRequested
 * without closing the dialog.
 */
#include "app/dialogs/prihlaseni.h"

#include "app/widgets/click_label.h"
#include "app/widgets/design.h"
#include "app/widgets/dialog_frame.h"
#include "app/widgets/guarded_handler.h"
#include "core/windows1250.h"
#include "service/service_texts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextLayout>
#include <cmath>

namespace {

QLabel* popisek(QWidget* rodic, const char* jmeno, const QString& text, int x, int y) {
    auto* label = new QLabel(text, rodic);
    design::name(label, jmeno);
    design::place(label, x, y);
    return label;
}

// Every line edit of the dialog gets the same 233 by 21 size.
QLineEdit* pole(QWidget* rodic, const char* jmeno, int x, int y) {
    auto* edit = new QLineEdit(rodic);
    design::name(edit, jmeno);
    design::place(edit, x, y, 233, 21);
    return edit;
}

// The sentence "… získanou při registraci na Snimora" is three labels: the
// link and the rest follow the last line of the wrapped text, and go on a
// new line when they do not fit, whatever the font makes of the widths.
void navazNaText(QLabel* text, std::initializer_list<QLabel*> dalsi, int pravyOkraj) {
    // Lays the label's text out again with its own font and width, to learn where its last line
    // ends.
    QTextLayout sazba(text->text(), text->font());
    sazba.beginLayout();
    qreal y = 0;
    QTextLine posledni;
    // Each line takes the label's full width and sits below the one before, so posledni ends as
    // the last line, with its y.
    for (QTextLine radek = sazba.createLine(); radek.isValid(); radek = sazba.createLine()) {
        radek.setLineWidth(text->width());
        radek.setPosition(QPointF(0, y));
        y += radek.height();
        posledni = radek;
    }
    sazba.endLayout();
    // One space's width separates the pieces, as in running text.
    const int mezera = text->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    const int vyskaRadku = text->fontMetrics().lineSpacing();
    int x = text->x() + int(std::ceil(posledni.naturalTextWidth())) + mezera;
    int horni = text->y() + int(posledni.y());
    for (QLabel* label : dalsi) {
        label->adjustSize();
        // A piece that would pass the right edge starts a new line at the label's left edge, one
        // line spacing lower, and the next piece follows it there.
        if (x + label->width() > pravyOkraj) {
            x = text->x();
            horni += vyskaRadku;
        }
        label->move(x, horni);
        x += label->width() + mezera;
    }
}

} // namespace

TPrihlaseniForm::TPrihlaseniForm(QWidget* parent, platform::Seams seams)
    : QDialog(parent), seams_(seams) {
    nastavDialog(this, "PrihlaseniForm", QStringLiteral("Přihlášení do služby Snimora"),
                 QSize(249, 195));

    Info = new QLabel(
        QStringLiteral("Před nahráváním fotek je potřeba se přihlásit pod přezdívkou získanou při"),
        this);
    design::name(Info, "Info");
    Info->setWordWrap(true);
    Info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    design::place(Info, 8, 8, 237, 33);

    InfoLink = new ClickLabel(QStringLiteral("registraci"), this);
    design::name(InfoLink, "InfoLink");
    design::setTextColour(InfoLink, design::linkBlue());
    design::setFontStyle(InfoLink, false, true);
    InfoLink->setCursor(Qt::PointingHandCursor);
    InfoLink->setToolTip(
        QStringLiteral("Pokud nemáte konto na Snimora, klikněte a můžete si ho zaregistrovat"));
    // This position and the next label's are only a starting point; navazNaText moves both after
    // measuring.
    design::place(InfoLink, 127, 21, 42, 13);

    InfoPokracovani = new QLabel(QStringLiteral("na Snimora"), this);
    design::name(InfoPokracovani, "InfoPokracovani");
    design::place(InfoPokracovani, 173, 21, 70, 13);
    // 245 is Info's right edge: 8 plus its width of 237.
    navazNaText(Info, {InfoLink, InfoPokracovani}, 245);

    JmenoPopisek = popisek(this, "JmenoPopisek", QStringLiteral("Přezdívka"), 8, 48);
    Jmeno = pole(this, "Jmeno", 8, 64);
    // ask() changes this on each call.
    Jmeno->setReadOnly(true);
    JmenoPopisek->setBuddy(Jmeno);
    HesloPopisek = popisek(this, "HesloPopisek", QStringLiteral("Heslo"), 8, 88);
    Heslo = pole(this, "Heslo", 8, 104);
    Heslo->setEchoMode(QLineEdit::Password);
    HesloPopisek->setBuddy(Heslo);

    ZapamatovatHeslo = new QCheckBox(QStringLiteral("Zapamatovat si heslo"), this);
    design::name(ZapamatovatHeslo, "ZapamatovatHeslo");
    design::place(ZapamatovatHeslo, 8, 136, 217, 17);

    TlacitkoOK = new QPushButton(QStringLiteral("OK"), this);
    design::name(TlacitkoOK, "TlacitkoOK");
    TlacitkoOK->setDefault(true);
    design::place(TlacitkoOK, 86, 163, 75, 25);
    TlacitkoCancel = new QPushButton(QStringLiteral("Zrušit"), this);
    design::name(TlacitkoCancel, "TlacitkoCancel");
    design::place(TlacitkoCancel, 166, 163, 75, 25);

    setTabOrder(InfoLink, Jmeno);
    setTabOrder(Jmeno, Heslo);
    setTabOrder(Heslo, ZapamatovatHeslo);
    setTabOrder(ZapamatovatHeslo, TlacitkoOK);
    setTabOrder(TlacitkoOK, TlacitkoCancel);

    const ShowError ukazChybu = [this](const QString& chyba) {
        showEscapedError(seams_.messages, chyba);
    };
    pripojObsluhu(
        InfoLink, &ClickLabel::clicked, this, [this] { emit registrationRequested(); }, ukazChybu);
    pripojObsluhu(
        TlacitkoOK, &QPushButton::clicked, this, [this] { accept(); }, ukazChybu);
    pripojObsluhu(
        TlacitkoCancel, &QPushButton::clicked, this, [this] { reject(); }, ukazChybu);
}

std::optional<SessionWindow::LoginAnswer> TPrihlaseniForm::ask(const QString& nick,
                                                               bool nickFixed) {
    // Set before exec so that FormShow, run from the show event, sees the read-only state when it
    // chooses the focus.
    Jmeno->setReadOnly(nickFixed);
    Jmeno->setText(nick);
    if (seams_.dialogs.exec(*this) != QDialog::Accepted)
        return std::nullopt;
    // The password stays in its edit until the next show clears it.
    return SessionWindow::LoginAnswer{Jmeno->text(), Heslo->text(), ZapamatovatHeslo->isChecked()};
}

void TPrihlaseniForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Unlike the new-album dialog, every show event resets the fields, spontaneous ones included.
    FormShow();
}

void TPrihlaseniForm::FormShow() {
    raise();
    Heslo->clear();
    ZapamatovatHeslo->setChecked(false);
    if (Jmeno->isReadOnly())
        Heslo->setFocus();
    else
        Jmeno->setFocus();
}

void TPrihlaseniForm::accept() {
    QLineEdit* spatne = nullptr;
    QString text;
    // The nick is checked before the password, so only the first bad field is reported and
    // focused.
    if (!fitsWindows1250(Jmeno->text())) {
        spatne = Jmeno;
        text = QStringLiteral("Přezdívka obsahuje znaky, které služba Snimora nezná. "
                              "Zadejte ji tak, jak jste ji zvolili při registraci.");
    } else if (!fitsWindows1250(Heslo->text())) {
        spatne = Heslo;
        text = QStringLiteral("Heslo obsahuje znaky, které službě Snimora nelze poslat. "
                              "Zadejte ho tak, jak jste ho zvolili při registraci.");
    }
    if (spatne) {
        seams_.messages.show(
            {text, kErrorCaption, platform::MessageIcon::None, platform::MessageButtons::Ok});
        spatne->setFocus();
        // Returning without QDialog::accept keeps the dialog open for a correction.
        return;
    }
    QDialog::accept();
}
