/*
 * Sets up a program dialog: name, light palette, title, modality, fixed size and background.
 */
#include "app/widgets/dialog_frame.h"

#include "app/widgets/design.h"

void nastavDialog(QDialog* dialog, const char* jmeno, const QString& titulek, QSize klientska) {
    design::name(dialog, jmeno);
    design::useLightLook(dialog);
    dialog->setWindowTitle(titulek);
    dialog->setModal(true);
    dialog->setFixedSize(klientska);
    // This must come after useLightLook, which would otherwise replace this Window colour.
    design::paintBackground(dialog, design::panelColour());
}
