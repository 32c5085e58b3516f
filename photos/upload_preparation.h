#pragma once

#include "platform/image/image.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace photos {

// Prepares the photos of an upload run on one worker thread while the run
// sends the ones before: each photo loaded (NactiFotku), its preview made
// (nahledFotky on the preview colour, turned), shrunk (zmensiProUpload),
// turned and encoded, exactly as the run would do it itself. Photos are
// prepared in the order given and never more than `naskok` past the one the
// run has asked for last, so memory holds one photo being decoded and a few
// small encoded ones, whatever the length of the run. The run asks for each
// photo step by step and in order; a photo it has gone past is dropped.
class UploadPreparation {
public:
    struct Job {
        QString cesta;
        int otoceni = 0;
        QString pripona; // the extension it is encoded as (uploadExtension)
    };
    using Encoder = std::function<QByteArray(const platform::Image&, const QString&)>;

    enum class Step { Loaded, Shrunk, Encoded };

    // One photo as it gets ready. A field belongs to the step that fills it
    // and does not change once that step is reached.
    struct Photo {
        // Loaded
        bool nactena = false; // false: the file could not be read (nothing more follows)
        QImage nahled;        // the preview, upright and turned, at the ratio asked for
        QByteArray otisk;     // the content hash of the bytes read and sent
        // While shrinking: how many of the resample's 1 % steps are done.
        std::atomic<int> procentaZmenseni{0};
        // Shrunk
        bool zmensena = false; // false: it fitted already and was not resampled
        // Encoded: the bytes to send; empty when it could not be encoded
        QByteArray data;
    };

    // The previews are made for a screen of `pomerNahledu` device pixels to a
    // logical one (nahledFotky), the ratio set on them.
    UploadPreparation(QList<Job> fotky, Encoder kodovani, int naskok, double pomerNahledu = 1.0);
    // Stops, and never waits for the step under way: a photo given up may
    // take long (a hostile file to decode), and whoever ends the preparation
    // (the next run, the program's end) must not wait for it. The worker
    // finishes that step on its own, with what it holds, and ends.
    ~UploadPreparation();
    UploadPreparation(const UploadPreparation&) = delete;
    UploadPreparation& operator=(const UploadPreparation&) = delete;

    qsizetype pocet() const { return zadani_.size(); }
    const Job& zadani(qsizetype poradi) const { return zadani_[poradi]; }
    // Whether photo `poradi` can still be asked for: not stopped, and not gone past.
    bool lzeVydat(qsizetype poradi) const;

    // Photo `poradi` once it has reached `krok`. Asking for it drops the
    // photos before it and lets preparation run up to `naskok` photos past it.
    // While it is not ready, `mezitim` runs every few milliseconds; as soon as
    // it returns false, so does this, with null.
    std::shared_ptr<Photo> pockej(qsizetype poradi, Step krok,
                                  const std::function<bool()>& mezitim);

    // Drops everything prepared and ends the worker after the step under way,
    // without waiting for it.
    void zastav();

    // Workers of every preparation that have not ended yet, those given up
    // included: a program that ends while one still works ends without the
    // clean-up of its statics, which that worker may still be using.
    static int workersAlive();

private:
    struct State;
    const QList<Job> zadani_;
    std::shared_ptr<State> stav_;
    std::thread pracovnik_;
};

} // namespace photos
