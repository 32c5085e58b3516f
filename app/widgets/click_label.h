#pragma once

#include <QLabel>

// A label (text or picture) that reports a click: the links of the windows
// and the header logo.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
