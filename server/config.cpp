/*
 * Turns the service's command line into a ServiceConfig, or into an English message naming the
 * first problem found. parseArguments walks the arguments as option and value pairs. It checks
 * each value with parseNumber for a numeric range, or with isOneToken for the announced version
 * and download address, and sets the matching field of a config that starts from its defaults.
 */
#include "server/config.h"

#include <charconv>
#include <limits>
#include <string_view>
#include <vector>

namespace service {

namespace {

// Only a whole decimal integer in [min, max] passes: from_chars rejects an empty text and a
// leading '+' or blank, ptr != end rejects trailing characters such as "12x", and a value too
// large for 64 bits gives an error code rather than a wrapped number.
std::optional<std::int64_t> parseNumber(std::string_view text, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

// The program splits the version answer at white space, so neither value may contain any.
bool isOneToken(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    // Rejects blanks, every control byte, the double quote and DEL; bytes of 0x80 and above pass,
    // so UTF-8 letters are allowed.
    for (unsigned char c : text) {
        if (c <= ' ' || c == '"' || c == 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string usageText() {
    return "Usage: snimora-local-service --data-dir DIR [options]\n"
           "\n"
           "A local stand-in of the Snimora service, listening on 127.0.0.1 only.\n"
           "\n"
           "  --data-dir DIR              where the database and the photos are kept (required)\n"
           "  --port N                    port to listen on; without it a free port is picked\n"
           "  --session-lifetime SECONDS  idle time after which a session ends (default 7200)\n"
           "  --newest-version TEXT       version announced to the program (default 1.0.0.1)\n"
           "  --download-url URL          download address announced with it\n"
           "  --max-upload-bytes N        largest accepted photo file (default 16 MiB)\n"
           "  --data-limit BYTES          15-day data limit of new accounts (default 100 MiB)\n"
           "  --idle-timeout SECONDS      silence after which a connection is closed (default 5)\n"
           "  --request-timeout SECONDS   time for one request and its answer (default 30)\n"
           "  --upload-rate KIB           read request bodies at no more than KIB KiB/s, as\n"
           "                              a slow uplink would carry them (default: no limit;\n"
           "                              a large body at a low rate may need a longer\n"
           "                              --request-timeout)\n"
           "  --latency MS                hold each answer MS milliseconds before it leaves,\n"
           "                              as a distant server would (default 0)\n"
           "  --add-account NICK          add an account, reading its password from standard\n"
           "                              input, then exit\n"
           "  --help                      show this text\n";
}

std::variant<ServiceConfig, std::string> parseArguments(int argc, const char* const argv[]) {
    ServiceConfig config;
    // argv[0] is the program's own name and is skipped; with argc of 1 the list is empty, and only
    // the data-dir check below can fail.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    constexpr auto maxInt = std::numeric_limits<std::int32_t>::max();

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view option = args[i];
        // Help is the only option without a value; it does not stop the loop, so later options are
        // still parsed and can still fail.
        if (option == "--help" || option == "-h") {
            config.showHelp = true;
            continue;
        }
        // Every other option needs a following word, so an unknown option in last place gets this
        // combined message instead of the unknown-option one.
        if (i + 1 >= args.size()) {
            return "unknown option or missing value: " + std::string(option);
        }
        // The value is taken before the option is known, so an unknown option also swallows the
        // word after it; an option given twice keeps its last value.
        const std::string_view value = args[++i];
        if (option == "--data-dir") {
            config.dataDir = value;
        } else if (option == "--port") {
            // Port 0 means a free port only as the default; given explicitly, it is refused.
            const auto port = parseNumber(value, 1, 65535);
            if (!port) {
                return "--port needs a number from 1 to 65535";
            }
            config.port = static_cast<int>(*port);
        } else if (option == "--session-lifetime") {
            const auto seconds = parseNumber(value, 1, 365LL * 24 * 3600);
            if (!seconds) {
                return "--session-lifetime needs a number of seconds";
            }
            config.sessionLifetimeSeconds = *seconds;
        } else if (option == "--newest-version") {
            if (!isOneToken(value)) {
                return "--newest-version must be one word without blanks or quotes";
            }
            config.newestVersion = value;
        } else if (option == "--download-url") {
            if (!isOneToken(value)) {
                return "--download-url must be one word without blanks or quotes";
            }
            config.downloadUrl = value;
        } else if (option == "--max-upload-bytes") {
            const auto bytes = parseNumber(value, 1, 1024LL * 1024 * 1024);
            if (!bytes) {
                return "--max-upload-bytes needs a number from 1 to 1 GiB";
            }
            config.maxUploadBytes = *bytes;
        } else if (option == "--data-limit") {
            // The program reads the figures as 32-bit signed numbers.
            const auto bytes = parseNumber(value, 0, maxInt);
            if (!bytes) {
                return "--data-limit needs a number of bytes from 0 to 2147483647";
            }
            config.dataLimitBytes = *bytes;
        } else if (option == "--idle-timeout" || option == "--request-timeout") {
            // Both timeouts share one range and one message; the conditional below picks which
            // field gets the value.
            const auto seconds = parseNumber(value, 1, 24 * 3600);
            if (!seconds) {
                return std::string(option) + " needs a number of seconds from 1 to 86400";
            }
            (option == "--idle-timeout" ? config.idleTimeoutSeconds
                                        : config.requestTimeoutSeconds) = *seconds;
        } else if (option == "--upload-rate") {
            const auto rate = parseNumber(value, 1, 10LL * 1024 * 1024);
            if (!rate) {
                return "--upload-rate needs a number of KiB/s from 1 to 10485760";
            }
            config.uploadRateKiB = *rate;
        } else if (option == "--latency") {
            const auto milliseconds = parseNumber(value, 0, 60 * 1000);
            if (!milliseconds) {
                return "--latency needs a number of milliseconds from 0 to 60000";
            }
            config.latencyMilliseconds = *milliseconds;
        } else if (option == "--add-account") {
            // The nick is kept as given; it is not checked here.
            config.accountToAdd = std::string(value);
        } else {
            return "unknown option: " + std::string(option);
        }
    }
    // Without --help a data directory is required; with --help the config is returned even without
    // one.
    if (!config.showHelp && config.dataDir.empty()) {
        return "--data-dir is required";
    }
    return config;
}

} // namespace service
