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

    // Where the label is given less width than its text needs, the text is
    // drawn shortened with "…" on this side; text() and what a screen reader
    // hears stay whole. Qt::ElideNone (the default) cuts it off, as any label.
    void setElideMode(Qt::TextElideMode mode);
    // The label is narrower than its text: it shows it shortened.
    bool isShortened() const;
    // What it shows: its text, or the text shortened.
    QString shownText() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode elide_ = Qt::ElideNone;
};
