#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

namespace platform {

// A hash for finding the same bytes again, not for keeping a secret: XXH3 of
// 128 bits (libxxhash, the only place that includes it), in its canonical
// form, 16 bytes, the same on every machine. Fed piece by piece or at once.
class FileHash {
public:
    static constexpr int kBytes = 16;

    FileHash();
    ~FileHash();
    FileHash(const FileHash&) = delete;
    FileHash& operator=(const FileHash&) = delete;

    void add(QByteArrayView bytes);
    // The hash of everything added so far; empty when libxxhash had no memory.
    QByteArray result() const;

    static QByteArray of(QByteArrayView bytes);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
