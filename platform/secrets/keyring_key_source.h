#pragma once

#include "platform/secrets/sealing_key.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace platform {

// The key in the desktop's keyring (the Secret Service of GNOME and others,
// or KWallet), reached through QtKeychain. A keyring guards its secrets with
// the user's login: the sealed passwords then open only in the user's own
// unlocked session. A keyring that does not answer in time counts as not
// there, so a hanging desktop service never holds up the program; the next
// place (the key file) takes over.
class KeyringKeySource final : public SealingKeySource {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{5000};

    explicit KeyringKeySource(std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

    KeyLookup find() override;
    KeyLookup create() override;

private:
    std::chrono::milliseconds timeLimit_;
};

// What one keyring request came to.
struct KeyringReply {
    enum class Outcome { Done, NotFound, Failed };
    Outcome outcome = Outcome::Failed;
    QByteArray data; // for Done of a read
    QString error;   // for Failed
};

// Runs `request` on the keyring's own thread (with an event loop, as the
// keyring's messages need) and waits for its answer at most `timeLimit`,
// without running the caller's events meanwhile. `request` gets the function
// to hand its reply to. Nothing when the time ran out: the request may still
// finish later, unseen.
std::optional<KeyringReply>
askWithin(std::chrono::milliseconds timeLimit,
          std::function<void(std::function<void(KeyringReply)> reply)> request);

} // namespace platform
