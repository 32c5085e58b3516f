#include "app/widgets/anchors.h"
#include "app/widgets/guarded_handler.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <stdexcept>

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
