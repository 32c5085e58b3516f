#pragma once

#include "albums/new_album.h"
#include "platform/ui/seams.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The new-album dialog: name, description and who may view the album. Made
// once at start and shown modally each time; every showing starts empty.
class TNoveAlbumForm : public QDialog {
    Q_OBJECT
public:
    // zpravy: the main window's message boxes, which the close check uses.
    TNoveAlbumForm(QWidget* parent, platform::MessageBoxes& zpravy);

    // The access value of the last closing with OK ("1", "8&pass=...", "0").
    QString PravaHodnota;

    QLabel* NazevPopisek = nullptr;
    QLineEdit* Nazev = nullptr;
    QLabel* PopisPopisek = nullptr;
    QPlainTextEdit* Popis = nullptr;
    QGroupBox* Prava = nullptr;
    QRadioButton* PravaVolby[3] = {}; // everybody, with the password, only me
    QLineEdit* Prava1Heslo = nullptr;
    QPushButton* TlacitkoOK = nullptr;
    QPushButton* TlacitkoCancel = nullptr;

    // The selected choice of Prava, 0 to 2.
    int PravaIndex() const;
    void nastavPravaIndex(int index);
    AlbumAccessChoice vybranaPrava() const;

    void FormShow();
    void NazevChange();
    void PopisChange();
    void PravaClick();
    void Prava1HesloEnter();
    // Holds a closing with OK while the name or the needed password is missing;
    // otherwise sets PravaHodnota. Other closings are never held.
    bool FormCloseQuery();

    void done(int vysledek) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nastavDosahHesla();
    void zobrazChybu(const QString& text);

    platform::MessageBoxes& zpravy_;
    QButtonGroup* pravaSkupina_ = nullptr;
    bool omezujiPopis_ = false;
};
