#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Helpers that place one designed control each, so that the builders read as
// the tables of the window design: one line per control.
namespace design {

// Colour of the step panels and dialogs (red 239, green 240, blue 240).
inline QColor panelColour() {
    return QColor(239, 240, 240);
}

// Text colours the windows use. Each reads on the panels, the light footer
// and white with a contrast of at least 4.5 : 1: the designed grey (128) and
// red (255, 0, 0) did not, so both are darker.
inline QColor grey() {
    return QColor(102, 102, 102);
}
inline QColor linkBlue() {
    return QColor(0, 0, 255);
}
inline QColor errorRed() {
    return QColor(204, 0, 0);
}
// The nick on the header's navy.
inline QColor nickGreen() {
    return QColor(90, 230, 90);
}

// The program's one look: light, whatever the desktop's theme. The panels,
// the artwork and the thumbnails' white fields are designed light, so text,
// fields and buttons take this palette too (Fusion's light one, every colour
// set, so a dark desktop palette can fill in none of them).
QPalette lightPalette();
// Gives a window (the main window, a dialog) that look; its controls inherit it.
void useLightLook(QWidget* window);

void name(QWidget* widget, const char* objectName);

// A plain panel filled with one colour.
void paintBackground(QWidget* widget, const QColor& colour);

// A label whose width follows its text.
void place(QLabel* label, int x, int y);
// Any control at a fixed place and size.
void place(QWidget* widget, int x, int y, int width, int height);

void setTextColour(QWidget* widget, const QColor& colour);
void setFontStyle(QWidget* widget, bool bold, bool underline = false, int pixelSize = 0);

// The label's width follows its new text, as designed labels with automatic size do.
void setAutoSizedText(QLabel* label, const QString& text);

} // namespace design
