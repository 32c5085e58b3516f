#include "photos/list_preparation.h"

#include "photos/photo_texts.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace photos {
namespace {

// More readers than this gain nothing for the window (it adds one photo at a
// time) and each holds a photo file and its decode in memory.
constexpr int kNejvicCtenaru = 4;
// How far reading may run ahead of the window: enough to keep every reader
// busy while the window shows a message about a photo it could not read.
constexpr qsizetype kNaskok = 32;
constexpr auto kInterval = std::chrono::milliseconds(15);

QList<ListPreparation::Photo> neotocene(const QStringList& cesty) {
    QList<ListPreparation::Photo> fotky;
    fotky.reserve(cesty.size());
    for (const QString& cesta : cesty)
        fotky.append({cesta, 0});
    return fotky;
}

} // namespace

struct ListPreparation::State {
    State(QList<Photo> seznam, QList<double> pomeryNahledu)
        : fotky(std::move(seznam)), pomery(std::move(pomeryNahledu)), hotove(fotky.size()) {}

    const QList<Photo> fotky;   // read by every reader, changed by none
    const QList<double> pomery; // the thumbnails' device pixel ratios
    std::mutex mutex;
    std::condition_variable precteno; // a photo is ready
    std::condition_variable vydano;   // the window took one, or the end came
    std::vector<std::optional<ListPhoto>> hotove;
    qsizetype kPrecteni = 0; // the next photo a reader takes
    qsizetype kVydani = 0;   // the next photo the window takes
    bool konec = false;

    void cti() {
        for (;;) {
            qsizetype i = 0;
            {
                std::unique_lock lock(mutex);
                vydano.wait(lock, [this] { return konec || kPrecteni < kVydani + kNaskok; });
                if (konec || kPrecteni >= fotky.size())
                    return;
                i = kPrecteni++;
            }
            ListPhoto fotka;
            try {
                fotka = nactiNaSeznam(fotky[i].cesta, fotky[i].otoceni, pomery);
                // The file is in the system's cache now: the texts the photo
                // carries cost little more here, on this thread.
                if (fotka.nactena)
                    fotka.texts = readPhotoTexts(fotky[i].cesta);
            } catch (...) {
                fotka = {}; // memory ran out: this photo counts as unreadable
            }
            {
                const std::lock_guard lock(mutex);
                hotove[std::size_t(i)] = std::move(fotka);
            }
            precteno.notify_all();
        }
    }
};

ListPreparation::ListPreparation(QList<Photo> fotky, QList<double> pomery)
    : stav_(std::make_shared<State>(std::move(fotky), std::move(pomery))) {
    const qsizetype pocet =
        std::min<qsizetype>({qsizetype(std::max(1, QThread::idealThreadCount())),
                             qsizetype(kNejvicCtenaru), stav_->fotky.size()});
    for (qsizetype i = 0; i < pocet; ++i)
        ctenari_.emplace_back([stav = stav_] { stav->cti(); });
}

ListPreparation::ListPreparation(const QStringList& cesty, QList<double> pomery)
    : ListPreparation(neotocene(cesty), std::move(pomery)) {}

ListPreparation::~ListPreparation() {
    {
        const std::lock_guard lock(stav_->mutex);
        stav_->konec = true;
    }
    stav_->vydano.notify_all();
    for (std::thread& ctenar : ctenari_)
        ctenar.join();
}

ListPhoto ListPreparation::dalsi(const std::function<void()>& mezitim) {
    std::unique_lock lock(stav_->mutex);
    const qsizetype i = stav_->kVydani;
    if (i >= stav_->fotky.size())
        return {};
    const auto hotova = [this, i] { return stav_->hotove[std::size_t(i)].has_value(); };
    while (!stav_->precteno.wait_for(lock, kInterval, hotova)) {
        lock.unlock();
        if (mezitim)
            mezitim();
        lock.lock();
    }
    ListPhoto fotka = std::move(*stav_->hotove[std::size_t(i)]);
    stav_->hotove[std::size_t(i)].reset();
    ++stav_->kVydani;
    lock.unlock();
    stav_->vydano.notify_all();
    return fotka;
}

} // namespace photos
