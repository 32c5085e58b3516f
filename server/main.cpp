/*
 * Starts the local service: it reads the arguments, opens the data folder and database, and either
 * adds one account from standard input or runs the HTTP server until SIGINT or SIGTERM. Before
 * serving, it removes expired sessions, stale pending uploads and photo files that no record
 * names. The stop signals are blocked before the server starts its threads and are then taken by
 * sigwait on the main thread.
 */
#include "server/accounts.h"
#include "server/config.h"
#include "server/credentials.h"
#include "server/demo_data.h"
#include "server/http_server.h"

#include "server/router.h"

#include <malloc.h>

#include <csignal>
#include <filesystem>
#include <iostream>

using namespace service;

namespace {

// One day in seconds (86400): pending uploads older than this are dropped at start.
constexpr std::int64_t stalePendingSeconds = 24 * 60 * 60;

int addAccountFromStdin(Storage& storage, const ServiceConfig& config) {
    std::string password;
    std::getline(std::cin, password);
    // A line ended by CRLF would otherwise leave the '\r' in the password.
    if (!password.empty() && password.back() == '\r') {
        password.pop_back();
    }
    const auto created =
        createAccount(storage, *config.accountToAdd, password, config.dataLimitBytes);
    if (const auto* problem = std::get_if<std::string>(&created)) {
        std::cerr << *problem << '\n';
        return 1;
    }
    std::cout << "account added: " << *config.accountToAdd << std::endl;
    return 0;
}

void tidyUp(Storage& storage, PhotoFiles& photoFiles) {
    const auto now = nowSeconds();
    storage.removeExpiredSessions(now);
    storage.dropStalePendingUploads(now - stalePendingSeconds);
    // This runs after the records have been pruned, so it compares against the records that
    // remain.
    const int orphans = photoFiles.removeAllBut(storage.knownFiles());
    if (orphans > 0) {
        std::cerr << "removed " << orphans << " photo files that no record names\n";
    }
}

// SIGINT and SIGTERM are taken by sigwait() below, not by a handler: the server's threads
// must not be interrupted by them.
sigset_t blockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

int run(const ServiceConfig& config) {
    // Request bodies of many megabytes come and go: with a fixed threshold each one gets
    // memory of its own that goes back to the system when it is freed, instead of staying
    // in the allocator's pools.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    initialiseCrypto();
    const std::filesystem::path dataDir(config.dataDir);
    // create_directories returns true only when it made the folder, so an existing folder keeps
    // its permissions.
    if (std::filesystem::create_directories(dataDir)) {
        // Password hashes and private photos live here.
        std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    Storage storage((dataDir / "snimora.sqlite").string());
    // Demo data goes only into a database that was just created.
    if (storage.isNew()) {
        addDemoData(storage, config.dataLimitBytes);
    }
    if (config.accountToAdd) {
        // In this mode the process ends here, without starting the server.
        return addAccountFromStdin(storage, config);
    }
    PhotoFiles photoFiles(dataDir / "photos");
    tidyUp(storage, photoFiles);

    // Threads inherit the signal mask of the thread that creates them, so this must come before
    // the daemon starts its threads.
    const sigset_t stopSignals = blockStopSignals();
    ServiceContext context{config, storage, photoFiles};
    Router router;
    addRoutes(router, context);
    HttpDaemon daemon(router, httpLimitsFor(config), slowLinkFor(config));
    // With port 0 a free port is chosen, and context.port holds the one actually used.
    context.port = daemon.listen(config.port);
    if (context.port <= 0) {
        std::cerr << "cannot listen on 127.0.0.1:" << config.port << '\n';
        return 1;
    }
    if (!daemon.start()) {
        std::cerr << "cannot start the HTTP server\n";
        return 1;
    }
    std::cout << "listening on 127.0.0.1:" << context.port << std::endl;
    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives.
    sigwait(&stopSignals, &received);
    daemon.stop();
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const auto parsed = parseArguments(argc, argv);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::cerr << *problem << "\n\n" << usageText();
        // Exit code 2 marks bad arguments; run's failures give 1.
        return 2;
    }
    const auto& config = std::get<ServiceConfig>(parsed);
    if (config.showHelp) {
        std::cout << usageText();
        return 0;
    }
    try {
        return run(config);
    } catch (const std::exception& error) {
        std::cerr << "snimora-local-service: " << error.what() << '\n';
        return 1;
    }
}
