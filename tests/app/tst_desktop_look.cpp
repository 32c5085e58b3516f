// The program's windows on the desktops people have: a light and a dark
// colour scheme of KDE (Qt's own KDE theme reads it from kdeglobals when
// XDG_CURRENT_DESKTOP is KDE), and the desktop's scaling that a user who
// needs larger text sets (Xft.dpi). Every text must read: a contrast of at
// least 4.5 : 1 (WCAG AA) between it and what is drawn behind it. Each desktop
// is a process of its own with an X server of its own (Xvfb), as a theme is
// read once, at start.
#include "app/application.h"
#include "app/hlavni.h"
#include "service/data_limit.h"
#include "tests/app/own_xvfb.h"
#include "tests/app/window_fixture.h"
#include "tests/support/main_window_access.h"
#include "tests/support/quadrants.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::ui;

struct Desktop {
    const char* name;
    const char* colours; // kdeglobals
    int dpi;             // Xft.dpi; 96 is no scaling
    QColor window;       // the scheme's window colour, as the theme must give it
};

const char* const kBreeze = R"([General]
ColorScheme=Breeze
[Colors:Window]
BackgroundNormal=239,240,241
ForegroundNormal=35,38,39
[Colors:View]
BackgroundNormal=255,255,255
ForegroundNormal=35,38,39
[Colors:Button]
BackgroundNormal=239,240,241
ForegroundNormal=35,38,39
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=255,255,255
[Colors:Tooltip]
BackgroundNormal=247,247,247
ForegroundNormal=35,38,39
)";

const char* const kBreezeDark = R"([General]
ColorScheme=BreezeDark
[Colors:Window]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
[Colors:View]
BackgroundNormal=35,38,41
ForegroundNormal=252,252,252
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
)";

const Desktop kDesktops[] = {
    {"light", kBreeze, 96, QColor(239, 240, 241)},
    {"dark", kBreezeDark, 96, QColor(49, 54, 59)},
    {"dark, text scaled by 1.5", kBreezeDark, 144, QColor(49, 54, 59)},
};

const Desktop* desktop = nullptr;

// --- Contrast as WCAG 2 measures it ------------------------------------------------

double luminance(QRgb c) {
    const auto linear = [](int channel) {
        const double s = channel / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Reading {
    QRgb text = 0;
    QRgb background = 0;
    double ratio = 0;
};

// How a text in `area` of the picture reads. What is behind it is the most
// common colour there; the text is the pixel that stands out from it most
// (a glyph's core, not its blended edge). Where the background is a gradient,
// the text is measured against the background colour of its own rows that is
// nearest to it.
Reading read(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    Reading r;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (contrast(it.key(), background) > r.ratio) {
            r.ratio = contrast(it.key(), background);
            r.text = it.key();
        }
    r.background = background;
    const double textLike = std::sqrt(r.ratio);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool textRow = false;
        for (int x = area.left(); x <= area.right() && !textRow; ++x)
            textRow = contrast(image.pixel(x, y), background) >= textLike;
        if (!textRow || textLike < 1.2)
            continue;
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y) | 0xff000000;
            if (contrast(c, background) < 1.1 && contrast(c, r.text) < r.ratio) {
                r.ratio = contrast(c, r.text);
                r.background = c;
            }
        }
    }
    return r;
}

// The part of a control that holds its text, in its window's coordinates,
// or nothing when it shows no text a user reads (hidden, disabled: WCAG
// leaves inactive controls out, empty, a picture).
QRect textArea(QWidget* w, QWidget* window) {
    if (!w->isVisibleTo(window) || !w->isEnabled())
        return {};
    QRect local;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        local = label->contentsRect();
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        local = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        local = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return {};
        local = button->rect().adjusted(4, 4, -4, -4);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->text().isEmpty())
            return {};
        local = edit->rect().adjusted(3, 3, -3, -3);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->currentText().isEmpty())
            return {};
        QStyleOptionComboBox option;
        option.initFrom(combo);
        local = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                               QStyle::SC_ComboBoxEditField, combo);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        if (memo->toPlainText().isEmpty())
            return {};
        return QRect(memo->viewport()->mapTo(window, QPoint(0, 0)), memo->viewport()->size());
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        if (list->count() == 0 || list->item(0)->text().isEmpty())
            return {};
        return QRect(list->viewport()->mapTo(window, QPoint(0, 0)), list->viewport()->size());
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (group->title().isEmpty())
            return {};
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        local = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                               QStyle::SC_GroupBoxLabel, group);
    } else {
        return {};
    }
    return QRect(w->mapTo(window, local.topLeft()), local.size());
}

