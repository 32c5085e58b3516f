/*
 * Gives tests typed pointers to a window's or dialog's controls by object name, stopping the test
 * process with qFatal when a name is missing, duplicated or of another class. control and dialogOf
 * search the widget tree directly, and the dialog structs call control once per field;
 * MainWindowControls instead collects the window's named widgets into a hash in one walk and picks
 * each field from it. ui builds the struct for the widget's class anew at each call, and tabChain
 * follows the focus chain for tests of Tab order.
 */
#pragma once

#include "app/dialogs/nastaveni.h"
#include "app/dialogs/novealbum.h"
#include "app/dialogs/prihlaseni.h"
#include "app/hlavni.h"
#include "app/widgets/click_label.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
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
    // findChildren searches the whole tree by both name and class, so a widget with the name but
    // another class is no match and ends in the no-control message.
    T* found = nullptr;
    for (T* child : window.findChildren<T*>(QLatin1String(name))) {
        // Widgets inside a child dialog report the dialog as their window and are skipped; window
        // must itself be top-level, or every child's window() differs from it and nothing is
        // found.
        if (child->window() != &window)
            continue;
        // A second match is fatal rather than first-wins; qFatal ends the process, so found is
        // never null when returned.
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
    // Only direct children of owner are searched, with no name filter, so a D parented deeper down
    // is not found and stops the test.
    D* dialog = owner.findChild<D*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        qFatal("%s has no dialog %s", qPrintable(owner.objectName()),
               D::staticMetaObject.className());
    return *dialog;
}

// The login dialog's controls.
struct LoginDialogControls {
    // Each control call stops the test on a missing or duplicated name, so a constructed struct
    // holds only non-null pointers; the search is limited to widgets whose window is d, so
    // controls of any dialog d itself owns are not taken.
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
    // The radio buttons are looked up as Prava0, Prava1 and Prava2 and stored in that order, so
    // PravaVolby[i] is the button whose name ends in i.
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
    // Members are initialized in declaration order, so on a dialog lacking several of these five
    // names the test stops at the first missing one in field order.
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

// The main window's designed controls, found by their object names in one
// pass over the window (the controls of its dialogs are the dialogs').
struct MainWindowControls {
    // Delegates to the private constructor with the name table built once by byName, so the 55
    // fields share a single walk of the window's tree instead of one findChildren each.
    explicit MainWindowControls(const THlavniForm& w) : MainWindowControls(w, byName(w)) {}

