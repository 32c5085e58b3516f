/*
 * Builds the program's light palette once and gives out small helpers for setting a widget's
 * palette, font and geometry. Each colour or font helper copies the widget's current palette or
 * font and changes only the named parts, so settings made earlier survive.
 */
#include "app/widgets/design.h"

#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <memory>

namespace design {

QPalette lightPalette() {
    static const QPalette light = [] {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        // Without the Fusion style, a palette is derived from one light button colour.
        QPalette palette = fusion ? fusion->standardPalette() : QPalette(QColor(239, 239, 239));
        // Set, not inherited: every role of every group.
        for (int group = 0; group < QPalette::NColorGroups; ++group)
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = QPalette::ColorGroup(group);
                const auto r = QPalette::ColorRole(role);
                // Writing each brush back onto itself marks the role as set, so a widget using
                // this palette does not take that role from its parent or the application.
                palette.setBrush(g, r, palette.brush(g, r));
            }
        return palette;
    }();
    return light;
}

void useLightLook(QWidget* window) {
    window->setPalette(lightPalette());
}

void name(QWidget* widget, const char* objectName) {
    widget->setObjectName(QString::fromLatin1(objectName));
}

void paintBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without auto-fill, the Window colour set here would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

void place(QLabel* label, int x, int y) {
    label->move(x, y);
    // Resizing after the move gives the label the width of its current text.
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
    // A size of zero or less keeps the font's current size.
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    widget->setFont(font);
}

void setAutoSizedText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

} // namespace design
