// Times how long a huge album list takes to reach the box: the whole NactiAlba
// of the real window (real HTTP client, a local scripted server, parse, fill,
// reselection), the parse alone, and as the peer the obvious way to fill a
// combo box (addItem and setItemData per album) with the same entries. Also
// opening the box's popup once it holds them all.
//
//   snimora_album_list_bench [albums]      (default 50000)
//
// Each figure is the fastest of five runs: on a shared machine the slower runs
// measure the neighbours. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include "albums/list_reply.h"
#include "app/application.h"
#include "app/hlavni.h"
#include "platform/http/curl_http_client.h"
#include "platform/store/memory_settings_store.h"
#include "tests/support/main_window_access.h"
#include "tests/support/scripted_seams.h"
#include "tests/support/stored_settings.h"
#include "tests/support/test_http_server.h"
#include "tests/support/window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using testing_support::ui;

QByteArray hugeReply(int albums) {
    QByteArray reply;
    for (int i = 1; i <= albums; ++i)
        reply += QByteArray::number(i) + "\tDovolen\xE1 u \x8E\xEF\xE1ru " + QByteArray::number(i) +
                 '\n';
    return reply;
}

double fastestMs(int runs, const std::function<void()>& prepare,
                 const std::function<void()>& measured) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        measured();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    QApplication app(argc, argv);
    nastavVzhled(app);
    const int albums = argc > 1 ? std::max(1, atoi(argv[1])) : 50000;
    const QByteArray reply = hugeReply(albums);
    constexpr int runs = 5;

    testing_support::TestHttpServer server;
    testing_support::ScriptedSeams seams;
    seams.pump.alsoRunQtEvents = true;
    platform::MemorySettingsStore store;
    testing_support::storeServiceHost(store, &ServiceHosts::service, server.hostAndPort());
    // One account without a password: the start-up asks for it, nobody answers, and the
    // window is ready without a session (the list needs none).
    testing_support::storeAccounts(store, {QStringLiteral("jirka")});
    platform::CurlHttpClientFactory http(seams.pump);
    THlavniForm okno({seams.seams(), store, http});
    okno.show();
    okno.FormActivate();
    testing_support::stav(okno).Prezdivka = QStringLiteral("jirka");
    okno.ZobrazKrok(ui(okno).KrokPopsaniFotek);
    const QString last = QStringLiteral("Dovolená u Žďáru %1").arg(albums);

    const double whole = fastestMs(
        runs,
        [&] {
            ui(okno).PopsaniFotekAlbum->clear();
            ui(okno).PopsaniFotekAlbum->addItem(last.toUpper()); // reselected at the very end
            server.enqueue(testing_support::ScriptedExchange::reply(200, reply));
        },
        [&] { okno.NactiAlba(); });
    if (ui(okno).PopsaniFotekAlbum->count() != albums ||
        ui(okno).PopsaniFotekAlbum->currentText() != last) {
        std::fprintf(stderr, "the box does not hold the list: %d items, \"%s\" selected\n",
                     ui(okno).PopsaniFotekAlbum->count(),
                     qPrintable(ui(okno).PopsaniFotekAlbum->currentText()));
        return 1;
    }

    QList<ListEntry> entries;
    const double parse = fastestMs(
        runs, [] {}, [&] { entries = parseListReply(reply); });

    QComboBox naive;
    naive.setGeometry(0, 0, 193, 21);
    naive.show();
    const double peer = fastestMs(
        runs, [&] { naive.clear(); },
        [&] {
            for (const ListEntry& entry : entries) {
                naive.addItem(entry.name);
                naive.setItemData(naive.count() - 1, entry.id, Qt::UserRole);
            }
        });

    const auto openPopup = [&] {
        ui(okno).PopsaniFotekAlbum->showPopup();
        QCoreApplication::processEvents();
    };
    const double firstPopup = fastestMs(
        1, [] {}, openPopup);
    const double popup = fastestMs(
        runs, [&] { ui(okno).PopsaniFotekAlbum->hidePopup(); }, openPopup);
    ui(okno).PopsaniFotekAlbum->hidePopup();

    std::printf("albums in the reply           %d (%lld bytes)\n", albums,
                static_cast<long long>(reply.size()));
    std::printf("NactiAlba, whole              %8.1f ms\n", whole);
    std::printf("  of which the parse          %8.1f ms\n", parse);
    std::printf("peer: addItem + setItemData   %8.1f ms  (fill only, %.1fx the whole NactiAlba)\n",
                peer, peer / whole);
    std::printf("opening the list, first time  %8.1f ms\n", firstPopup);
    std::printf("opening the list again        %8.1f ms\n", popup);
    okno.FormDestroy();
    return 0;
}
