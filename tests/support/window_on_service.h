#pragma once

#include "app/desktop/desktop_integration.h"
#include "app/hlavni.h"
#include "platform/http/http_client.h"
#include "platform/secrets/secret_sealer.h"
#include "platform/store/memory_settings_store.h"
#include "tests/server/service_fixture.h"
#include "tests/support/scripted_seams.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace testing_support {

// The road a user travels: the local service started as a process, one
// stored account, and the program's real main window with its real HTTP
// client, over scripted seams (so the test answers the boxes and dialogs).
// The service names the running version as the newest, so the start-up asks
// no question; the first start is over, so no launchers are written.
class WindowOnService {
public:
    // Where the key that seals remembered passwords comes from.
    enum class KeySource {
        RunOnly, // a key that lives for the test
        KeyFile, // a key file in the fixture's folder, as a user's sealer keeps it
    };
    using HttpMaker =
        std::function<std::unique_ptr<platform::HttpClientFactory>(platform::EventPump&)>;
    // The program's side on the desktop, made over the fixture's seams before
    // the window as the program makes it, and attached to the window.
    using DesktopMaker = std::function<std::unique_ptr<DesktopIntegration>(platform::Seams)>;

    struct Options {
        QString nick = QStringLiteral("demo");
        // Sealed in the store before the window is made; none when empty.
        QString rememberedPassword = QStringLiteral("demo");
        QStringList serviceArguments = {}; // after --newest-version
        KeySource keys = KeySource::RunOnly;
        std::optional<platform::HttpLimits> limits = {}; // the client's own when none
        HttpMaker http = {};                             // the real libcurl client when empty
        QString stateFolder = {};  // where the window keeps its journal; none when empty
        DesktopMaker desktop = {}; // none when empty
    };

    // Starts the service and makes the window (not shown yet); ok() tells
    // whether both are there.
    explicit WindowOnService(Options options);
    WindowOnService();
    ~WindowOnService();

    bool ok() const { return window_ != nullptr; }
    QString errorText() const { return service.errorText(); }
    THlavniForm& okno() { return *window_; }

    // Shows the window and runs its start-up, as the first activation does
    // (the start-up logs in with a remembered password). True when it ended
    // ready and logged in.
    bool start();

    // The service's host and port, as the program's host settings hold it.
    QByteArray address() const;

    ServiceFixture service;
    ScriptedSeams seams;
    platform::MemorySettingsStore settings;
    QTemporaryDir folder; // the test's own files (photos, the key file)
    std::unique_ptr<platform::SecretSealer> sealer;
    std::unique_ptr<platform::HttpClientFactory> http;
    std::unique_ptr<DesktopIntegration> desktop;

private:
    std::unique_ptr<THlavniForm> window_;
};

} // namespace testing_support
