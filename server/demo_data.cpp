/*
 * Seeds eight photo categories and a demo account, which gets a public and a private album.
 */
#include "server/demo_data.h"

#include "server/accounts.h"

namespace service {

void addDemoData(Storage& storage, std::int64_t limitBytes) {
    for (const char* name : {"Příroda", "Lidé", "Zvířata", "Města a architektura", "Cestování",
                             "Sport", "Auta a doprava", "Umění"}) {
        storage.addCategory(name);
    }
    const auto created = createAccount(storage, "demo", "demo", limitBytes);
    // createAccount returns a variant, and only its int64 alternative is an account id; any other
    // result adds no albums.
    if (const auto* accountId = std::get_if<std::int64_t>(&created)) {
        storage.addAlbum(*accountId, "Dovolená", "Léto u moře", AlbumAccess::Public, "");
        storage.addAlbum(*accountId, "Rodina", "", AlbumAccess::Private, "");
    }
}

} // namespace service
