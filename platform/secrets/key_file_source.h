#pragma once

#include "platform/secrets/sealing_key.h"

namespace platform {

// The key in a file of its own, readable and writable by the user only
// (mode 0600). It protects the sealed passwords against whoever gets the
// settings file alone (a backup, a copied profile), not against someone who
// can read all of the user's files. A key file that others could read or
// change, that is not a plain file, or that belongs to someone else is not
// used: the passwords it sealed may have been seen.
class KeyFileSource final : public SealingKeySource {
public:
    explicit KeyFileSource(QString path);

    KeyLookup find() override;
    KeyLookup create() override;

    const QString& path() const { return path_; }

    // Under the user's data folder: ~/.local/share/Kestrava/Zorvik/ on Linux.
    static QString defaultPath();

private:
    QString path_;
};

} // namespace platform