// Every text of the window as it is drawn now; the ones that do not read, said.
QStringList unreadable(QWidget* window) {
    const QImage image = window->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    QStringList found;
    int measured = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QRect area = textArea(w, window);
        if (area.isEmpty())
            continue;
        const QRect device = QRect(QPoint(int(area.left() * ratio), int(area.top() * ratio)),
                                   QPoint(int(std::ceil((area.right() + 1) * ratio)) - 1,
                                          int(std::ceil((area.bottom() + 1) * ratio)) - 1));
        ++measured;
        if (!image.rect().contains(device)) {
            found << QStringLiteral("%1: not all inside the window").arg(w->objectName());
            continue;
        }
        const Reading r = read(image, device);
        if (r.ratio < 4.5)
            found << QStringLiteral("%1 (%2): %3 on %4, %5 : 1")
                         .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                              QColor(r.text).name(), QColor(r.background).name())
                         .arg(r.ratio, 0, 'f', 2);
    }
    if (measured == 0)
        found << QStringLiteral("no text measured");
    return found;
}

QWidget* dialog(THlavniForm& okno, const char* name) {
    return okno.findChild<QWidget*>(QLatin1String(name));
}

// The main window and its dialogs with every text they can show.
struct Views : WindowFixture {
    QTemporaryDir dir;

    Views() {
        okno.show();
        testing_support::setReadiness(okno, THlavniForm::Pripravenost::Pripraveno);
    }

    void photo() {
        const QString path = dir.filePath(QStringLiteral("fotka.png"));
        testing_support::quadrants(300, 200).save(path);
        okno.PridejFotku(path);
    }

    QWidget* show(const QString& view) {
        SessionWindow& relace = okno.oknoRelace();
        okno.prostredi().setStatusText(QStringLiteral("Nyní lze fotky otočit nebo pokračovat"));
        if (view == QLatin1String("choose, empty")) {
            relace.showLoggedOut();
        } else if (view.startsWith(QLatin1String("choose, logged in"))) {
            photo();
            relace.showLoggedIn(QStringLiteral("jirka"), QStringLiteral("http://snimora.cz/jirka"));
            if (view.endsWith(QLatin1String("figures")))
                relace.showDataLimitFigures(dataLimitCaption({13002342, 104857600}), false);
            else if (view.endsWith(QLatin1String("limit reached")))
                relace.showDataLimitFigures(dataLimitCaption({104857600, 104857600}), true);
            else
                relace.showDataLimitReloadLink(QStringLiteral(
                    "Nepodařilo se navázat spojení se serverem pro získání informace o datovém "
                    "limitu."));
        } else if (view == QLatin1String("describe")) {
            relace.showLoggedIn(QStringLiteral("jirka"), QStringLiteral("http://snimora.cz/jirka"));
            ui(okno).PopsaniFotekAlbum->addItem(QStringLiteral("Dovolená"), 12);
            ui(okno).PopsaniFotekKategorie->addItem(QStringLiteral("Příroda"), 3);
            ui(okno).PopsaniFotekTagy->setText(QStringLiteral("moře, pláž"));
            ui(okno).PopsaniFotekAlbumLink->show();
            ui(okno).PopsaniFotekKategorieLink->show();
            okno.ZobrazKrok(ui(okno).KrokPopsaniFotek);
        } else if (view == QLatin1String("upload")) {
            ui(okno).UploadFotekPopisek->setText(QStringLiteral("Odesílám fotku : 1 z 2"));
            ui(okno).UploadFotekPopisek->adjustSize();
            ui(okno).UploadFotekPrubehJedna->setValue(100);
            ui(okno).UploadFotekInfoZrusit->show();
            okno.ZobrazKrok(ui(okno).KrokUploadFotek);
        } else if (view == QLatin1String("done")) {
            relace.showLoggedIn(QStringLiteral("jirka"), QStringLiteral("http://snimora.cz/jirka"));
            okno.ZobrazKrok(ui(okno).KrokHotovo);
            okno.FormResize();
        } else {
            QWidget* d = dialog(okno, view.toLatin1().constData());
            d->show(); // a dialog empties its fields as it shows
            for (QLineEdit* edit : d->findChildren<QLineEdit*>())
                edit->setText(QStringLiteral("jirka"));
            for (QPlainTextEdit* memo : d->findChildren<QPlainTextEdit*>())
                memo->setPlainText(QStringLiteral("Krkonoše, srpen"));
            return d;
        }
        return &okno;
    }
};

} // namespace

