/*
 * Keeps the nick list and the chosen index in step with the account store. load copies every
 * stored slot; choose, add and removeChosen each change both the list and the store.
 */
#include "accounts/account_choice.h"

void AccountChoice::load() {
    nicks_.clear();
    chosen_ = -1;
    const int count = store_.count();
    for (int slot = 0; slot < count; ++slot) {
        nicks_.append(store_.nick(slot));
        chosen_ = slot;
    }
    const int stored = store_.chosen();
    if (stored >= 0 && stored < nicks_.size())
        chosen_ = stored;
}

void AccountChoice::choose(int index) {
    if (index < 0 || index >= nicks_.size())
        return;
    chosen_ = index;
    store_.setChosen(index);
}

bool AccountChoice::add(const std::function<std::optional<QString>(int slot)>& logIn) {
    const int slot = store_.count();
    const std::optional<QString> nick = logIn(slot);
    if (!nick)
        return false;
    store_.appendAccount(slot, *nick);
    nicks_.append(*nick);
    chosen_ = nicks_.size() - 1;
    return true;
}

void AccountChoice::removeChosen() {
    if (chosen_ < 0)
        return;
    const int removed = chosen_;
    store_.removeAccount(removed);
    nicks_.removeAt(removed);
    // Removing slot 2 of 4 chooses slot 1, and removing slot 0 chooses the new slot 0. Removing
    // the only entry leaves -1, which is stored too.
    chosen_ = nicks_.isEmpty() ? -1 : std::max(removed - 1, 0);
    store_.setChosen(chosen_);
}
