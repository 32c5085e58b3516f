/*
 * Makes a QLabel act as a link. Mouse release, Enter, Space and a screen reader's press action all
 * end in click(), which emits clicked(). A label can also draw its text shortened: isShortened
 * decides whether to shorten, shownText gives the shortened text, and paintEvent draws it. The
 * accessibility factory is installed the first time any label is constructed, and after that Qt
 * asks it for the interface of each ClickLabel.
 */
#include "app/widgets/click_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// A link: its name is its text (or the name given to a picture), its
// description the tip, and it can be pressed.
class ClickLabelAccessible final : public QAccessibleWidget {
public:
    explicit ClickLabelAccessible(ClickLabel* label)
        : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const ClickLabel*>(widget());
        // The label's own text and tip are used only where no accessible name or description was
        // set.
        if (t == QAccessible::Name && label->accessibleName().isEmpty())
            return label->text();
        if (t == QAccessible::Description && label->accessibleDescription().isEmpty())
            return label->toolTip();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == pressAction())
            static_cast<ClickLabel*>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Returning nullptr for any other class lets Qt ask its other factories.
QAccessibleInterface* accessibleClickLabel(const QString& className, QObject* object) {
    if (className == QLatin1String("ClickLabel") && object && object->isWidgetType())
        return new ClickLabelAccessible(static_cast<ClickLabel*>(object));
    return nullptr;
}

void prepare(ClickLabel* label) {
    // The static initialiser installs the factory once, on the first construction. The comma gives
    // it a bool to hold.
    static const bool installed = (QAccessible::installFactory(accessibleClickLabel), true);
    Q_UNUSED(installed);
    label->setFocusPolicy(Qt::StrongFocus);
}

} // namespace

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
    prepare(this);
}

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    prepare(this);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged outside the label before release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
    // The keypad bit is dropped so that the keypad's Enter counts as a plain Enter.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // An auto-repeated key is ignored, so holding Space down gives one click.
    if (modifiers == Qt::NoModifier &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        !event->isAutoRepeat()) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::setElideMode(Qt::TextElideMode mode) {
    elide_ = mode;
    update();
}

bool ClickLabel::isShortened() const {
    // A picture is never shortened. For example, text 120 pixels wide in an 80-pixel contents area
    // is shortened unless the mode is ElideNone.
    return elide_ != Qt::ElideNone && pixmap().isNull() &&
           contentsRect().width() < fontMetrics().horizontalAdvance(text());
}

QString ClickLabel::shownText() const {
    return isShortened() ? fontMetrics().elidedText(text(), elide_, contentsRect().width())
                         : text();
}

void ClickLabel::paintEvent(QPaintEvent* event) {
    if (isShortened()) {
        // Shortened from its start, the text keeps its end where it was.
        QStylePainter painter(this);
        const QRect area = contentsRect();
        // ElideLeft aligns right so that the end of the text sits at the right edge. The vertical
        // alignment is kept.
        const Qt::Alignment side = elide_ == Qt::ElideLeft ? Qt::AlignRight : Qt::AlignLeft;
        painter.drawItemText(area, int((alignment() & ~Qt::AlignHorizontal_Mask) | side), palette(),
                             isEnabled(), shownText(), foregroundRole());
    } else {
        QLabel::paintEvent(event);
    }
    // The focus frame is drawn over the text whichever way the text was painted.
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}
