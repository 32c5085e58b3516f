#include "platform/ui/qt/qt_seams.h"

#include "platform/version.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>
#include <QUrl>

namespace platform {

MessageAnswer QtMessageBoxes::show(const Message& message) {
    QMessageBox box(owner_ ? owner_() : nullptr);
    box.setWindowTitle(message.caption);
    box.setText(message.text);
    switch (message.icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    switch (message.buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    const std::pair<QMessageBox::StandardButton, const char*> czech[] = {
        {QMessageBox::Ok, "OK"},
        {QMessageBox::Yes, "Ano"},
        {QMessageBox::No, "Ne"},
        {QMessageBox::Cancel, "Zrušit"}};
    for (const auto& [button, text] : czech)
        if (QAbstractButton* b = box.button(button))
            b->setText(QString::fromUtf8(text));

    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        return message.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    }
}

namespace {

// Extensions are matched without regard to case, as the photo loader does; the
// file dialog matches patterns case-sensitively on this platform, so each
// pattern is offered in upper case too: "Name (*.jpg)" -> "Name (*.jpg *.JPG)".
QString withUpperCasePatterns(const QString& filter) {
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    if (open < 0 || !filter.endsWith(QLatin1Char(')')))
        return filter;
    QStringList patterns =
        filter.mid(open + 1, filter.size() - open - 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList original = patterns;
    for (const QString& pattern : original)
        if (pattern.toUpper() != pattern)
            patterns.append(pattern.toUpper());
    return filter.left(open + 1) + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

QStringList QtFileDialogs::openFiles(const OpenFilesOptions& options) {
    QFileDialog dialog(owner_ ? owner_() : nullptr, options.title);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    QStringList filters;
    for (const QString& filter : options.filters)
        filters.append(withUpperCasePatterns(filter));
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void QtEventPump::processPendingEvents() {
    QCoreApplication::processEvents();
}

void QtCursor::setHourglass(bool on) {
    if (on == hourglass_)
        return;
    hourglass_ = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

void SystemClock::wait(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(std::min<qint64>(10, milliseconds - timer.elapsed()));
    }
}

void DesktopBrowser::open(const QString& address) {
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

QStringList QtApplication::arguments() const {
    return QCoreApplication::arguments().mid(1);
}

QString QtApplication::executablePath() const {
    return QCoreApplication::applicationFilePath();
}

FileVersion QtApplication::fileVersion() const {
    return {SNIMORA_VERSION_MAJOR, SNIMORA_VERSION_MINOR, SNIMORA_VERSION_RELEASE,
            SNIMORA_VERSION_BUILD};
}

void QtApplication::requestQuit() {
    quitRequested_ = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

} // namespace platform