class DesktopLookTest : public QObject {
    Q_OBJECT

private slots:
    // The desktop is the one asked for: else the test would prove nothing.
    void initTestCase() {
        zapomenHostyZProstredi();
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QGuiApplication::palette().color(QPalette::Window), desktop->window);
        QCOMPARE(qApp->devicePixelRatio(), desktop->dpi / 96.0);
    }

    void everyTextReads_data() {
        QTest::addColumn<QString>("view");
        for (const char* view :
             {"choose, empty", "choose, logged in, figures", "choose, logged in, limit reached",
              "choose, logged in, reload link", "describe", "upload", "done", "PrihlaseniForm",
              "NoveAlbumForm", "NastaveniForm"})
            QTest::newRow(view) << QString::fromLatin1(view);
    }
    void everyTextReads() {
        QFETCH(QString, view);
        Views f;
        QWidget* window = f.show(view);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QStringList found = unreadable(window);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n   "))));
    }

    // Fields, boxes and buttons are the light look's, not the desktop's: a
    // dark field on a light panel would be the desktop's look half taken.
    void fieldsAndButtonsAreLightToo() {
        Views f;
        f.show(QStringLiteral("describe"));
        for (QWidget* w : QList<QWidget*>{ui(f.okno).PopsaniFotekTagy, ui(f.okno).PopsaniFotekAlbum,
                                          ui(f.okno).PopsaniFotekTlacitkoNext}) {
            const QPalette p = w->palette();
            QVERIFY2(luminance(p.color(QPalette::Base).rgb()) > 0.8, qPrintable(w->objectName()));
            QVERIFY2(luminance(p.color(QPalette::Button).rgb()) > 0.7, qPrintable(w->objectName()));
            QVERIFY2(contrast(p.color(QPalette::Text).rgb(), p.color(QPalette::Base).rgb()) >= 4.5,
                     qPrintable(w->objectName()));
            QVERIFY2(contrast(p.color(QPalette::ButtonText).rgb(),
                              p.color(QPalette::Button).rgb()) >= 4.5,
                     qPrintable(w->objectName()));
        }
    }

    // Larger text, as the desktop gives it: everything grows by the desktop's
    // scale, the text and the pictures, and the pictures are drawn for it.
    void theDesktopScaleEnlargesTextAndPictures() {
        if (desktop->dpi == 96)
            QSKIP("the desktop does not scale");
        const qreal scale = desktop->dpi / 96.0;
        Views f;
        f.photo();
        QCOMPARE(f.okno.devicePixelRatioF(), scale);
        // The status line's text, drawn at the desktop's scale, against the
        // same label drawn at 1.
        QLabel* info = ui(f.okno).Info;
        const auto textRows = [info](qreal ratio) {
            QImage image(info->size() * ratio, QImage::Format_ARGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            info->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            int rows = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) {
                        ++rows;
                        break;
                    }
            return rows;
        };
        const double grown = double(textRows(scale)) / textRows(1.0);
        QVERIFY2(std::abs(grown - scale) < 0.25, qPrintable(QString::number(grown)));
        QCOMPARE(ui(f.okno).Hlavicka1->grab().toImage().devicePixelRatio(), scale);
        QCOMPARE(ui(f.okno).Hlavicka1->pixmap().devicePixelRatio(), scale);
        const QPixmap thumbnail =
            ui(f.okno).VyberFotekSeznam->item(0)->icon().pixmap(QSize(100, 100), scale);
        QCOMPARE(thumbnail.size(), QSize(150, 150));
        QCOMPARE(thumbnail.devicePixelRatio(), scale);
    }

    // Last: the look the program gives the whole application, as it starts.
    void messageBoxesAndTipsRead() {
        nastavVzhled(*qApp);
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Upozornění"),
                        QStringLiteral("Nejméně jedna fotka je připravena k odeslání na Snimora."),
                        QMessageBox::Yes | QMessageBox::No);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QStringList found = unreadable(&box);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n   "))));
        const QPalette tip = QToolTip::palette();
        QVERIFY(contrast(tip.color(QPalette::ToolTipText).rgb(),
                         tip.color(QPalette::ToolTipBase).rgb()) >= 4.5);
    }
};

namespace {

// One desktop: its X server, its colour scheme in a configuration folder of
// its own, the theme's switches, then the tests.
int runOn(const Desktop& d, int argc, char** argv) {
    desktop = &d;
    std::printf("*** Desktop: %s\n", d.name);
    std::fflush(stdout);
    OwnXvfb xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "Xvfb did not start (scripts/install-deps.sh installs it)\n");
        return 1;
    }
    if (d.dpi != 96 &&
        !xvfb.setResources(QByteArray("Xft.dpi:\t") + QByteArray::number(d.dpi) + "\n"))
        return 1;
    QTemporaryDir config;
    QFile kdeglobals(config.filePath(QStringLiteral("kdeglobals")));
    if (!kdeglobals.open(QIODevice::WriteOnly) || kdeglobals.write(d.colours) < 0)
        return 1;
    kdeglobals.close();
    qputenv("DISPLAY", xvfb.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    qunsetenv("QT_SCALE_FACTOR");
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    qputenv("KDE_SESSION_VERSION", "5");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication aplikace(argc, argv);
    DesktopLookTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    int failed = 0;
    for (const Desktop& d : kDesktops) {
        const pid_t child = ::fork();
        if (child < 0)
            return 1;
        if (child == 0) {
            const int result = runOn(d, argc, argv);
            std::fflush(nullptr);
            ::_exit(result);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failed;
    }
    return failed;
}

#include "tst_desktop_look.moc"
