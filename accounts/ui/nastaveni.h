#pragma once

#include <QDialog>

// The account dialog: lists the stored accounts, adds and removes them, and
// chooses the one the photos go to.
class TNastaveniForm : public QDialog {
    Q_OBJECT
public:
    explicit TNastaveniForm(QWidget* parent);
};
