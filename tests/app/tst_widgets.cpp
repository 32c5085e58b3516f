#include "app/widgets/anchors.h"
#include "app/widgets/guarded_handler.h"
#include "app/widgets/input_gate.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWidget>
#include <optional>
#include <stdexcept>

namespace {

// A window with a field and two buttons, its input gate, and a dialog of its
// own with a field. One button's handler is connected through the gate; the
// other button is what the gate always lets through.
struct Brana {
    QWidget okno;
    QLineEdit* pole = new QLineEdit(&okno);
    QPushButton* tlacitko = new QPushButton(QStringLiteral("Tlačítko"), &okno);
    QPushButton* propustne = new QPushButton(QStringLiteral("Zrušit"), &okno);
    QDialog* dialog = new QDialog(&okno);
    QLineEdit* poleDialogu = new QLineEdit(dialog);
    InputGate* brana = nullptr;
    int stisku = 0; // the gated handler ran
    int kliku = 0;  // the button was clicked, whatever the gate says

    Brana() {
        brana = new InputGate(
            okno, [this](const QWidget& cil, const QEvent&) { return &cil == propustne; });
        brana->setWindowBusy(false);
        tlacitko->move(0, 40);
        propustne->move(0, 80);
        pripojObsluhu(
            tlacitko, &QPushButton::clicked, tlacitko, [this] { ++stisku; }, [](const QString&) {});
        QObject::connect(tlacitko, &QPushButton::clicked, [this] { ++kliku; });
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
    }
    ~Brana() { delete brana; }

    void ukazDialog() {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
    }
};

// The user closes the window from its title bar: true when it agreed to close.
bool zavri(QWidget* okno) {
    QCloseEvent udalost;
    QSpontaneKeyEvent::setSpontaneous(&udalost); // as the window system sends it
    qApp->notify(okno, &udalost);
    return udalost.isAccepted();
}

void klavesa(QWidget* kam, QEvent::Type druh, Qt::Key klavesa, bool opakovani) {
    const QString text = klavesa == Qt::Key_A ? QStringLiteral("a") : QString();
    QKeyEvent udalost(druh, klavesa, Qt::NoModifier, text, opakovani);
    QApplication::sendEvent(kam, &udalost);
}

} // namespace

