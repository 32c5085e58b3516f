#pragma once

#include "photos/list_photo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace photos {

// Reads photo files for the list ahead of the window (nactiNaSeznam, with the
// content hash of each photo read, and the own texts readPhotoTexts of each),
// several at a time in the
// background, while the window goes on with the photos already read; hands
// them out in the order given. Reading runs at most a
// little ahead of what has been handed out. Destroying the preparation drops
// what has not been started and waits for the few photos under way.
class ListPreparation {
public:
    struct Photo {
        QString cesta;
        int otoceni = 0;
    };

    // Each photo gets a thumbnail for each device pixel ratio of `pomery`
    // (nactiNaSeznam).
    explicit ListPreparation(QList<Photo> fotky, QList<double> pomery = {1.0});
    // Photos added to the list: none of them turned.
    explicit ListPreparation(const QStringList& cesty, QList<double> pomery = {1.0});
    ~ListPreparation();
    ListPreparation(const ListPreparation&) = delete;
    ListPreparation& operator=(const ListPreparation&) = delete;

    // The next photo, in the order given (one that could not be read when
    // all have been handed out). While it is still being read, `mezitim`
    // runs every few milliseconds: the window lets its events run. An error
    // thrown there leaves the preparation as it was.
    ListPhoto dalsi(const std::function<void()>& mezitim);

private:
    struct State;
    std::shared_ptr<State> stav_;
    std::vector<std::thread> ctenari_;
};

} // namespace photos
