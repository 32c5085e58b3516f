#pragma once

#include <QDialog>

// The login dialog: asks for the nick and the password of an account.
class TPrihlaseniForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrihlaseniForm(QWidget* parent);
};
