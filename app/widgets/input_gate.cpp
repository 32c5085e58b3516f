#include "app/widgets/input_gate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

InputGate::InputGate(QWidget& window, Exemption passes)
    : QObject(&window), window_(window), passes_(std::move(passes)) {
    busySince_ = begin(); // a window is busy until its start-up has run
    qApp->installEventFilter(this);
}

InputGate::~InputGate() {
    qApp->removeEventFilter(this);
}

quint64 InputGate::begin() {
    lastBegan_ = ++clock_;
    return lastBegan_;
}

void InputGate::setWindowBusy(bool busy) {
    if (!busy)
        busySince_ = 0;
    else if (busySince_ == 0)
        busySince_ = begin();
}

InputGate::Work::Work(InputGate& gate) : gate_(&gate), began_(gate.begin()) {
    gate.works_.push_back(began_);
}

InputGate::Work::~Work() {
    if (!gate_)
        return;
    std::vector<quint64>& works = gate_->works_;
    works.erase(std::remove(works.begin(), works.end(), began_), works.end());
}

quint64 InputGate::latestHold() const {
    quint64 latest = busySince_;
    for (const quint64 began : works_)
        latest = std::max(latest, began);
    return latest;
}

InputGate* InputGate::governing(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent())
        if (auto* gate = o->findChild<InputGate*>(QString(), Qt::FindDirectChildrenOnly))
            return gate;
    return nullptr;
}

const QWidget* InputGate::ownWindowOf(const QObject* object) const {
    while (object && !object->isWidgetType())
        object = object->parent();
    if (!object)
        return nullptr;
    const QWidget* window = static_cast<const QWidget*>(object)->window();
    // A drop-down list or a tip stands for the window of its owner.
    while (window != &window_ &&
           (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) &&
           window->parentWidget())
        window = window->parentWidget()->window();
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w == &window_)
            return window;
    return nullptr;
}

bool InputGate::holdsWindow(const QWidget* window) const {
    const quint64 latest = latestHold();
    if (!window || latest == 0)
        return false;
    if (window == &window_)
        return true;
    // A dialog that is not showing gets no input; only code presses its
    // buttons (the program's own dialogs filled in without being shown).
    if (!window->isVisible())
        return false;
    return shownAt_.value(window, 0) < latest;
}

bool InputGate::holds(const QObject* object) const {
    return holdsWindow(ownWindowOf(object));
}

bool InputGate::dropsInput(const QWidget& target, const QEvent& event) const {
    return holdsWindow(ownWindowOf(&target)) && !(passes_ && passes_(target, event));
}

// A key let through when it went down repeats only while nothing has begun
// since: the Enter that started a run does not go on pressing what the run
// shows.
bool InputGate::filterKey(const QWidget& target, QEvent& event) {
    const auto& key = static_cast<const QKeyEvent&>(event);
    const int code = key.key();
    const bool repeat = key.isAutoRepeat();
    const bool wasDropped = droppedKeys_.contains(code);
    const bool spent = keysDownSince_.contains(code) && keysDownSince_.value(code) < lastBegan_ &&
                       !(passes_ && passes_(target, event));
    switch (event.type()) {
    case QEvent::ShortcutOverride:
        if (wasDropped || (repeat && spent) || dropsInput(target, event)) {
            event.accept(); // no shortcut either: the key goes on as a key, and is dropped
            return true;
        }
        return false;
    case QEvent::KeyPress:
        if (repeat && (wasDropped || spent))
            return true;
        if (dropsInput(target, event)) {
            droppedKeys_.insert(code);
            keysDownSince_.remove(code);
            return true;
        }
        if (!repeat) {
            droppedKeys_.remove(code);
            keysDownSince_.insert(code, clock_);
        }
        return false;
    default: // KeyRelease: where its press went
        if (repeat)
            return wasDropped || spent;
        droppedKeys_.remove(code);
        keysDownSince_.remove(code);
        return wasDropped;
    }
}

bool InputGate::filterMouse(const QWidget& target, const QEvent& event) {
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (dropsInput(target, event)) {
            droppedButtons_ |= mouse.button();
            return true;
        }
        droppedButtons_ &= ~mouse.button();
        return false;
    case QEvent::MouseButtonRelease:
        if (droppedButtons_ & mouse.button()) {
            droppedButtons_ &= ~mouse.button();
            return true;
        }
        return false;
    default: // MouseMove: dragging with a dropped press drags nothing
        return (mouse.buttons() & droppedButtons_) != Qt::NoButton;
    }
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            auto* window = static_cast<QWidget*>(watched);
            if (event->type() == QEvent::Hide)
                shownAt_.remove(window);
            else if (ownWindowOf(window) == window)
                shownAt_.insert(window, ++clock_);
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return watched->isWidgetType() && ownWindowOf(watched) &&
               filterKey(*static_cast<QWidget*>(watched), *event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return watched->isWidgetType() && ownWindowOf(watched) &&
               filterMouse(*static_cast<QWidget*>(watched), *event);
    case QEvent::Close:
        // The window's own close keeps its meaning (it asks, and ends the
        // work); a dialog closed by the user while its own work runs would
        // run its closing inside that work.
        if (event->spontaneous() && watched != &window_ && watched->isWidgetType() &&
            holdsWindow(ownWindowOf(watched))) {
            event->ignore();
            return true;
        }
        return false;
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
        return watched->isWidgetType() && dropsInput(*static_cast<QWidget*>(watched), *event);
    default:
        return false;
    }
}
