#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

enum Anchor : unsigned { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };
using Anchors = unsigned;

// The windows are designed with absolute positions. When a panel grows, a
// child anchored to its right (or bottom) edge keeps its distance to that edge,
// and a child anchored to both opposite edges stretches. Layouts would fight
// the designed positions, so this small keeper does it instead.
class AnchorKeeper : public QObject {
public:
    // designSize: the parent's size for which the children's places are designed.
    AnchorKeeper(QWidget* parent, QSize designSize);

    void anchor(QWidget* child, Anchors anchors);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> widget;
        QRect designRect;
        Anchors anchors;
    };

    void apply();

    QWidget* parent_;
    QSize design_;
    QList<Entry> entries_;
};
