#pragma once

#include <QPixmap>
#include <functional>

class QLabel;

// Gives the label the picture `draw` makes for the device pixel ratio the
// label is drawn at, and draws it again whenever that ratio changes (the
// window moved to a screen of another ratio, or the screen's scale changed),
// so the picture is always from pixels of its own.
void showAtScreenRatio(QLabel* label, std::function<QPixmap(qreal ratio)> draw);