// The small helpers the windows are built with.
class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
    // --- AnchorKeeper ---------------------------------------------------------

    void codeMovesAreKeptAcrossResizes_data() {
        QTest::addColumn<unsigned>("anchors");
        QTest::addColumn<QRect>("designed");    // for a parent of 200 x 100
        QTest::addColumn<QRect>("movedInCode"); // after the parent grew to 250 x 120; null = none
        QTest::addColumn<bool>("hidden");       // the parent is hidden until the end
        QTest::addColumn<QRect>("expected");    // once the parent is 300 x 150

        QTest::newRow("right, not moved")
            << unsigned(AnchorTop | AnchorRight) << QRect(150, 10, 40, 20) << QRect() << false
            << QRect(250, 10, 40, 20);
        QTest::newRow("right, moved") << unsigned(AnchorTop | AnchorRight) << QRect(150, 10, 40, 20)
                                      << QRect(180, 30, 40, 20) << false << QRect(230, 30, 40, 20);
        QTest::newRow("right and bottom, moved and resized")
            << unsigned(AnchorRight | AnchorBottom) << QRect(150, 70, 40, 20)
            << QRect(190, 85, 60, 25) << false << QRect(240, 115, 60, 25);
        QTest::newRow("stretched, resized")
            << unsigned(AnchorLeft | AnchorTop | AnchorRight) << QRect(10, 10, 180, 20)
            << QRect(20, 10, 200, 20) << false << QRect(20, 10, 250, 20);
        // A hidden parent lays its children out only when it shows, so a move
        // made meanwhile belongs to the place the keeper last gave.
        QTest::newRow("right, moved while the parent is hidden")
            << unsigned(AnchorTop | AnchorRight) << QRect(150, 10, 40, 20) << QRect(150, 30, 40, 20)
            << true << QRect(250, 30, 40, 20);
    }
    void codeMovesAreKeptAcrossResizes() {
        QFETCH(unsigned, anchors);
        QFETCH(QRect, designed);
        QFETCH(QRect, movedInCode);
        QFETCH(bool, hidden);
        QFETCH(QRect, expected);
        QWidget parent;
        parent.resize(200, 100);
        if (!hidden)
            parent.show();
        auto* child = new QWidget(&parent);
        child->setGeometry(designed);
        auto* keeper = new AnchorKeeper(&parent, QSize(200, 100));
        keeper->anchor(child, anchors);

        parent.resize(250, 120);
        if (!movedInCode.isNull())
            child->setGeometry(movedInCode);
        parent.resize(300, 150);
        parent.show();

        QCOMPARE(child->geometry(), expected);
    }

    // --- Handlers connected through the catch -----------------------------------

    void errorsEscapingAHandlerAreReported_data() {
        QTest::addColumn<int>("kind"); // 0 none, 1 std::exception, 2 anything else
        QTest::addColumn<QStringList>("reported");
        QTest::newRow("no error") << 0 << QStringList();
        QTest::newRow("an error with a text") << 1 << QStringList{"Soubor nelze otevřít."};
        QTest::newRow("an error without a text") << 2 << QStringList{QString()};
    }
    void errorsEscapingAHandlerAreReported() {
        QFETCH(int, kind);
        QFETCH(QStringList, reported);
        QPushButton button;
        button.show();
        QStringList shown;
        int runs = 0;
        pripojObsluhu(
            &button, &QPushButton::clicked, &button,
            [&] {
                ++runs;
                if (kind == 1)
                    throw std::runtime_error("Soubor nelze otevřít.");
                if (kind == 2)
                    throw 42;
            },
            [&](const QString& chyba) { shown.append(chyba); });

        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);

        QCOMPARE(runs, 2);
        QStringList twice = reported + reported;
        QCOMPARE(shown, twice);
        QVERIFY(!button.isDown());
    }

    // --- The input gate ---------------------------------------------------------

    // Keys typed into each place while a handler works (or the window is
    // busy): the window and a dialog already showing take none; a dialog the
    // work opened takes them, until work of its own begins; what the gate
    // names always goes.
    void theGateHoldsWhatShowedBeforeTheWorkBegan_data() {
        QTest::addColumn<QString>("kam");
        QTest::addColumn<bool>("zaneprazdneno"); // held by the busy window, not by a handler
        QTest::addColumn<bool>("prijato");
        for (const bool busy : {false, true}) {
            const char* cim = busy ? "busy window" : "handler at work";
            QTest::addRow("the window, %s", cim) << "window" << busy << false;
            QTest::addRow("a dialog shown before, %s", cim) << "dialog before" << busy << false;
            QTest::addRow("a dialog shown since, %s", cim) << "dialog after" << busy << true;
            QTest::addRow("a dialog shown since, at its own work, %s", cim)
                << "dialog at work" << busy << false;
            QTest::addRow("what always goes, %s", cim) << "passes" << busy << true;
        }
    }
    void theGateHoldsWhatShowedBeforeTheWorkBegan() {
        QFETCH(QString, kam);
        QFETCH(bool, zaneprazdneno);
        QFETCH(bool, prijato);
        Brana b;
        if (kam == "dialog before")
            b.ukazDialog();
        std::optional<InputGate::Work> prace;
        if (zaneprazdneno)
            b.brana->setWindowBusy(true);
        else
            prace.emplace(*b.brana);
        if (kam.startsWith("dialog") && kam != "dialog before")
            b.ukazDialog();
        std::optional<InputGate::Work> praceDialogu;
        if (kam == "dialog at work")
            praceDialogu.emplace(*b.brana);

        if (kam == "passes") {
            QSignalSpy kliknuto(b.propustne, &QPushButton::clicked);
            QTest::mouseClick(b.propustne, Qt::LeftButton);
            QCOMPARE(kliknuto.size(), prijato ? 1 : 0);
            return;
        }
        QLineEdit* pole = kam == "window" ? b.pole : b.poleDialogu;
        QTest::keyClicks(pole, QStringLiteral("ab"));
        QCOMPARE(pole->text(), prijato ? QStringLiteral("ab") : QString());
        QCOMPARE(b.brana->holds(pole), !prijato);

        // Once the work is over, everything takes input again.
        praceDialogu.reset();
        prace.reset();
        b.brana->setWindowBusy(false);
        QVERIFY(!b.brana->holds(pole));
        QTest::keyClicks(pole, QStringLiteral("c"));
        QVERIFY(pole->text().endsWith(QLatin1Char('c')));
    }

    // A press let through is released where it went; a press dropped drops
    // its release too, even once the work is over: no click comes of it.
    void aReleaseGoesWhereItsPressWent() {
        Brana b;
        QTest::mousePress(b.tlacitko, Qt::LeftButton);
        {
            const InputGate::Work prace(*b.brana);
            QTest::mouseRelease(b.tlacitko, Qt::LeftButton);
        }
        QCOMPARE(b.kliku, 1);  // the button saw its press and release
        QCOMPARE(b.stisku, 0); // but its click came while a handler worked

        {
            const InputGate::Work prace(*b.brana);
            QTest::mousePress(b.tlacitko, Qt::LeftButton);
        }
        QTest::mouseRelease(b.tlacitko, Qt::LeftButton);
        QCOMPARE(b.kliku, 1);
        QVERIFY(!b.tlacitko->isDown());

        QTest::mouseClick(b.tlacitko, Qt::LeftButton);
        QCOMPARE(b.stisku, 1);
    }

    // A key that went down before work began (the Enter that started it)
    // repeats no more, during the work or after it, until it is let go.
    void aKeyThatStartedWorkRepeatsNoMore() {
        Brana b;
        b.pole->setFocus();
        klavesa(b.pole, QEvent::KeyPress, Qt::Key_A, false);
        { const InputGate::Work prace(*b.brana); }
        for (int i = 0; i < 3; ++i) {
            klavesa(b.pole, QEvent::KeyRelease, Qt::Key_A, true);
            klavesa(b.pole, QEvent::KeyPress, Qt::Key_A, true);
        }
        klavesa(b.pole, QEvent::KeyRelease, Qt::Key_A, false);
        QCOMPARE(b.pole->text(), QStringLiteral("a"));

        klavesa(b.pole, QEvent::KeyPress, Qt::Key_A, false);
        klavesa(b.pole, QEvent::KeyPress, Qt::Key_A, true); // held, nothing begun since
        klavesa(b.pole, QEvent::KeyRelease, Qt::Key_A, false);
        QCOMPARE(b.pole->text(), QStringLiteral("aaa"));
    }

    // A screen reader presses a button at once and its click lands a moment
    // later: a press made while input was held does nothing when it lands.
    void aPressMadeWhileHeldDoesNothingWhenItsClickLands() {
        Brana b;
        {
            const InputGate::Work prace(*b.brana);
            b.tlacitko->animateClick();
        }
        QTRY_COMPARE(b.kliku, 1);
        QCOMPARE(b.stisku, 0);

        b.tlacitko->animateClick();
        QTRY_COMPARE(b.stisku, 1);
    }

    // A dialog whose own work is under way is not closed from its title bar;
    // the window's own close keeps its meaning.
    void aHeldDialogIsNotClosedByTheUser() {
        Brana b;
        b.ukazDialog();
        {
            const InputGate::Work prace(*b.brana);
            QVERIFY(!zavri(b.dialog));
            QVERIFY(b.dialog->isVisible());
            QVERIFY(zavri(&b.okno));
        }
        QVERIFY(zavri(b.dialog));
        QVERIFY(!b.dialog->isVisible());
    }

    void aHandlerTakesAsManyArgumentsAsItWants() {
        QPushButton button;
        button.setCheckable(true);
        QList<bool> checked;
        int bare = 0;
        const auto ignore = [](const QString&) {};
        pripojObsluhu(
            &button, &QPushButton::toggled, &button, [&](bool on) { checked.append(on); }, ignore);
        pripojObsluhu(
            &button, &QPushButton::toggled, &button, [&] { ++bare; }, ignore);

        button.toggle();
        button.toggle();

        QCOMPARE(checked, (QList<bool>{true, false}));
        QCOMPARE(bare, 2);
    }
};

QTEST_MAIN(WidgetsTest)
#include "tst_widgets.moc"
