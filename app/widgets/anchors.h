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
//
// A child that code moves or resizes later keeps its new place: the keeper
// takes it as the child's place for the parent's size at that moment and
// keeps the distances from there.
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
        QRect designRect; // its place for the design size of the parent
        Anchors anchors;
        QRect placed;    // where the keeper last put it ...
        QSize placedFor; // ... for this size of the parent
    };

    QRect forParentSize(const Entry& entry, QSize size) const;
    QRect forDesignSize(const Entry& entry, const QRect& rect, QSize size) const;
    void apply();

    QWidget* parent_;
    QSize design_;
    QList<Entry> entries_;
};
