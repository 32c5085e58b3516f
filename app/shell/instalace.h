#pragma once

#include <QDialog>

// The shortcut options of the first start. The start-up uses its operations
// without ever showing it.
class TInstalaceForm : public QDialog {
    Q_OBJECT
public:
    explicit TInstalaceForm(QWidget* parent);
};
