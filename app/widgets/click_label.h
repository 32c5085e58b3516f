#pragma once

#include <QLabel>

// A label (text or picture) that reports a click: the links of the windows
// and the header logo. It takes the keyboard focus, shows it, answers Enter
// and Space as a click, and is a link with a press action for a screen reader.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr);
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

    // What a click, a key or a screen reader's press does.
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
