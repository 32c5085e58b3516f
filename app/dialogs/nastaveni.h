#pragma once

#include "accounts/account_choice.h"
#include "accounts/account_login.h"
#include "core/main_window_environment.h"
#include "platform/ui/seams.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// The account dialog: shows the session's account choice and changes it
// (adds an account by logging in under a new nick, removes one, chooses the
// one the photos go to). Whenever it closes, it logs in with the chosen
// account while its owner stays busy.
class TNastaveniForm : public QDialog {
    Q_OBJECT
public:
    // What the dialog needs of the window that owns it.
    struct Owner {
        QWidget* window;             // centres the dialog, goes with it
        MainWindowEnvironment& busy; // busy while the closing logs in
        AccountLogin& login;         // adding an account, the closing's login
        AccountChoice& accounts;     // the stored accounts and the one chosen
        platform::Seams seams;       // the question on closing, the end of the program
    };

    explicit TNastaveniForm(const Owner& vlastnik);

    // The chosen entry of the list (= slot of the store); -1 when none is.
    int vybranyUcet() const { return seznam_.chosen(); }

    void FormActivate();
    // May the dialog close? With no account only if the user chooses to quit.
    bool FormCloseQuery();
    void FormClose();

    // Every way of closing (the button, Esc, the title bar) asks FormCloseQuery.
    void done(int vysledek) override;

protected:
    bool event(QEvent* udalost) override;
    void showEvent(QShowEvent* udalost) override;

private:
    QLabel* NastaveniUzivateleVybranyPopisek = nullptr;
    QComboBox* NastaveniUzivateleVybrany = nullptr;
    QPushButton* NastaveniUzivatelePridat = nullptr;
    QPushButton* NastaveniUzivateleUbrat = nullptr;
    QPushButton* NastaveniNext = nullptr;

    void NastaveniUzivateleVybranySelect(int index);
    void NastaveniUzivatelePridatClick();
    void NastaveniUzivateleUbratClick();
    void ukazSeznam(); // the list and the buttons as the choice now stands

    MainWindowEnvironment& okno_;
    AccountLogin& prihlaseni_;
    platform::Seams seams_;
    AccountChoice& seznam_;
    bool cekaNaAktivaci_ = false; // the first activation of a showing is still to come
};
