#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

// Where the main window stood when the user closed it, as a text value of the
// program's settings: "x,y,width,height" and ",max" when it was maximized.
// The position is the frame's top left corner, the size the client area's
// (the window's normal size when it was maximized).
struct WindowPlacement {
    QRect misto;
    bool maximalizovane = false;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

QString placementText(const WindowPlacement& okno);
// Nothing for a value that is not one the program wrote.
std::optional<WindowPlacement> readPlacement(const QString& hodnota);

// The place on the screens there are now: never below the minimum, never
// larger than the screen it lands on, and wholly on it. The screen is the one
// under the middle of the place, else the one it overlaps most, else the
// first. No screens: the place as it is, at least the minimum.
QRect naObrazovce(QRect misto, const QList<QRect>& plochy, QSize minimum);
