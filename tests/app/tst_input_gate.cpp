// Every input a user can give, fired while the program waits on the network:
// the real window on an X server of its own, keys and clicks through the X
// server, a screen reader's presses, the real libcurl client and the local
// service as a process. For every action that makes requests, the same action
// is run once without any input and then with input fired at each wait of
// it; the input must change nothing: the same requests (nothing sent twice,
// nothing lost), the same outcome, the window ready again, no crash.
#include "tests/app/keyboard_fixture.h"

#include "app/widgets/click_label.h"
#include "tests/support/new_album_answer.h"
#include "tests/support/service_hosts_environment.h"

#include <QBuffer>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QTimer>
#include <X11/keysym.h>

using namespace keyboard_fixture;
using testing_support::ui;

namespace {

// One input a user can give, as it is fired at a wait.
struct Vstup {
    QString nazev;
    std::function<bool(UKlavesnice&)> proved; // false: it did not reach the program
};

// Lets events run until the condition holds or the time is up.
bool dockej(const std::function<bool()>& podminka, int milisekund) {
    QElapsedTimer cas;
    cas.start();
    while (!podminka() && cas.elapsed() < milisekund)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return podminka();
}

bool jeViditelnyOvladac(const QWidget* w, const QWidget& okno) {
    return w->isVisibleTo(&okno) && w->isVisible() && w->isEnabled() && w->window() == &okno;
}

// X key symbols of the keys fired, and of a mnemonic's letter.
unsigned long symbolPismena(const QString& text) {
    const QKeySequence mnemonika = QKeySequence::mnemonic(text);
    if (mnemonika.isEmpty())
        return 0;
    const int klavesa = mnemonika[0].key();
    if (klavesa >= Qt::Key_A && klavesa <= Qt::Key_Z)
        return XK_a + (klavesa - Qt::Key_A);
    return 0;
}

// Everything a user can do to the window as it shows now, but what has its
// own meaning while a run goes on ("Zrušit", its letter and Escape, which
// stop the run) and closing the window.
QList<Vstup> vstupy(THlavniForm& okno) {
    const bool behem = ui(okno).KrokUploadFotek->isVisible();
    QList<Vstup> v;
    const auto klavesa = [&v](const QString& nazev, unsigned long symbol, unsigned long mod = 0) {
        v.append({nazev, [symbol, mod](UKlavesnice& u) { return u.stiskni(symbol, mod); }});
    };
    klavesa(QStringLiteral("Enter"), XK_Return);
    klavesa(QStringLiteral("Space"), XK_space);
    klavesa(QStringLiteral("Delete"), XK_Delete);
    if (!behem)
        klavesa(QStringLiteral("Escape"), XK_Escape);
    QWidget* zrusit = ui(okno).UploadFotekTlacitkoZrusit;
    for (QWidget* w : okno.findChildren<QWidget*>()) {
        if (!jeViditelnyOvladac(w, okno) || w == zrusit)
            continue;
        const QString jmeno = w->objectName();
        QString text;
        if (auto* tlacitko = qobject_cast<QAbstractButton*>(w))
            text = tlacitko->text();
        else if (auto* popisek = qobject_cast<QLabel*>(w); popisek && popisek->buddy())
            text = popisek->text();
        if (const unsigned long pismeno = symbolPismena(text))
            klavesa(QStringLiteral("Alt+%1 (%2)").arg(QChar(char(pismeno))).arg(jmeno), pismeno,
                    XK_Alt_L);
        const bool stisknutelny = qobject_cast<QAbstractButton*>(w) || qobject_cast<ClickLabel*>(w);
        if (stisknutelny || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QListWidget*>(w)) {
            QPointer<QWidget> cil(w);
            v.append({QStringLiteral("click %1").arg(jmeno),
                      [cil](UKlavesnice& u) { return cil && u.klikni(cil); }});
        }
        if (stisknutelny) {
            QPointer<QWidget> cil(w);
            v.append({QStringLiteral("screen reader %1").arg(jmeno), [cil](UKlavesnice&) {
                          if (cil)
                              stiskniPristupne(cil);
                          return true;
                      }});
        }
    }
    return v;
}

// Requests by what they ask for (the file of their path): the session and
// the query differ from run to run.
QMap<QString, int> druhyPozadavku(const QStringList& cesty) {
    QMap<QString, int> druhy;
    for (const QString& cesta : cesty)
        ++druhy[cesta.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('/'), -1)];
    return druhy;
}

// What an action leaves behind.
struct Vysledek {
    QMap<QString, int> pozadavky;
    QString krok;
    QStringList seznam;
    QString album; // the album chosen
    int fotekVAlbu = -1;
    int otevreno = 0;
    int dialogu = 0;
    QStringList zpravy;

    bool operator==(const Vysledek&) const = default;
};

