#include "tools/screenshots/scripted_user.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QThread>

ScriptedUser::ScriptedUser() {
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, &ScriptedUser::tick);
    timer_.start();
}

void ScriptedUser::when(std::function<bool()> condition, std::function<void()> action) {
    watches_.append({std::move(condition), std::move(action)});
}

void ScriptedUser::whenModal(const QString& objectName,
                             std::function<void(QWidget* dialog)> action) {
    when(
        [objectName] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return false;
            return objectName.isEmpty() ? qobject_cast<QFileDialog*>(modal) != nullptr
                                        : modal->objectName() == objectName;
        },
        [action] { action(QApplication::activeModalWidget()); });
}

void ScriptedUser::tick() {
    if (ticking_)
        return;
    ticking_ = true;
    for (int i = 0; i < watches_.size(); ++i) {
        if (!watches_[i].condition())
            continue;
        const Watch watch = watches_.takeAt(i);
        watch.action();
        break; // the action ran events of its own: look again at the next tick
    }
    QWidget* modal = QApplication::activeModalWidget();
    modalTicks_ = (modal && modal == lastModal_) ? modalTicks_ + 1 : 0;
    lastModal_ = modal;
    if (modal && modalTicks_ == 150 && onUnexpectedModal) // 3 s unclaimed
        onUnexpectedModal(modal);
    ticking_ = false;
}

bool ScriptedUser::waitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

void ScriptedUser::pause(int milliseconds) {
    waitFor([] { return false; }, milliseconds);
}

void ScriptedUser::click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

void ScriptedUser::clickSoon(QAbstractButton* button) {
    QPointer<QAbstractButton> target(button);
    QTimer::singleShot(0, this, [target] {
        if (target)
            click(target);
    });
}

void ScriptedUser::type(QWidget* edit, const QString& text) {
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->clear();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        plain->clear();
    else if (auto* rich = qobject_cast<QTextEdit*>(edit))
        rich->clear();
    // QTest knows keys for ASCII only: other letters (Czech ones) arrive as a
    // key event that carries just their text, as an input method gives them.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void ScriptedUser::forgetPending() {
    watches_.clear();
}
