/*
 * Gives the login dialog its object name, title and size through the shared dialog frame.
 */
#include "service/ui/prihlaseni.h"

#include "app/widgets/dialog_frame.h"

TPrihlaseniForm::TPrihlaseniForm(QWidget* parent) : QDialog(parent) {
    nastavDialog(this, "PrihlaseniForm", QStringLiteral("Přihlášení do služby Snimora"),
                 QSize(249, 195));
}
