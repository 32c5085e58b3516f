#pragma once

#include "platform/ui/seams.h"

#include <QDialog>

class ClickLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: asks for the nick and the password of an account, and
// whether to remember the password. The login itself shows it (Session).
class TPrihlaseniForm : public QDialog {
    Q_OBJECT
public:
    TPrihlaseniForm(QWidget* parent, platform::MessageBoxes& zpravy);

    QLabel* Info = nullptr;
    ClickLabel* InfoLink = nullptr; // "registraci": the service's registration page
    QLabel* InfoPokracovani = nullptr;
    QLabel* JmenoPopisek = nullptr;
    QLineEdit* Jmeno = nullptr;
    QLabel* HesloPopisek = nullptr;
    QLineEdit* Heslo = nullptr;
    QCheckBox* ZapamatovatHeslo = nullptr;
    QPushButton* TlacitkoOK = nullptr;
    QPushButton* TlacitkoCancel = nullptr;

    // Each showing starts with an empty password and the box unticked.
    void FormShow();

    // OK: refuses a nick or a password with characters that Windows-1250,
    // the service's code page, has no byte for; they would arrive changed.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    platform::MessageBoxes& zpravy_;
};
