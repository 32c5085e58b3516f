#pragma once

#include "albums/new_album.h"
#include "platform/ui/seams.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The new album as the user confirmed it: its name, its description as
// typed, and the access value of the request.
struct NewAlbumAnswer {
    QString name;
    QString description;
    QString access;
};

// The new-album dialog: name, description and who may view the album. Made
// once at start and shown modally each time; every showing starts empty.
class TNoveAlbumForm : public QDialog {
    Q_OBJECT
public:
    // The seams' message boxes are the main window's, which the close check
    // uses; the dialog is shown through the seams' dialogs.
    TNoveAlbumForm(QWidget* parent, platform::Seams seams);

    // Shows the dialog modally; the album the user confirmed with OK, or
    // nothing.
    std::optional<NewAlbumAnswer> ask();

    // The access value of the last closing with OK ("1", "8&pass=...", "0").
    const QString& pravaHodnota() const { return PravaHodnota; }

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

    platform::Seams seams_;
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

    QButtonGroup* pravaSkupina_ = nullptr;
    bool omezujiPopis_ = false;
};
