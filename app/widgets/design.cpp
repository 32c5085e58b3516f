#include "app/widgets/design.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace design {

void name(QWidget* widget, const char* objectName) {
    widget->setObjectName(QString::fromLatin1(objectName));
}

void paintBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void place(QLabel* label, int x, int y) {
    label->move(x, y);
    label->adjustSize();
}

void place(QWidget* widget, int x, int y, int width, int height) {
    widget->setGeometry(x, y, width, height);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void setFontStyle(QWidget* widget, bool bold, bool underline, int pixelSize) {
    QFont font = widget->font();
    font.setBold(bold);
    font.setUnderline(underline);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    widget->setFont(font);
}

void setAutoSizedText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

} // namespace design
