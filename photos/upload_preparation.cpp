#include "photos/upload_preparation.h"

#include "photos/photo_loader.h"
#include "photos/rotation.h"
#include "photos/thumbnail.h"
#include "photos/upload_photo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace photos {
namespace {

constexpr auto kKrokCekani = std::chrono::milliseconds(10);

// Never destroyed: a worker that outlives the statics still counts itself out.
std::atomic<int>& zijiciPracovnici() {
    static auto* const pocet = new std::atomic<int>(0);
    return *pocet;
}

} // namespace

struct UploadPreparation::State {
    State(const QList<Job>& seznam, Encoder kod, int dopredu, double pomer)
        : zadani(seznam), kodovani(std::move(kod)), naskok(std::max(0, dopredu)),
          pomerNahledu(pomer), fotky(std::size_t(seznam.size())),
          hotovo(std::size_t(seznam.size()), -1) {}

    const QList<Job> zadani;
    const Encoder kodovani;
    const qsizetype naskok;
    const double pomerNahledu;

    std::mutex mutex;
    std::condition_variable pokrok; // a photo reached a step
    std::condition_variable vydano; // the run asked for a later photo, or the end came
    // The photos being prepared or ready; a slot is emptied when the run has
    // gone past it. The worker keeps its own reference to the one it works on.
    std::vector<std::shared_ptr<Photo>> fotky;
    std::vector<int> hotovo; // the last step each photo reached, -1 before the first
    qsizetype vzato = 0;     // the photo the run asked for last
    bool konec = false;

    bool jePryc(qsizetype i) const { return konec || i < vzato; }

    // The worker leaves a photo between steps once the run no longer wants it.
    bool dosahni(qsizetype i, Step krok) {
        {
            const std::lock_guard lock(mutex);
            if (jePryc(i))
                return false;
            hotovo[std::size_t(i)] = int(krok);
        }
        pokrok.notify_all();
        return true;
    }

    void pracuj() {
        for (qsizetype i = 0; i < zadani.size(); ++i) {
            std::shared_ptr<Photo> fotka;
            {
                std::unique_lock lock(mutex);
                vydano.wait(lock, [this, i] { return konec || i <= vzato + naskok; });
                if (konec)
                    return;
                if (i < vzato)
                    continue;
                fotka = std::make_shared<Photo>();
                fotky[std::size_t(i)] = fotka;
            }
            priprav(i, *fotka);
        }
    }

    void priprav(qsizetype i, Photo& fotka) {
        const Job& z = zadani[i];
        platform::Image obraz;
        try {
            NactenaFotka nactena = NactiFotkuSOtiskem(z.cesta);
            obraz = std::move(nactena.obraz);
            if (obraz.isValid()) {
                fotka.otisk = std::move(nactena.otisk);
                platform::Image nahled = nahledFotky(obraz, kPreviewBackground, pomerNahledu);
                applyRotation(nahled, z.otoceni);
                fotka.nahled = nahled.toQImage();
                fotka.nahled.setDevicePixelRatio(pomerNahledu);
                fotka.nactena = true;
            }
        } catch (...) {
            // Memory ran out for this photo: it counts as one that cannot be read.
            obraz = platform::Image();
            fotka.nahled = QImage();
            fotka.nactena = false;
        }
        if (!fotka.nactena) {
            dosahni(i, Step::Encoded);
            return;
        }
        if (!dosahni(i, Step::Loaded))
            return;

        try {
            fotka.zmensena = zmensiProUpload(obraz, [&fotka] {
                fotka.procentaZmenseni.fetch_add(1, std::memory_order_relaxed);
            });
            applyRotation(obraz, z.otoceni);
        } catch (...) {
            obraz = platform::Image(); // nothing to encode: the run says it cannot convert it
        }
        if (!dosahni(i, Step::Shrunk))
            return;

        try {
            if (obraz.isValid())
                fotka.data = kodovani(obraz, z.pripona);
        } catch (...) {
            fotka.data.clear();
        }
        obraz = platform::Image(); // the decoded photo goes before the next is read
        dosahni(i, Step::Encoded);
    }
};

UploadPreparation::UploadPreparation(QList<Job> fotky, Encoder kodovani, int naskok,
                                     double pomerNahledu)
    : zadani_(std::move(fotky)),
      stav_(std::make_shared<State>(zadani_, std::move(kodovani), naskok, pomerNahledu)) {
    // The worker holds the state it shares with this object, so it may end
    // after this object has gone; it touches nothing else of it.
    ++zijiciPracovnici();
    pracovnik_ = std::thread([stav = stav_]() mutable {
        stav->pracuj();
        stav.reset();
        --zijiciPracovnici();
    });
}

UploadPreparation::~UploadPreparation() {
    zastav();
    pracovnik_.detach();
}

int UploadPreparation::workersAlive() {
    return zijiciPracovnici().load();
}

bool UploadPreparation::lzeVydat(qsizetype poradi) const {
    const std::lock_guard lock(stav_->mutex);
    return poradi >= 0 && poradi < zadani_.size() && !stav_->jePryc(poradi);
}

std::shared_ptr<UploadPreparation::Photo>
UploadPreparation::pockej(qsizetype poradi, Step krok, const std::function<bool()>& mezitim) {
    std::unique_lock lock(stav_->mutex);
    if (poradi < 0 || poradi >= zadani_.size() || stav_->jePryc(poradi))
        return nullptr;
    if (poradi > stav_->vzato) {
        for (qsizetype i = stav_->vzato; i < poradi; ++i)
            stav_->fotky[std::size_t(i)].reset();
        stav_->vzato = poradi;
        lock.unlock();
        stav_->vydano.notify_all();
        lock.lock();
    }
    const auto hotova = [this, poradi, krok] {
        return stav_->konec || stav_->hotovo[std::size_t(poradi)] >= int(krok);
    };
    while (!stav_->pokrok.wait_for(lock, kKrokCekani, hotova)) {
        lock.unlock();
        const bool dal = !mezitim || mezitim();
        lock.lock();
        if (!dal)
            return nullptr;
    }
    if (stav_->konec)
        return nullptr;
    return stav_->fotky[std::size_t(poradi)];
}

void UploadPreparation::zastav() {
    {
        const std::lock_guard lock(stav_->mutex);
        stav_->konec = true;
        for (std::shared_ptr<Photo>& fotka : stav_->fotky)
            fotka.reset();
    }
    stav_->vydano.notify_all();
    stav_->pokrok.notify_all();
}

} // namespace photos
