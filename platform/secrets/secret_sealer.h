#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Sealing small secrets (a remembered password) so that only the same user on
// the same machine can read them back. The program stores only sealed bytes;
// whoever copies the settings file gets nothing readable from them.
namespace platform {

struct SealResult {
    QByteArray sealed; // empty when sealing was not possible
    QString error;     // why not, in words for the user; empty on success

    bool ok() const { return error.isEmpty(); }
};

class SecretSealer {
public:
    virtual ~SecretSealer() = default;

    virtual SealResult seal(const QByteArray& secret) = 0;
    // nullopt when the bytes cannot be unsealed here: sealed on another
    // machine or for another user, changed since, or not sealed at all.
    virtual std::optional<QByteArray> unseal(const QByteArray& sealed) = 0;
};

} // namespace platform
