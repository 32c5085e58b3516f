#pragma once

#include "app/dialogs/nastaveni.h"
#include "app/dialogs/novealbum.h"
#include "app/dialogs/prihlaseni.h"
#include "app/widgets/click_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>

// Tests reach the controls of a window by the object names its design gives
// them, as a screen reader or a person would name them, never through the
// window's members.
namespace testing_support {

// The control of `window` with that name (a control of one of its dialogs is
// the dialog's, not the window's). A test that asks for a control the window
// does not have stops there and names it.
template <typename T = QWidget> T* control(const QWidget& window, const char* name) {
    T* found = nullptr;
    for (T* child : window.findChildren<T*>(QLatin1String(name))) {
        if (child->window() != &window)
            continue;
        if (found)
            qFatal("%s has two controls named %s", qPrintable(window.objectName()), name);
        found = child;
    }
    if (!found)
        qFatal("%s has no control %s of the kind asked for", qPrintable(window.objectName()), name);
    return found;
}

// The one dialog of this class that belongs to the window.
template <typename D> D& dialogOf(const QWidget& owner) {
    D* dialog = owner.findChild<D*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        qFatal("%s has no dialog %s", qPrintable(owner.objectName()),
               D::staticMetaObject.className());
    return *dialog;
}

// The login dialog's controls.
struct LoginDialogControls {
    explicit LoginDialogControls(const QWidget& d)
        : Info(control<QLabel>(d, "Info")), InfoLink(control<ClickLabel>(d, "InfoLink")),
          InfoPokracovani(control<QLabel>(d, "InfoPokracovani")),
          JmenoPopisek(control<QLabel>(d, "JmenoPopisek")), Jmeno(control<QLineEdit>(d, "Jmeno")),
          HesloPopisek(control<QLabel>(d, "HesloPopisek")), Heslo(control<QLineEdit>(d, "Heslo")),
          ZapamatovatHeslo(control<QCheckBox>(d, "ZapamatovatHeslo")),
          TlacitkoOK(control<QPushButton>(d, "TlacitkoOK")),
          TlacitkoCancel(control<QPushButton>(d, "TlacitkoCancel")) {}

    QLabel* Info;
    ClickLabel* InfoLink;
    QLabel* InfoPokracovani;
    QLabel* JmenoPopisek;
    QLineEdit* Jmeno;
    QLabel* HesloPopisek;
    QLineEdit* Heslo;
    QCheckBox* ZapamatovatHeslo;
    QPushButton* TlacitkoOK;
    QPushButton* TlacitkoCancel;
};

// The new-album dialog's controls.
struct NewAlbumDialogControls {
    explicit NewAlbumDialogControls(const QWidget& d)
        : NazevPopisek(control<QLabel>(d, "NazevPopisek")), Nazev(control<QLineEdit>(d, "Nazev")),
          PopisPopisek(control<QLabel>(d, "PopisPopisek")),
          Popis(control<QPlainTextEdit>(d, "Popis")),
          Prava(control<QGroupBox>(d, "Prava")), PravaVolby{control<QRadioButton>(d, "Prava0"),
                                                            control<QRadioButton>(d, "Prava1"),
                                                            control<QRadioButton>(d, "Prava2")},
          Prava1Heslo(control<QLineEdit>(d, "Prava1Heslo")),
          TlacitkoOK(control<QPushButton>(d, "TlacitkoOK")),
          TlacitkoCancel(control<QPushButton>(d, "TlacitkoCancel")) {}

    QLabel* NazevPopisek;
    QLineEdit* Nazev;
    QLabel* PopisPopisek;
    QPlainTextEdit* Popis;
    QGroupBox* Prava;
    std::array<QRadioButton*, 3> PravaVolby; // everybody, with the password, only me
    QLineEdit* Prava1Heslo;
    QPushButton* TlacitkoOK;
    QPushButton* TlacitkoCancel;
};

// The account dialog's controls.
struct AccountDialogControls {
    explicit AccountDialogControls(const QWidget& d)
        : NastaveniUzivateleVybranyPopisek(control<QLabel>(d, "NastaveniUzivateleVybranyPopisek")),
          NastaveniUzivateleVybrany(control<QComboBox>(d, "NastaveniUzivateleVybrany")),
          NastaveniUzivatelePridat(control<QPushButton>(d, "NastaveniUzivatelePridat")),
          NastaveniUzivateleUbrat(control<QPushButton>(d, "NastaveniUzivateleUbrat")),
          NastaveniNext(control<QPushButton>(d, "NastaveniNext")) {}

    QLabel* NastaveniUzivateleVybranyPopisek;
    QComboBox* NastaveniUzivateleVybrany;
    QPushButton* NastaveniUzivatelePridat;
    QPushButton* NastaveniUzivateleUbrat;
    QPushButton* NastaveniNext;
};

// The controls of a dialog, found afresh at each call: `ui(dialog).Jmeno`.
inline LoginDialogControls ui(const TPrihlaseniForm& d) {
    return LoginDialogControls(d);
}
inline NewAlbumDialogControls ui(const TNoveAlbumForm& d) {
    return NewAlbumDialogControls(d);
}
inline AccountDialogControls ui(const TNastaveniForm& d) {
    return AccountDialogControls(d);
}

} // namespace testing_support
