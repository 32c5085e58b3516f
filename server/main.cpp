#include "server/accounts.h"
#include "server/config.h"
#include "server/credentials.h"
#include "server/demo_data.h"
#include "server/http_server.h"

#include <httplib.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

using namespace service;

namespace {

constexpr std::int64_t stalePendingSeconds = 24 * 60 * 60;

int addAccountFromStdin(Storage& storage, const ServiceConfig& config) {
    std::string password;
    std::getline(std::cin, password);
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
    for (const auto& file : storage.dropStalePendingUploads(now - stalePendingSeconds)) {
        photoFiles.remove(file);
    }
}

// SIGINT and SIGTERM stop the server from a thread of its own: httplib's stop() is not
// safe to call from a signal handler.
std::thread stopOnSignal(httplib::Server& server) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return std::thread([&server, signals] {
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    });
}

// Ends the signal thread when the server stopped for a reason of its own.
void endSignalThread(std::thread& thread) {
    pthread_kill(thread.native_handle(), SIGTERM);
    thread.join();
}

int run(const ServiceConfig& config) {
    initialiseCrypto();
    const std::filesystem::path dataDir(config.dataDir);
    if (std::filesystem::create_directories(dataDir)) {
        // Password hashes and private photos live here.
        std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    Storage storage((dataDir / "snimora.sqlite").string());
    if (storage.isNew()) {
        addDemoData(storage, config.dataLimitBytes);
    }
    if (config.accountToAdd) {
        return addAccountFromStdin(storage, config);
    }
    PhotoFiles photoFiles(dataDir / "photos");
    tidyUp(storage, photoFiles);

    httplib::Server server;
    std::thread signalThread = stopOnSignal(server);
    ServiceContext context{config, storage, photoFiles};
    configureServer(server, context);

    context.port = config.port != 0
                       ? (server.bind_to_port("127.0.0.1", config.port) ? config.port : -1)
                       : server.bind_to_any_port("127.0.0.1");
    if (context.port <= 0) {
        std::cerr << "cannot listen on 127.0.0.1:" << config.port << '\n';
        endSignalThread(signalThread);
        return 1;
    }
    std::cout << "listening on 127.0.0.1:" << context.port << std::endl;
    const bool ok = server.listen_after_bind();
    endSignalThread(signalThread);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    const auto parsed = parseArguments(argc, argv);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::cerr << *problem << "\n\n" << usageText();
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