QString popis(const Vysledek& v) {
    QStringList pozadavky;
    for (auto i = v.pozadavky.begin(); i != v.pozadavky.end(); ++i)
        pozadavky.append(QStringLiteral("%1×%2").arg(i.value()).arg(i.key()));
    return QStringLiteral("requests %1; step %2; list %3; album %4 holding %5; pages %6; "
                          "dialogs %7; messages %8")
        .arg(pozadavky.join(' '), v.krok, v.seznam.join(','), v.album)
        .arg(v.fotekVAlbu)
        .arg(v.otevreno)
        .arg(v.dialogu)
        .arg(v.zpravy.join('|'));
}

// An action that makes requests: how to reach the state it starts from, and
// how it is set off. Start-up has no preparation: showing the window is the action.
struct Akce {
    std::function<bool(UKlavesnice&)> priprav;
    std::function<void(UKlavesnice&)> spust;
    bool doAlba = false; // the outcome includes the album's photos
};

QWidget* krokOkna(THlavniForm& okno) {
    for (QWidget* krok : {ui(okno).KrokVyberFotek, ui(okno).KrokPopsaniFotek,
                          ui(okno).KrokUploadFotek, ui(okno).KrokHotovo})
        if (krok->isVisible())
            return krok;
    return nullptr;
}

// Three photos on the list, the list with the keyboard and all of them
// selected (so that Delete would remove them).
bool triVybraneFotky(UKlavesnice& u) {
    if (!u.priprav())
        return false;
    u.pridej({"a.png", "b.png", "c.png"});
    ui(u.okno()).VyberFotekSeznam->setFocus();
    ui(u.okno()).VyberFotekSeznam->selectAll();
    return u.okno().pocetFotek() == 3;
}

bool naPopisu(UKlavesnice& u) {
    if (!triVybraneFotky(u))
        return false;
    stiskniPristupne(ui(u.okno()).VyberFotekTlacitkoNext);
    return dockej(
               [&u] {
                   return ui(u.okno()).KrokPopsaniFotek->isVisible() && u.okno().jePripraven();
               },
               10000) &&
           u.okno().vybraneIdAlba().has_value();
}

// Two photos the service holds from an unclean end, their descriptions still due.
bool sDluznymiPopisy(UKlavesnice& u) {
    if (!naPopisu(u))
        return false;
    const QByteArray relace = u.service.logIn("demo", "demo");
    QByteArray png;
    QBuffer zapis(&png);
    zapis.open(QIODevice::WriteOnly);
    QImage(30, 20, QImage::Format_RGB32).save(&zapis, "PNG");
    QList<journal::DueDescription> dluzne;
    for (int i = 1; i <= 2; ++i) {
        const qint64 znacka = 1700000000000 + i;
        if (u.service.upload(relace, znacka, *u.okno().vybraneIdAlba(), png).status != 200)
            return false;
        const qint64 id = u.service.uploadDone(relace, znacka).toLongLong();
        if (id <= 0)
            return false;
        dluzne.append({u.folder.filePath(QStringLiteral("dluzna%1.jpg").arg(i)),
                       {qint32(id), *u.okno().vybraneIdAlba(), 0, QStringLiteral("staré")}});
    }
    testing_support::setDueDescriptions(u.okno(), dluzne);
    return true;
}

void klikniNa(UKlavesnice& u, QWidget* w) {
    QVERIFY(u.klikni(w));
}

