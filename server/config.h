#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace service {

struct ServiceConfig {
    int port = 0; // 0: pick a free one and print it
    std::string dataDir;
    std::int64_t sessionLifetimeSeconds = 2 * 60 * 60;
    std::string newestVersion = "1.0.0.1";
    std::string downloadUrl;                         // empty: the front page of this service
    std::int64_t maxUploadBytes = 16 * 1024 * 1024;  // one photo file
    std::int64_t dataLimitBytes = 100 * 1024 * 1024; // per 15 days, for new accounts
    std::int64_t idleTimeoutSeconds = 5;             // silence allowed on a connection
    std::int64_t requestTimeoutSeconds = 30;         // one whole request and its answer
    std::int64_t uploadRateKiB = 0;                  // KiB/s of request bodies; 0: no limit
    std::int64_t latencyMilliseconds = 0;            // added before each answer
    std::optional<std::string> accountToAdd;         // --add-account: add, then exit
    bool showHelp = false;
};

std::string usageText();

// Either the configuration or a message saying what is wrong with the arguments.
std::variant<ServiceConfig, std::string> parseArguments(int argc, const char* const argv[]);

} // namespace service
