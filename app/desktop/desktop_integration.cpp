#include "app/desktop/desktop_integration.h"

#include "app/hlavni.h"
#include "platform/desktop_bus/application_service.h"
#include "platform/ui/qt/window_activation.h"

#include <QApplication>

namespace {

// The desktop-file id the taskbars know the program by (data/).
const QString kTaskbarDesktopFileId = kDesktopName + QStringLiteral(".desktop");
const QString kWhyAwake = QStringLiteral("Nahrávají se fotky");

} // namespace

// The window's message boxes: the run's companion hears of each before it
// shows, since a run that stops with one waits for the user from then on.
class DesktopIntegration::WatchedMessages final : public platform::MessageBoxes {
public:
    WatchedMessages(platform::MessageBoxes& shown) : shown_(shown) {}

    platform::MessageAnswer show(const platform::Message& message) override {
        if (companion)
            companion->messageComing(message);
        return shown_.show(message);
    }

    RunCompanion* companion = nullptr;

private:
    platform::MessageBoxes& shown_;
};

// The main window as the companion and the handover see it; a window that
// has gone is neither active nor ready, and takes nothing.
class DesktopIntegration::WindowView final : public RunCompanion::Window,
                                             public PhotoHandover::Window {
public:
    explicit WindowView(THlavniForm& window) : window_(&window) {}

    bool isActive() const override { return QApplication::activeWindow() != nullptr; }
    QString albumName() const override { return window_ ? window_->chosenAlbumName() : QString(); }
    std::optional<qint32> albumId() const override {
        return window_ ? window_->vybraneIdAlba() : std::nullopt;
    }
    void showRunNote(const QString& text) override {
        if (window_)
            window_->setStatusNote(THlavniForm::StatusNote::Run, text);
    }

    bool canTakePhotos() const override { return window_ && window_->canTakePhotos(); }
    void addPhotos(const QStringList& photos) override {
        if (window_)
            window_->PrijmiPretazeneSoubory(photos);
    }
    void showWaitingNote(const QString& text) override {
        if (window_)
            window_->setStatusNote(THlavniForm::StatusNote::WaitingPhotos, text);
    }
    void later(std::function<void()> work) override {
        if (window_)
            QMetaObject::invokeMethod(window_, std::move(work), Qt::QueuedConnection);
    }

private:
    QPointer<THlavniForm> window_;
};

DesktopIntegration::DesktopIntegration(Buses buses, platform::Seams seams,
                                       platform::ApplicationService* service)
    : seams_(seams),
      inhibitor_({buses.system, buses.session, kApplicationTitle, kWhyAwake, buses.sandboxMarker}),
      launcher_(buses.session, kTaskbarDesktopFileId),
      notifications_({buses.session, kApplicationTitle, kDesktopName, kDesktopName}),
      messages_(std::make_unique<WatchedMessages>(seams.messages)),
      handover_([this](const QString& chyba) { showError(chyba); }) {
    if (!service)
        return;
    const auto ukaz = [this](const QString& chyba) { showError(chyba); };
    pripojObsluhu(
        service, &platform::ApplicationService::filesOpened, &handover_,
        [this](const QStringList& files, const platform::ActivationToken& token) {
            handover_.receive(files);
            if (window_)
                platform::bringForward(*window_, token);
        },
        ukaz);
    pripojObsluhu(
        service, &platform::ApplicationService::activated, &handover_,
        [this](const platform::ActivationToken& token) {
            if (window_)
                platform::bringForward(*window_, token);
        },
        ukaz);
}

void DesktopIntegration::showError(const QString& chyba) {
    showEscapedError(seams_.messages, chyba);
}

DesktopIntegration::~DesktopIntegration() {
    if (window_)
        window_->setRunObserver(nullptr);
}

platform::Seams DesktopIntegration::seams() {
    platform::Seams watched = seams_;
    return {*messages_,    watched.fileDialogs, watched.pump,        watched.cursor,
            watched.clock, watched.browser,     watched.application, watched.dialogs};
}

void DesktopIntegration::attach(THlavniForm& window) {
    window_ = &window;
    view_ = std::make_unique<WindowView>(window);
    companion_ = std::make_unique<RunCompanion>(
        RunCompanion::Parts{
            inhibitor_, launcher_,
            [this](const platform::DesktopNotice& notice) { notifications_.show(notice); },
            seams_.clock},
        *view_);
    messages_->companion = companion_.get();
    window.setRunObserver(companion_.get());
    // The browser takes the focus itself: the notice's token is not needed.
    window.pripoj(&notifications_, &platform::DesktopNotifications::actionInvoked,
                  [this](const QString& key) {
                      const std::optional<qint32> album = companion_->noticedAlbum();
                      if (key != run_notice::kViewPhotos || !album)
                          return;
                      // Input held (a run, a dialog): the page at once with the session
                      // as it is; else as a link of the window, the session checked.
                      if (window_->inputHeld())
                          window_->openAlbumPage(*album, false);
                      else
                          window_->pozdeji(
                              [this, id = *album] { window_->openAlbumPage(id, true); });
                  });
    handover_.attach(*view_);
}
