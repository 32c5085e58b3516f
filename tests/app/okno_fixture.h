#pragma once

#include "app/okna.h"
#include "platform/store/memory_settings_store.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/scripted_seams.h"

#include <QListWidget>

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
