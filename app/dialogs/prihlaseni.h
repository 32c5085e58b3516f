#pragma once

#include "platform/ui/seams.h"
#include "service/session_window.h"

#include <QDialog>
#include <optional>

class ClickLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: asks for the nick and the password of an account, and
// whether to remember the password. The login itself asks it (Session).
class TPrihlaseniForm : public QDialog {
    Q_OBJECT
public:
    TPrihlaseniForm(QWidget* parent, platform::Seams seams);

    // Shows the dialog modally with the nick given, read-only when it is
    // fixed; what the user confirmed, or nothing when the user did not.
    std::optional<SessionWindow::LoginAnswer> ask(const QString& nick, bool nickFixed);

    // Each showing starts with an empty password and the box unticked.
    void FormShow();

    // OK: refuses a nick or a password with characters that Windows-1250,
    // the service's code page, has no byte for; they would arrive changed.
    void accept() override;

signals:
    // "registraci" was clicked: the owner opens the service's registration
    // page; the dialog stays open.
    void registrationRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    platform::Seams seams_;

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
};
