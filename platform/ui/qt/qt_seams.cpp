/*
 * Implements the program's interface seams over Qt widgets and QCoreApplication. The message boxes
 * and file dialogs ask owner_, when set, for the parent window at each call, run modally and
 * translate Qt's results into the seam's own answers. The cursor, clock, event pump, browser and
 * application pieces each wrap one Qt call, with a little state where the call needs pairing or
 * deferring.
 */
#include "platform/ui/qt/qt_seams.h"

#include "platform/ui/file_filter.h"
#include "platform/version.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QThread>
#include <QTreeView>
#include <QUrl>

namespace platform {

MessageAnswer QtMessageBoxes::show(const Message& message) {
    QMessageBox box(owner_ ? owner_() : nullptr);
    box.setWindowTitle(message.caption);
    box.setText(message.text);
    // A name or an address in a message can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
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
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    // Any other result, such as a box closed without a button, reads as Ok for a box with only Ok,
    // and as Cancel otherwise.
    default:
        return message.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    }
}

void prepareOpenFilesDialog(QFileDialog& dialog, const OpenFilesOptions& options) {
    dialog.setWindowTitle(options.title);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // The list shows "Podporované formáty (gif,bmp,jpg,...)", not the
    // long case-insensitive patterns behind it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList filters;
    for (const FileFilter& filter : options.filters)
        filters.append(qtNameFilter(filter));
    dialog.setNameFilters(filters);
    // The first filter is preselected, so the dialog opens on the first entry of the list.
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    if (!options.folder.isEmpty())
        dialog.setDirectory(options.folder);
    // Wide enough for the name, size, type and date columns of a photo
    // folder; the name takes what the others leave.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 460)));
    // When the dialog has no tree view of that name, the column widths are left as they are.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        // Indexed by column. Column 0 stretches, so its entry is unused, and the loop stops at the
        // header's last column or at column 3.
        const int widths[] = {0, 90, 110, 150};
        for (int column = 1; column < header->count() && column < 4; ++column)
            header->resizeSection(column, widths[column]);
    }
}

QStringList QtFileDialogs::openFiles(const OpenFilesOptions& options) {
    QFileDialog dialog(owner_ ? owner_() : nullptr);
    prepareOpenFilesDialog(dialog, options);
    // A cancelled dialog returns an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void QtEventPump::processPendingEvents() {
    QCoreApplication::processEvents();
}

void QtCursor::setHourglass(bool on) {
    // The override cursor is a stack, so only changes of state push or pop it; two calls with true
    // still need only one with false.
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
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Read the time again after the events: a long repaint may have used
        // the rest, and a negative sleep would become an endless one.
        const qint64 left = milliseconds - timer.elapsed();
        if (left <= 0)
            return;
        // Sleeps in slices of at most 10 ms: wait(25) processes events, then sleeps about 10, 10
        // and 5 ms, checking the time after each round.
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(10, left)));
    }
}

bool DesktopBrowser::open(const QString& address) {
    return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

int QtDialogs::exec(QDialog& dialog) {
    return dialog.exec();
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
    // Queued, so the quit runs once control returns to the event loop, after the current handler
    // finishes.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

} // namespace platform
