#pragma once

#include <QString>
#include <QStringList>

class Camera;
class ScriptedUser;
class THlavniForm;
class QWidget;

// The walk through the program that the pictures come from: start-up with
// the login, photos dropped on the window and one turned, the open-file
// dialog, "Pokračovat >" into the describe step, a new album, the upload and
// the done step, the account dialog. Each view is pictured when the real run
// reaches it; a view it cannot reach yet is filled in by hand and pictured as
// staged.
class Tour {
public:
    Tour(THlavniForm& hlavni, ScriptedUser& user, Camera& camera, QString photoFolder,
         QStringList photos);
    void run();

private:
    void startUp();
    void choosePhotos();
    void fileDialog();
    bool describe();
    void newAlbum(bool reachable);
    void upload(bool reachable);
    void accountDialog();
    void logInThrough(QWidget* dialog);
    void stageDialog(QWidget* dialog, const QString& name);
    bool ready() const;

    THlavniForm& hlavni_;
    ScriptedUser& user_;
    Camera& camera_;
    QString photoFolder_;
    QStringList photos_;
    bool loginPictured_ = false;
    bool loggedIn_ = false;
};