QHash<QString, Akce> akce() {
    QHash<QString, Akce> a;
    a.insert(QStringLiteral("start-up"),
             {[](UKlavesnice& u) {
                  u.seams.application.args = {u.fotka("a.png"), u.fotka("b.png")};
                  return u.ok() && u.x.ok();
              },
              [](UKlavesnice& u) {
                  testing_support::ucty(u.okno()).rememberPassword(0, QStringLiteral("demo"));
                  u.okno().show();
                  QVERIFY(QTest::qWaitForWindowExposed(&u.okno()));
                  u.okno().activateWindow();
              }});
    a.insert(QStringLiteral("Pokračovat >"),
             {triVybraneFotky,
              [](UKlavesnice& u) { stiskniPristupne(ui(u.okno()).VyberFotekTlacitkoNext); }});
    a.insert(QStringLiteral("the logo"),
             {triVybraneFotky, [](UKlavesnice& u) { stiskniPristupne(ui(u.okno()).Hlavicka1); }});
    a.insert(QStringLiteral("Zvýšit limit?"), {triVybraneFotky, [](UKlavesnice& u) {
                                                   stiskniPristupne(ui(u.okno()).LinkDatovyLimit);
                                               }});
    a.insert(QStringLiteral("the account dialog's close"),
             {triVybraneFotky, [](UKlavesnice& u) {
                  u.seams.dialogs.answers.enqueue([](QDialog& d) {
                      testing_support::control<QPushButton>(d, "NastaveniNext")->click();
                      return d.result();
                  });
                  stiskniPristupne(ui(u.okno()).VyberFotekTlacitkoNastaveni);
              }});
    a.insert(QStringLiteral("the new album"),
             {naPopisu, [](UKlavesnice& u) {
                  u.seams.dialogs.answers.enqueue(testing_support::fillNewAlbum(
                      QStringLiteral("Nové album"), QString(), 0, QString()));
                  klikniNa(u, ui(u.okno()).PopsaniFotekAlbumPridat);
              }});
    a.insert(QStringLiteral("the albums' reload label"),
             {naPopisu, [](UKlavesnice& u) {
                  ui(u.okno()).PopsaniFotekAlbumLink->show();
                  klikniNa(u, ui(u.okno()).PopsaniFotekAlbumLink);
              }});
    a.insert(QStringLiteral("the categories' reload label"),
             {naPopisu, [](UKlavesnice& u) {
                  ui(u.okno()).PopsaniFotekKategorieLink->show();
                  klikniNa(u, ui(u.okno()).PopsaniFotekKategorieLink);
              }});
    a.insert(QStringLiteral("the data limit's reload label"),
             {triVybraneFotky, [](UKlavesnice& u) {
                  u.okno().oknoRelace().showDataLimitReloadLink(
                      QStringLiteral("Informace o datovém limitu se nepodařilo načíst."));
                  klikniNa(u, ui(u.okno()).InfoDatovyLimit);
              }});
    a.insert(QStringLiteral("Dokončit"),
             {naPopisu, [](UKlavesnice& u) { klikniNa(u, ui(u.okno()).PopsaniFotekTlacitkoNext); },
              true});
    a.insert(QStringLiteral("Dokončit with due descriptions"),
             {sDluznymiPopisy,
              [](UKlavesnice& u) { klikniNa(u, ui(u.okno()).PopsaniFotekTlacitkoNext); }, true});
    return a;
}

// How an action ended, once it has.
Vysledek vysledek(UKlavesnice& u, qsizetype pozadavkuPredAkci, bool doAlba, int dialoguPredAkci) {
    Vysledek v;
    v.pozadavky = druhyPozadavku(u.zaznam().pozadavky.mid(pozadavkuPredAkci));
    QWidget* krok = krokOkna(u.okno());
    v.krok = krok ? krok->objectName() : QString();
    v.seznam = u.seznam();
    v.album = ui(u.okno()).PopsaniFotekAlbum->currentText();
    if (doAlba && u.okno().vybraneIdAlba())
        v.fotekVAlbu = u.fotekVAlbu(*u.okno().vybraneIdAlba());
    v.otevreno = int(u.seams.browser.opened.size());
    v.dialogu = u.seams.dialogs.calls - dialoguPredAkci;
    v.zpravy = u.seams.messages.texts();
    return v;
}

// How the input fell on the waits of one run of an action.
struct Palba {
    int cekani = 0;   // the action's waits
    int vystrelu = 0; // inputs fired
    QSet<QString> ruzne;
};

// Runs the action; with `palit`, every input there is fired at each of its
// waits, one after another while the program waits there.
std::optional<Vysledek> proved(const Akce& a, bool palit, Palba& palba) {
    UKlavesnice u;
    if (!a.priprav(u))
        return std::nullopt;
    u.seams.messages.shown.clear();
    const qsizetype predtim = u.zaznam().pozadavky.size();
    const int dialogu = u.seams.dialogs.calls;
    bool strili = false;
    u.seams.pump.onCall = [&](int) {
        // An input that got through and made the program wait again starts no second round.
        if (strili)
            return;
        ++palba.cekani;
        if (!palit || !u.okno().isVisible())
            return;
        strili = true;
        // The start-up may run before the window has the keyboard.
        if (!u.okno().isActiveWindow() && !u.aktivni()) {
            strili = false;
            return;
        }
        for (const Vstup& vstup : vstupy(u.okno())) {
            if (vstup.proved(u)) {
                ++palba.vystrelu;
                palba.ruzne.insert(vstup.nazev);
            }
        }
        strili = false;
    };
    a.spust(u);
    // Done when the window is ready again and nothing holds its input; a
    // screen reader's press lands a moment after it was made.
    const bool hotovo = dockej(
        [&u] {
            return u.okno().jePripraven() && !u.okno().inputHeld() &&
                   !ui(u.okno()).KrokUploadFotek->isVisible();
        },
        60000);
    QTest::qWait(250);
    u.seams.pump.onCall = nullptr;
    if (!hotovo || !u.okno().jePripraven() || u.okno().inputHeld())
        return std::nullopt;
    return vysledek(u, predtim, a.doAlba, dialogu);
}

} // namespace

class InputGateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing_support::forgetServiceHostsInEnvironment(); }

    // Each action is run once without input, and once with every input there
    // is fired at each wait it makes.
    void inputDuringAnActionChangesNothing_data() {
        QTest::addColumn<QString>("akce");
        for (const QString& nazev :
             {QStringLiteral("start-up"), QStringLiteral("Pokračovat >"),
              QStringLiteral("the logo"), QStringLiteral("Zvýšit limit?"),
              QStringLiteral("the account dialog's close"), QStringLiteral("the new album"),
              QStringLiteral("the albums' reload label"),
              QStringLiteral("the categories' reload label"),
              QStringLiteral("the data limit's reload label"), QStringLiteral("Dokončit"),
              QStringLiteral("Dokončit with due descriptions")})
            QTest::newRow(qPrintable(nazev)) << nazev;
    }
    void inputDuringAnActionChangesNothing() {
        QFETCH(QString, akce);
        const Akce a = ::akce().value(akce);
        Palba klid;
        const std::optional<Vysledek> ocekavany = proved(a, false, klid);
        QVERIFY2(ocekavany, "the action without input did not end ready");
        QVERIFY2(klid.cekani > 0, "the action made no wait");

        Palba palba;
        const std::optional<Vysledek> v = proved(a, true, palba);
        QVERIFY2(v, "the action with input did not end ready");
        qInfo("%s: %d waits, %d inputs fired, %d different; %s", qPrintable(akce), palba.cekani,
              palba.vystrelu, int(palba.ruzne.size()), qPrintable(popis(*ocekavany)));
        QVERIFY(palba.vystrelu > 0);
        QVERIFY2(*v == *ocekavany,
                 qPrintable(QStringLiteral("\nwith input:    %1\nwithout input: %2")
                                .arg(popis(*v), popis(*ocekavany))));
    }

    // A dialog that the work itself opens takes the user's keys and clicks
    // while the window behind it holds its input: the login dialog of the
    // start-up, and the new album's dialog (opened by "Založit nové album").
    void aDialogTheWorkOpensTakesItsInput_data() {
        QTest::addColumn<bool>("prihlaseni");
        QTest::newRow("the login dialog at the start-up") << true;
        QTest::newRow("the new album's dialog") << false;
    }
    void aDialogTheWorkOpensTakesItsInput() {
        QFETCH(bool, prihlaseni);
        UKlavesnice u;
        QVERIFY2(u.ok() && u.x.ok(), qPrintable(u.service.errorText()));
        bool napsano = false;
        // Shown for real; a person types into it through the X server.
        const auto osobne = [&u, &napsano](const QString& pole, const QByteArray& text) {
            return [&u, &napsano, pole, text](QDialog& dialog) {
                QTimer::singleShot(0, &dialog, [&u, &napsano, &dialog, pole, text] {
                    dialog.activateWindow();
                    if (!QTest::qWaitForWindowActive(&dialog))
                        return;
                    QWidget* cil = dialog.findChild<QWidget*>(pole);
                    napsano = u.klikni(cil);
                    for (const char znak : text)
                        napsano = napsano && u.stiskni(static_cast<unsigned char>(znak));
                    napsano = napsano && u.stiskni(XK_Return);
                });
                return dialog.exec();
            };
        };
        if (prihlaseni) {
            u.seams.dialogs.answers.enqueue(osobne(QStringLiteral("Heslo"), "demo"));
            u.okno().show();
            QVERIFY(QTest::qWaitForWindowExposed(&u.okno()));
            u.okno().activateWindow();
            QTRY_VERIFY_WITH_TIMEOUT(u.okno().jePripraven(), 20000);
            QVERIFY(napsano);
            QVERIFY2(!u.okno().stav().Sessid.isEmpty(),
                     qPrintable(u.seams.messages.texts().join('|')));
        } else {
            QVERIFY(naPopisu(u));
            u.seams.dialogs.answers.enqueue(osobne(QStringLiteral("Nazev"), "leto"));
            QVERIFY(u.klikni(ui(u.okno()).PopsaniFotekAlbumPridat));
            QTRY_VERIFY(u.okno().jePripraven() && !u.okno().inputHeld());
            QVERIFY(napsano);
            QCOMPARE(ui(u.okno()).PopsaniFotekAlbum->currentText(), QStringLiteral("leto"));
            QVERIFY(u.service.albumId("demo", "leto") > 0);
        }
        QVERIFY2(u.seams.messages.shown.isEmpty(), qPrintable(u.seams.messages.texts().join('|')));
    }
};

int main(int argc, char** argv) {
    InputGateTest test;
    return runUnderXvfb(test, argc, argv);
}

#include "tst_input_gate.moc"