    // The struct owns none of these widgets; the window's tree does, so the pointers dangle once
    // the window destroys them.
    QWidget* Hlavicka;
    ClickLabel* Hlavicka1;
    QLabel* Hlavicka2;
    QLabel* Hlavicka3;
    QLabel* Hlavicka4;
    QLabel* InfoPrihlaseniNe;
    QLabel* InfoPrihlaseniAnoTitulek;
    QLabel* InfoPrihlaseniAnoHodnota;
    QWidget* Paticka;
    QLabel* Paticka1;
    ClickLabel* InfoDatovyLimit;
    ClickLabel* LinkDatovyLimit;
    QLabel* Info;
    QWidget* KrokVyberFotek;
    QWidget* KrokPopsaniFotek;
    QWidget* KrokUploadFotek;
    QWidget* KrokHotovo;
    QWidget* VyberFotekTlacitkaHorni;
    QPushButton* VyberFotekTlacitkoPridat;
    QPushButton* VyberFotekTlacitkoOdebrat;
    QPushButton* VyberFotekTlacitkoVlevo;
    QPushButton* VyberFotekTlacitkoVpravo;
    QPushButton* VyberFotekTlacitkoNastaveni;
    QWidget* VyberFotekTlacitkaSpodni;
    QPushButton* VyberFotekTlacitkoNext;
    QListWidget* VyberFotekSeznam;
    QFrame* VyberFotekSeznamInfo;
    QLabel* VyberFotekSeznamInfo1;
    QLabel* VyberFotekSeznamInfo2;
    QLabel* PopsaniFotekAlbumPopisek;
    QComboBox* PopsaniFotekAlbum;
    QPushButton* PopsaniFotekAlbumPridat;
    ClickLabel* PopsaniFotekAlbumLink;
    QLabel* PopsaniFotekTagyPopisek1;
    QLabel* PopsaniFotekTagyPopisek2;
    QLineEdit* PopsaniFotekTagy;
    QLabel* PopsaniFotekKategoriePopisek;
    QComboBox* PopsaniFotekKategorie;
    ClickLabel* PopsaniFotekKategorieLink;
    QPushButton* PopsaniFotekTlacitkoBack;
    QPushButton* PopsaniFotekTlacitkoNext;
    QFrame* UploadFotekNahledRamecek;
    QLabel* UploadFotekNahled;
    QLabel* UploadFotekPopisek;
    QProgressBar* UploadFotekPrubehJedna;
    QProgressBar* UploadFotekPrubehCelkem;
    QLabel* UploadFotekInfoZrusit;
    QPushButton* UploadFotekTlacitkoZrusit;
    QFrame* HotovoTexty;
    QLabel* HotovoTextyTitulek;
    QLabel* HotovoTextyUvod;
    ClickLabel* HotovoTextyLink1;
    QPushButton* HotovoTlacitkoProhlednout;
    QPushButton* HotovoTlacitkoPoslatOdkaz;
    QPushButton* HotovoTlacitkoZnovu;

private:
    // Each pick stops the test on a missing, duplicated or mistyped name, so a constructed struct
    // never holds a null field.
    MainWindowControls(const THlavniForm& w, const QHash<QString, QWidget*>& found)
        : Hlavicka(pick<QWidget>(w, found, "Hlavicka")),
          Hlavicka1(pick<ClickLabel>(w, found, "Hlavicka1")),
          Hlavicka2(pick<QLabel>(w, found, "Hlavicka2")),
          Hlavicka3(pick<QLabel>(w, found, "Hlavicka3")),
          Hlavicka4(pick<QLabel>(w, found, "Hlavicka4")),
          InfoPrihlaseniNe(pick<QLabel>(w, found, "InfoPrihlaseniNe")),
          InfoPrihlaseniAnoTitulek(pick<QLabel>(w, found, "InfoPrihlaseniAnoTitulek")),
          InfoPrihlaseniAnoHodnota(pick<QLabel>(w, found, "InfoPrihlaseniAnoHodnota")),
          Paticka(pick<QWidget>(w, found, "Paticka")), Paticka1(pick<QLabel>(w, found, "Paticka1")),
          InfoDatovyLimit(pick<ClickLabel>(w, found, "InfoDatovyLimit")),
          LinkDatovyLimit(pick<ClickLabel>(w, found, "LinkDatovyLimit")),
          Info(pick<QLabel>(w, found, "Info")),
          KrokVyberFotek(pick<QWidget>(w, found, "KrokVyberFotek")),
          KrokPopsaniFotek(pick<QWidget>(w, found, "KrokPopsaniFotek")),
          KrokUploadFotek(pick<QWidget>(w, found, "KrokUploadFotek")),
          KrokHotovo(pick<QWidget>(w, found, "KrokHotovo")),
          VyberFotekTlacitkaHorni(pick<QWidget>(w, found, "VyberFotekTlacitkaHorni")),
          VyberFotekTlacitkoPridat(pick<QPushButton>(w, found, "VyberFotekTlacitkoPridat")),
          VyberFotekTlacitkoOdebrat(pick<QPushButton>(w, found, "VyberFotekTlacitkoOdebrat")),
          VyberFotekTlacitkoVlevo(pick<QPushButton>(w, found, "VyberFotekTlacitkoVlevo")),
          VyberFotekTlacitkoVpravo(pick<QPushButton>(w, found, "VyberFotekTlacitkoVpravo")),
          VyberFotekTlacitkoNastaveni(pick<QPushButton>(w, found, "VyberFotekTlacitkoNastaveni")),
          VyberFotekTlacitkaSpodni(pick<QWidget>(w, found, "VyberFotekTlacitkaSpodni")),
          VyberFotekTlacitkoNext(pick<QPushButton>(w, found, "VyberFotekTlacitkoNext")),
          VyberFotekSeznam(pick<QListWidget>(w, found, "VyberFotekSeznam")),
          VyberFotekSeznamInfo(pick<QFrame>(w, found, "VyberFotekSeznamInfo")),
          VyberFotekSeznamInfo1(pick<QLabel>(w, found, "VyberFotekSeznamInfo1")),
          VyberFotekSeznamInfo2(pick<QLabel>(w, found, "VyberFotekSeznamInfo2")),
          PopsaniFotekAlbumPopisek(pick<QLabel>(w, found, "PopsaniFotekAlbumPopisek")),
          PopsaniFotekAlbum(pick<QComboBox>(w, found, "PopsaniFotekAlbum")),
          PopsaniFotekAlbumPridat(pick<QPushButton>(w, found, "PopsaniFotekAlbumPridat")),
          PopsaniFotekAlbumLink(pick<ClickLabel>(w, found, "PopsaniFotekAlbumLink")),
          PopsaniFotekTagyPopisek1(pick<QLabel>(w, found, "PopsaniFotekTagyPopisek1")),
          PopsaniFotekTagyPopisek2(pick<QLabel>(w, found, "PopsaniFotekTagyPopisek2")),
          PopsaniFotekTagy(pick<QLineEdit>(w, found, "PopsaniFotekTagy")),
          PopsaniFotekKategoriePopisek(pick<QLabel>(w, found, "PopsaniFotekKategoriePopisek")),
          PopsaniFotekKategorie(pick<QComboBox>(w, found, "PopsaniFotekKategorie")),
          PopsaniFotekKategorieLink(pick<ClickLabel>(w, found, "PopsaniFotekKategorieLink")),
          PopsaniFotekTlacitkoBack(pick<QPushButton>(w, found, "PopsaniFotekTlacitkoBack")),
          PopsaniFotekTlacitkoNext(pick<QPushButton>(w, found, "PopsaniFotekTlacitkoNext")),
          UploadFotekNahledRamecek(pick<QFrame>(w, found, "UploadFotekNahledRamecek")),
          UploadFotekNahled(pick<QLabel>(w, found, "UploadFotekNahled")),
          UploadFotekPopisek(pick<QLabel>(w, found, "UploadFotekPopisek")),
          UploadFotekPrubehJedna(pick<QProgressBar>(w, found, "UploadFotekPrubehJedna")),
          UploadFotekPrubehCelkem(pick<QProgressBar>(w, found, "UploadFotekPrubehCelkem")),
          UploadFotekInfoZrusit(pick<QLabel>(w, found, "UploadFotekInfoZrusit")),
          UploadFotekTlacitkoZrusit(pick<QPushButton>(w, found, "UploadFotekTlacitkoZrusit")),
          HotovoTexty(pick<QFrame>(w, found, "HotovoTexty")),
          HotovoTextyTitulek(pick<QLabel>(w, found, "HotovoTextyTitulek")),
          HotovoTextyUvod(pick<QLabel>(w, found, "HotovoTextyUvod")),
          HotovoTextyLink1(pick<ClickLabel>(w, found, "HotovoTextyLink1")),
          HotovoTlacitkoProhlednout(pick<QPushButton>(w, found, "HotovoTlacitkoProhlednout")),
          HotovoTlacitkoPoslatOdkaz(pick<QPushButton>(w, found, "HotovoTlacitkoPoslatOdkaz")),
          HotovoTlacitkoZnovu(pick<QPushButton>(w, found, "HotovoTlacitkoZnovu")) {}

