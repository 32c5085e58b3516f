#pragma once

#include "app/dialogs/prihlaseni.h"
#include "app/hlavni.h"
#include "platform/secrets/user_sealer.h"
#include "platform/store/memory_settings_store.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/service_hosts_environment.h"
#include "tests/support/stored_settings.h"
#include "tests/support/window_controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>

using testing_support::ui;

// The hosts come from the store in these tests, not from a developer's shell.
inline void zapomenHostyZProstredi() {
    testing_support::forgetServiceHostsInEnvironment();
}

// The program's five windows over scripted seams, an in-memory store and a
// sealing key that lives for the test.
struct WindowFixture {
    using Priprava = std::function<void(platform::MemorySettingsStore&)>;

    // One stored account, "jirka", without a remembered password: the
    // start-up logs in with it, and with no answer scripted for the login
    // dialog the user cancels.
    static void jedenUcet(platform::MemorySettingsStore& store) {
        testing_support::storeAccounts(store, {QStringLiteral("jirka")});
    }

    // The store as the test needs it before the windows are made.
    explicit WindowFixture(const Priprava& priprava = jedenUcet)
        : nastaveni(pripravenyStore(priprava)) {}

    testing_support::ScriptedSeams seams;
    std::unique_ptr<platform::SecretSealer> tajemstvi = platform::makeRunOnlySealer();
    platform::MemorySettingsStore nastaveni;
    testing_support::FakeHttpClientFactory http;
    THlavniForm okno{{seams.seams(), nastaveni, http, tajemstvi.get()}};

    // An item on the photo list, as if a photo had been added.
    void pridejPolozku() { ui(okno).VyberFotekSeznam->addItem(new QListWidgetItem(QString())); }

    testing_support::FakeHttpClient&
    klient(std::unique_ptr<platform::HttpClient> ServiceClients::*k) {
        return static_cast<testing_support::FakeHttpClient&>(*(okno.klienti().*k));
    }

    // An answer for the login dialog: shown as a person sees it (so its
    // FormShow runs), filled in and confirmed with OK. The nick is typed only
    // where the field takes it.
    static std::function<int(QDialog&)> prihlaseni(const QString& jmeno, const QString& heslo,
                                                   bool zapamatovat = false) {
        return [=](QDialog& dialog) {
            auto& d = static_cast<TPrihlaseniForm&>(dialog);
            const testing_support::LoginDialogControls p(d);
            d.show();
            if (!p.Jmeno->isReadOnly())
                p.Jmeno->setText(jmeno);
            p.Heslo->setText(heslo);
            p.ZapamatovatHeslo->setChecked(zapamatovat);
            p.TlacitkoOK->click();
            if (d.isVisible()) // OK refused what was typed: the user gives up
                d.reject();
            return d.result();
        };
    }

private:
    static platform::MemorySettingsStore pripravenyStore(const Priprava& priprava) {
        platform::MemorySettingsStore store;
        // The first start is over, so a test that activates the window leaves
        // the desktop's launchers alone; tst_startup tests the first start.
        store.writeText(QString(), QString(), kNazevAplikace);
        if (priprava)
            priprava(store);
        return store;
    }
};
