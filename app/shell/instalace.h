#pragma once

#include "platform/shell/desktop_entry.h"
#include "platform/shell/desktop_places.h"
#include "platform/ui/seams.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

// The shortcut options of the first start. The start-up uses its operations
// without ever showing it, so every option keeps its designed state (checked)
// unless PripravZastupce turns it off.
//
// On this desktop the four places are: a launcher in the desktop folder; no
// quick-launch bar (the option is always off); the application menu entry
// in $XDG_DATA_HOME/applications; and, for "Send To", the same menu entry
// declaring the photo types, so the file manager's "Open with" hands the
// chosen photos to the program as arguments.
class TInstalaceForm : public QDialog {
    Q_OBJECT
public:
    // The seams' application gives the program's path; an error escaping a
    // handler goes to the seams' message boxes.
    TInstalaceForm(QWidget* parent, platform::Seams seams);

    // Works out where each option's entry goes and turns off what cannot or
    // must not be made (an entry that exists already is never overwritten;
    // the menu entry is not made when any data folder of the desktop has one
    // of that name, an installed program's included).
    void PripravZastupce();
    // Makes the entry of every option that is enabled and checked; failures
    // are silent.
    void VytvorZastupce();
    static bool UlozZastupce(const platform::DesktopEntry& zastupce, const QString& cesta,
                             platform::EntryUse pouziti);

    // The full path of an option's entry file; empty when this desktop has no
    // such place.
    static QString cestaZastupce(const QCheckBox* volba);

    void InstalaceNextClick();

    // True when the environment says that the first start is done for this
    // run (SNIMORA_FIRST_RUN=done): it makes no launchers and leaves the
    // marker as it is. scripts/start.sh runs a development build so: its
    // launchers would point into the build folder.
    static bool prvniStartOdbyt();

    // The file types the program opens, as the "Open with" menu knows them.
    static const QStringList kTypyFotek;
    // The entry of the program: shown in the menu or not, offered for photos
    // or not. The installed menu entry is this one for the program's name.
    static platform::DesktopEntry zastupce(const QString& program, bool vNabidce, bool proFotky);

protected:
    void showEvent(QShowEvent* event) override; // FormShow

private:
    QList<QCheckBox*> volby() const;
    bool zajistiIkonu() const;

    platform::Seams seams_;
    platform::DesktopPlaces mista_;

    QGroupBox* InstalaceZastupci = nullptr;
    QCheckBox* InstalaceZastupciPlocha = nullptr;
    QCheckBox* InstalaceZastupciQuickLaunch = nullptr;
    QCheckBox* InstalaceZastupciStart = nullptr;
    QCheckBox* InstalceZastupciOdeslat = nullptr;
    QPushButton* InstalaceNext = nullptr;
};