    // Keeps only named widgets whose top-level window is this one, so the controls of its dialogs
    // never enter the table or clash with the window's names.
    static QHash<QString, QWidget*> byName(const QWidget& window) {
        QHash<QString, QWidget*> found;
        // A third widget of a duplicated name finds the key present and inserts nullptr again, so
        // once duplicated a name stays empty however often it recurs.
        for (QWidget* child : window.findChildren<QWidget*>()) {
            if (child->window() != &window || child->objectName().isEmpty())
                continue;
            // Qt's own parts share names; a name found twice maps to nothing.
            found.insert(child->objectName(),
                         found.contains(child->objectName()) ? nullptr : child);
        }
        return found;
    }
    template <typename T>
    static T* pick(const QWidget& window, const QHash<QString, QWidget*>& found, const char* name) {
        // A present key with a null value is the duplicate marker left by byName, told apart from
        // an absent key, which value() would also return as null.
        if (found.contains(QLatin1String(name)) && !found.value(QLatin1String(name)))
            qFatal("%s has two controls named %s", qPrintable(window.objectName()), name);
        // qobject_cast yields null both for an absent name and for a widget of another class, so
        // both end in the same message; a subclass of T passes.
        T* control = qobject_cast<T*>(found.value(QLatin1String(name)));
        if (!control)
            qFatal("%s has no control %s of the kind asked for", qPrintable(window.objectName()),
                   name);
        return control;
    }
};

// The controls of a window or a dialog, found afresh at each call: `ui(dialog).Jmeno`.
inline LoginDialogControls ui(const TPrihlaseniForm& d) {
    // Overloads chosen by the widget's static type; each returns its struct by value from a fresh
    // search, so pointers taken from it reflect the widget tree at the time of the call.
    return LoginDialogControls(d);
}
inline NewAlbumDialogControls ui(const TNoveAlbumForm& d) {
    return NewAlbumDialogControls(d);
}
inline AccountDialogControls ui(const TNastaveniForm& d) {
    return AccountDialogControls(d);
}
inline MainWindowControls ui(const THlavniForm& w) {
    return MainWindowControls(w);
}

// The controls that Tab visits, from `first` on, at most `count` of them.
inline QList<QWidget*> tabChain(QWidget* first, int count) {
    // first is always included even if it takes no Tab focus, so count of one or less returns only
    // first. The walk stops after count entries or when the chain comes round to first, keeping
    // only widgets whose policy includes TabFocus; visibility and enabled state are not checked.
    // Example: count 3 and a chain first, label without focus, edit, button give first, edit,
    // button.
    QList<QWidget*> chain{first};
    for (QWidget* w = first->nextInFocusChain(); chain.size() < count && w != first;
         w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            chain.append(w);
    }
    return chain;
}

} // namespace testing_support
