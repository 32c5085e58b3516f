#pragma once

class QCoreApplication;

namespace platform {

// Makes Qt's own texts Czech (the buttons of message boxes, the file dialog,
// context menus of edit fields) with the translations that Qt ships
// (qtbase_cs.qm; on Debian in the package qt6-translations-l10n). Returns
// false when they are not installed: Qt then speaks English.
bool installQtCzechTranslations(QCoreApplication& application);

} // namespace platform
