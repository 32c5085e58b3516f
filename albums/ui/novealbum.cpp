/*
 * Passes the new-album dialog's object name, title and size to nastavDialog.
 */
#include "albums/ui/novealbum.h"

#include "app/widgets/dialog_frame.h"

TNoveAlbumForm::TNoveAlbumForm(QWidget* parent) : QDialog(parent) {
    nastavDialog(this, "NoveAlbumForm", QStringLiteral("Vytvořit nové album ..."), QSize(394, 297));
}
