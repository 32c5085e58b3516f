#include "tools/screenshots/tour.h"

#include "app/hlavni.h"
#include "tests/support/window_controls.h"
#include "tools/screenshots/camera.h"
#include "tools/screenshots/scripted_user.h"
#include "tools/screenshots/staging.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTextStream>
#include <QUrl>

namespace {

using testing_support::ui;

const QString kNick = QStringLiteral("demo");
const QString kPassword = QStringLiteral("demo");

template <typename T> T* child(QWidget* parent, const char* name) {
    return parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
}

void say(const QString& text) {
    QTextStream(stdout) << text << Qt::endl;
}

} // namespace

Tour::Tour(THlavniForm& hlavni, ScriptedUser& user, Camera& camera, QString photoFolder,
           QStringList photos)
    : hlavni_(hlavni), user_(user), camera_(camera), photoFolder_(std::move(photoFolder)),
      photos_(std::move(photos)) {}

bool Tour::ready() const {
    return hlavni_.jePripraven() && !hlavni_.inputHeld() && !QApplication::activeModalWidget();
}

void Tour::run() {
    startUp();
    choosePhotos();
    fileDialog();
    const bool described = describe();
    newAlbum(described);
    upload(described);
    accountDialog();
    if (!loginPictured_)
        stageDialog(child<QDialog>(&hlavni_, "PrihlaseniForm"), QStringLiteral("10-prihlaseni"));
}

// --- Start-up --------------------------------------------------------------------

void Tour::logInThrough(QWidget* dialog) {
    auto* jmeno = child<QLineEdit>(dialog, "Jmeno");
    auto* heslo = child<QLineEdit>(dialog, "Heslo");
    auto* ok = child<QAbstractButton>(dialog, "TlacitkoOK");
    if (!jmeno || !heslo || !ok) {
        say(QStringLiteral("The login dialog has no fields Jmeno, Heslo, TlacitkoOK yet."));
        camera_.unexpected(dialog, QStringLiteral("prihlaseni"));
        static_cast<QDialog*>(dialog)->reject();
        return;
    }
    if (!jmeno->isReadOnly())
        ScriptedUser::type(jmeno, kNick);
    ScriptedUser::type(heslo, kPassword);
    loginPictured_ = camera_.real(dialog, QStringLiteral("10-prihlaseni")) || loginPictured_;
    ScriptedUser::click(ok);
}

void Tour::startUp() {
    user_.whenModal(QStringLiteral("PrihlaseniForm"),
                    [this](QWidget* dialog) { logInThrough(dialog); });
    hlavni_.move(40, 40);
    hlavni_.show();
    hlavni_.raise();
    hlavni_.activateWindow();
    // The first activation runs the start-up: first-run shortcuts, the
    // account and the login.
    if (!user_.waitFor(
            [this] { return hlavni_.pripravenost() != THlavniForm::Pripravenost::PredStartem; },
            5000)) {
        say(QStringLiteral("The window was not activated; starting it up directly."));
        hlavni_.FormActivate();
    }
    if (!user_.waitFor([this] { return ready(); }, 60000))
        say(QStringLiteral("The start-up did not finish within a minute."));
    loggedIn_ = !hlavni_.stav().Sessid.isEmpty();
    say(loggedIn_ ? QStringLiteral("Logged in as %1.").arg(hlavni_.stav().Prezdivka)
                  : QStringLiteral("Not logged in after the start-up."));
    camera_.real(&hlavni_, QStringLiteral("01-vyber-fotek-prazdny"));
}

// --- Choosing photos ---------------------------------------------------------------

void Tour::choosePhotos() {
    hlavni_.resize(760, 480);
    user_.pause(200);

    // Dropped from a file window, as the desktop delivers it.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& photo : photos_)
        urls.append(QUrl::fromLocalFile(photo));
    data.setUrls(urls);
    const QPoint middle = hlavni_.rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&hlavni_, &enter);
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&hlavni_, &drop);
    // The window takes dropped files in from a queued call, after the drop.
    const int expected = int(photos_.size());
    if (!user_.waitFor(
            [this, expected] {
                return ui(hlavni_).VyberFotekSeznam->count() >= expected && ready();
            },
            30000))
        say(QStringLiteral("Not every dropped photo reached the list."));

    if (ui(hlavni_).VyberFotekSeznam->count() > 1) {
        ui(hlavni_).VyberFotekSeznam->clearSelection();
        ui(hlavni_).VyberFotekSeznam->item(1)->setSelected(true);
        ScriptedUser::click(ui(hlavni_).VyberFotekTlacitkoVpravo);
        user_.waitFor([this] { return ready(); }, 10000);
    }
    camera_.real(&hlavni_, QStringLiteral("02-vyber-fotek"));
}

void Tour::fileDialog() {
    // The dialog opens in the current folder: the one with the photos.
    const QString before = QDir::currentPath();
    QDir::setCurrent(photoFolder_);
    bool seen = false;
    user_.whenModal(QString(), [this, &seen](QWidget* dialog) {
        seen = true;
        user_.pause(800); // the folder is read in the background
        camera_.real(dialog, QStringLiteral("06-vyber-souboru"));
        static_cast<QDialog*>(dialog)->reject();
    });
    user_.clickSoon(ui(hlavni_).VyberFotekTlacitkoPridat);
    user_.waitFor([this, &seen] { return seen && ready(); }, 15000);
    QDir::setCurrent(before);
}

