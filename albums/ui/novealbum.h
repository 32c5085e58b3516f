#pragma once

#include <QDialog>

// The new-album dialog: name, description and who may view the album.
class TNoveAlbumForm : public QDialog {
    Q_OBJECT
public:
    explicit TNoveAlbumForm(QWidget* parent);
};
