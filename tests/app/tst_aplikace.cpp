/*
 * Checks that an exception escaping an event handler is caught by SnimoraAplikace. Its text goes
 * to the replaceable ukazChybu hook, and later events still reach the object. main builds the
 * application itself, before qExec, so that QCoreApplication::instance() is a SnimoraAplikace and
 * the static_cast in the test holds.
 */
#include "app/aplikace.h"

#include <QTest>
#include <stdexcept>

namespace {

// An object whose event handler fails, as a handler of the program might.
class Failing : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Soubor nelze otevřít.");
        // A thrown value that is not a std::exception, so the hook receives it with no message of
        // its own.
        if (e->type() == QEvent::User + 1)
            throw 42;
        return QObject::event(e);
    }
};

} // namespace

class AplikaceTest : public QObject {
    Q_OBJECT
private slots:
    void anErrorEscapingAHandlerIsShownAndWorkGoesOn() {
        auto* aplikace = static_cast<SnimoraAplikace*>(QCoreApplication::instance());
        QStringList shown;
        aplikace->ukazChybu = [&shown](const QString& chyba) { shown.append(chyba); };

        Failing failing;
        QEvent first(QEvent::User);
        QCoreApplication::sendEvent(&failing, &first);
        QEvent second(QEvent::Type(QEvent::User + 1));
        QCoreApplication::sendEvent(&failing, &second);
        QEvent ordinary(QEvent::Type(QEvent::User + 2));
        QCoreApplication::sendEvent(&failing, &ordinary);

        // An error without a text of its own shows an empty text.
        QCOMPARE(shown, (QStringList{QStringLiteral("Soubor nelze otevřít."), QString()}));
        // Reset the hook, because the lambda holds a reference to the local list that dies when
        // this function returns.
        aplikace->ukazChybu = nullptr;
    }
};

int main(int argc, char** argv) {
    SnimoraAplikace aplikace(argc, argv);
    AplikaceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aplikace.moc"
