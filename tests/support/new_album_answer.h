#pragma once

#include "app/dialogs/novealbum.h"
#include "tests/support/window_controls.h"

#include <QDialog>
#include <QString>
#include <QTest>
#include <functional>

namespace testing_support {

// The new-album dialog's answer as a person gives it: the name, the
// description, the access choice and its password filled in, then "Vytvořit".
// For the scripted dialogs' queue.
inline std::function<int(QDialog&)> fillNewAlbum(const QString& name, const QString& description,
                                                 int access, const QString& password) {
    return [=](QDialog& dialog) {
        auto& d = static_cast<TNoveAlbumForm&>(dialog);
        d.show();
        ui(d).Nazev->setText(name);
        ui(d).Popis->setPlainText(description);
        d.nastavPravaIndex(access);
        ui(d).Prava1Heslo->setText(password);
        QTest::mouseClick(ui(d).TlacitkoOK, Qt::LeftButton);
        return d.result();
    };
}

} // namespace testing_support
