#include "app/shell/instalace.h"

#include "app/widgets/dialog_frame.h"

TInstalaceForm::TInstalaceForm(QWidget* parent) : QDialog(parent) {
    nastavDialog(this, "InstalaceForm", QStringLiteral("Vítejte v programu Snimora Uploader"),
                 QSize(281, 185));
}
