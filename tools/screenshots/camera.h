#pragma once

#include <QDir>
#include <QStringList>

class QWidget;

// Takes the pictures: what the display shows of a window, saved as PNG.
//   FOLDER/NAME.png             a state the real run reached
//   FOLDER/staged/NAME.png      a state set up by hand, with a banner that says so
//   FOLDER/unexpected/NAME.png  a dialog the tour did not expect
// A picture that is one flat colour (a dialog with nothing on it yet) is
// never written.
class Camera {
public:
    // `margin`: how much of what lies around a window each picture shows too
    // (the desktop behind it), in logical pixels.
    explicit Camera(const QDir& folder, int margin = 0);

    bool real(QWidget* window, const QString& name);
    bool staged(QWidget* window, const QString& name);
    bool unexpected(QWidget* window, const QString& name);

    // One line per picture: what was written, staged or left out, and why.
    const QStringList& log() const { return log_; }
    bool writeFailed() const { return writeFailed_; }

private:
    bool take(QWidget* window, const QString& subfolder, const QString& name, bool banner);

    QDir folder_;
    int margin_ = 0;
    QStringList log_;
    bool writeFailed_ = false;
};
