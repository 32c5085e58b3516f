/*
 * Starts the local service as a process and builds the program's real main window against it, for
 * tests that walk the user's path. The constructor runs in a fixed order: start the service, seed
 * the in-memory settings with one account and optionally a sealed password, make the HTTP factory
 * and the optional desktop side, then the window. Any failed step returns early and leaves no
 * window, so ok() is false. start() then shows the window and runs its first activation.
 */
#include "tests/support/window_on_service.h"

#include "accounts/account_store.h"
#include "platform/http/curl_http_client.h"
#include "platform/secrets/key_file_source.h"
#include "platform/secrets/sodium_sealer.h"
#include "platform/secrets/user_sealer.h"
#include "tests/support/service_hosts_environment.h"

namespace testing_support {

namespace {

// The service gets "--newest-version" and the fake application's version ahead of the caller's
// arguments, so the caller's own arguments come last.
QStringList withNewestVersion(const QStringList& arguments) {
    return QStringList{QStringLiteral("--newest-version"), FakeApplication().version.text()} +
           arguments;
}

// RunOnly gets a sealer whose key lasts only for this run. Otherwise a SodiumSealer reads its key
// from one key file, "klic", inside the fixture's temporary folder.
std::unique_ptr<platform::SecretSealer> makeSealer(WindowOnService::KeySource keys,
                                                   const QTemporaryDir& folder) {
    if (keys == WindowOnService::KeySource::RunOnly)
        return platform::makeRunOnlySealer();
    std::vector<std::unique_ptr<platform::SealingKeySource>> places;
    places.push_back(
        std::make_unique<platform::KeyFileSource>(folder.filePath(QStringLiteral("klic"))));
    return std::make_unique<platform::SodiumSealer>(std::move(places));
}

} // namespace

// makeSealer reads folder in the initializer list. This works because folder is declared before
// sealer in the class, so it is already constructed.
WindowOnService::WindowOnService(Options options)
    : service(withNewestVersion(options.serviceArguments)),
      sealer(makeSealer(options.keys, folder)) {
    if (!service.ok())
        return;
    // Lets the pump also process Qt events while the window waits on the HTTP client.
    seams.pump.alsoRunQtEvents = true; // the window really waits for the client
    pointServiceHostsAt(address());
    // The first start is over: the start-up leaves the desktop's launchers alone.
    settings.writeText(QString(), QString(), kNazevAplikace);
    AccountStore accounts(settings, *sealer);
    accounts.appendAccount(0, options.nick);
    // A non-empty text from rememberPassword is treated as failure, so the fixture stays without a
    // window.
    if (!options.rememberedPassword.isEmpty() &&
        !accounts.rememberPassword(0, options.rememberedPassword).isEmpty())
        return;
    // A given HttpMaker receives the fixture's pump. Otherwise the libcurl factory is built with
    // the optional limits.
    http = options.http
               ? options.http(seams.pump)
               : std::make_unique<platform::CurlHttpClientFactory>(seams.pump, options.limits);
    if (options.desktop)
        desktop = options.desktop(seams.seams());
    // With a desktop side, the window runs over that side's seams rather than the fixture's own.
    window_ = std::make_unique<THlavniForm>(
        MainWindowParts{desktop ? desktop->seams() : seams.seams(), settings, *http, sealer.get(),
                        options.stateFolder});
    if (desktop)
        desktop->attach(*window_);
}

WindowOnService::WindowOnService() : WindowOnService(Options{}) {}

WindowOnService::~WindowOnService() = default;

QByteArray WindowOnService::address() const {
    return "127.0.0.1:" + QByteArray::number(service.port());
}

// Requires ok(), since okno() dereferences the window. Success needs both the ready flag and a
// non-empty session id from the start-up login.
bool WindowOnService::start() {
    okno().show();
    okno().FormActivate();
    return okno().jePripraven() && !okno().stav().Sessid.isEmpty();
}

} // namespace testing_support
