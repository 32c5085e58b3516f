#pragma once

#include <QColor>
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

// Text colours the windows use.
inline QColor grey() {
    return QColor(128, 128, 128);
}
inline QColor linkBlue() {
    return QColor(0, 0, 255);
}
inline QColor errorRed() {
    return QColor(255, 0, 0);
}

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
