#pragma once

#include "app/okna.h"
#include "platform/store/memory_settings_store.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/scripted_seams.h"

#include <QListWidget>

// The hosts come from the store in these tests, not from a developer's shell.
inline void zapomenHostyZProstredi() {
    for (const char* name : {"SNIMORA_LOGIN_HOST", "SNIMORA_SERVICE_HOST", "SNIMORA_UPLOAD_HOST",
                             "SNIMORA_PUBLIC_HOST"})
        qunsetenv(name);
}

// The program's five windows over scripted seams and an in-memory store.
struct OknoFixture {
    testing_support::ScriptedSeams seams;
    platform::MemorySettingsStore nastaveni;
    testing_support::FakeHttpClientFactory http;
    Okna okna = vytvorOkna({seams.seams(), nastaveni, http});
    THlavniForm& okno = *okna.HlavniForm;

    // An item on the photo list, as if a photo had been added.
    void pridejPolozku() { okno.VyberFotekSeznam->addItem(new QListWidgetItem(QString())); }
};