// --- Describing, new album, upload, done ------------------------------------------------

bool Tour::describe() {
    ScriptedUser::click(ui(hlavni_).VyberFotekTlacitkoNext);
    const bool reached = user_.waitFor(
        [this] { return ui(hlavni_).KrokPopsaniFotek->isVisible() && ready(); }, 3000);
    if (!reached) {
        say(QStringLiteral("\"Pokračovat >\" did not lead to the describe step: staging it."));
        if (!loggedIn_)
            staging::logIn(hlavni_, kNick);
        staging::fillDescribeStep(hlavni_);
        hlavni_.ZobrazKrok(ui(hlavni_).KrokPopsaniFotek);
        camera_.staged(&hlavni_, QStringLiteral("03-popsani-fotek"));
        return false;
    }
    const int album = ui(hlavni_).PopsaniFotekAlbum->findText(QStringLiteral("Dovolená"));
    if (album >= 0)
        ui(hlavni_).PopsaniFotekAlbum->setCurrentIndex(album);
    if (ui(hlavni_).PopsaniFotekKategorie->count() > 1)
        ui(hlavni_).PopsaniFotekKategorie->setCurrentIndex(1);
    ScriptedUser::type(ui(hlavni_).PopsaniFotekTagy, QStringLiteral("moře, pláž, léto"));
    camera_.real(&hlavni_, QStringLiteral("03-popsani-fotek"));
    return true;
}

void Tour::newAlbum(bool reachable) {
    bool seen = false;
    if (reachable) {
        user_.whenModal(QStringLiteral("NoveAlbumForm"), [this, &seen](QWidget* dialog) {
            seen = true;
            auto* nazev = child<QLineEdit>(dialog, "Nazev");
            auto* popis = child<QWidget>(dialog, "Popis");
            auto* ok = child<QAbstractButton>(dialog, "TlacitkoOK");
            if (nazev)
                ScriptedUser::type(nazev, QStringLiteral("Výlet na hory"));
            if (popis)
                ScriptedUser::type(popis, QStringLiteral("Krkonoše, srpen"));
            camera_.real(dialog, QStringLiteral("12-nove-album"));
            if (ok && ok->isEnabled())
                ScriptedUser::click(ok);
            else
                static_cast<QDialog*>(dialog)->reject();
        });
        user_.clickSoon(ui(hlavni_).PopsaniFotekAlbumPridat);
        user_.waitFor([this, &seen] { return seen && ready(); }, 30000);
    }
    if (!seen)
        stageDialog(child<QDialog>(&hlavni_, "NoveAlbumForm"), QStringLiteral("12-nove-album"));
}

void Tour::upload(bool reachable) {
    bool pictured = false;
    bool done = false;
    if (reachable) {
        QProgressBar* celkem = ui(hlavni_).UploadFotekPrubehCelkem;
        user_.when(
            [this, celkem] {
                return ui(hlavni_).KrokUploadFotek->isVisible() &&
                       celkem->value() >
                           celkem->minimum() + (celkem->maximum() - celkem->minimum()) / 4;
            },
            [this, &pictured] {
                pictured = camera_.real(&hlavni_, QStringLiteral("04-upload-fotek"));
            });
        ScriptedUser::click(ui(hlavni_).PopsaniFotekTlacitkoNext);
        done =
            user_.waitFor([this] { return ui(hlavni_).KrokHotovo->isVisible() && ready(); }, 5000);
        user_.forgetPending();
    }
    if (!pictured) {
        say(QStringLiteral("The upload step was not reached in a real run: staging it."));
        staging::fillUploadStep(hlavni_);
        hlavni_.ZobrazKrok(ui(hlavni_).KrokUploadFotek);
        camera_.staged(&hlavni_, QStringLiteral("04-upload-fotek"));
    }
    if (done) {
        camera_.real(&hlavni_, QStringLiteral("05-hotovo"));
        ScriptedUser::click(ui(hlavni_).HotovoTlacitkoZnovu);
    } else {
        hlavni_.ZobrazKrok(ui(hlavni_).KrokHotovo);
        hlavni_.FormResize();
        camera_.staged(&hlavni_, QStringLiteral("05-hotovo"));
        hlavni_.ZobrazKrok(ui(hlavni_).KrokVyberFotek);
    }
    user_.waitFor([this] { return ready(); }, 5000);
}

// --- Dialogs ---------------------------------------------------------------------------

void Tour::accountDialog() {
    bool seen = false;
    user_.whenModal(QStringLiteral("NastaveniForm"), [this, &seen](QWidget* dialog) {
        seen = true;
        camera_.real(dialog, QStringLiteral("11-nastaveni"));
        if (auto* next = child<QAbstractButton>(dialog, "NastaveniNext"); next && next->isEnabled())
            ScriptedUser::click(next);
        else
            static_cast<QDialog*>(dialog)->reject();
    });
    user_.clickSoon(ui(hlavni_).VyberFotekTlacitkoNastaveni);
    user_.waitFor([this, &seen] { return seen && ready(); }, 5000);
    user_.forgetPending();
    if (!seen)
        stageDialog(child<QDialog>(&hlavni_, "NastaveniForm"), QStringLiteral("11-nastaveni"));
}

void Tour::stageDialog(QWidget* dialog, const QString& name) {
    if (!dialog)
        return;
    dialog->show();
    camera_.staged(dialog, name);
    dialog->hide();
}
