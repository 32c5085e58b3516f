/*
 * Passes the account dialog's object name, title and size to nastavDialog.
 */
#include "accounts/ui/nastaveni.h"

#include "app/widgets/dialog_frame.h"

TNastaveniForm::TNastaveniForm(QWidget* parent) : QDialog(parent) {
    nastavDialog(this, "NastaveniForm", QStringLiteral("Změnit účet"), QSize(296, 169));
}
