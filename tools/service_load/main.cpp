// Load and attack figures of a running local service: simultaneous connections, sustained
// reads, uploads, and the service's memory after each kind of hostile client. Run it against
// two builds in the same session and compare: the machine is shared, absolute figures are not.
//
//   snimora-service-load --port N --pid PID [--seconds S] [scenario ...]
//
// The service should run with a large --data-limit so that uploads are not refused.
#include "tests/server/raw_http.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono;
using rawhttp::Connection;

namespace {

struct Settings {
    int port = 0;
    int pid = 0;
    int seconds = 10;
};

long rssKiB(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// The highest resident size of the service while it lives.
class PeakRss {
public:
    explicit PeakRss(int pid) : pid_(pid), thread_([this] { watch(); }) {}
    ~PeakRss() {
        stop_ = true;
        thread_.join();
    }
    long peak() const { return peak_; }

private:
    void watch() {
        while (!stop_) {
            peak_ = std::max(peak_.load(), rssKiB(pid_));
            std::this_thread::sleep_for(milliseconds(20));
        }
    }
    int pid_;
    std::atomic<long> peak_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

std::string logIn(int port) {
    const std::string body = "js=0&name=demo&pass=demo&x=1&y=1\r\n";
    const auto answer =
        rawhttp::exchange(port, "POST /~guest~/login/index.php HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\n"
                                "Content-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n" + body);
    const std::string location = answer.header("Location");
    const auto start = location.find('/', location.find("//") + 2);
    const auto end = location.find('/', start + 1);
    return start == std::string::npos || end == std::string::npos
               ? std::string()
               : location.substr(start + 1, end - start - 1);
}

std::string jpegBytes(std::size_t size) {
    std::string bytes("\xFF\xD8\xFF\xE0", 4);
    bytes.resize(size, 'j');
    return bytes;
}

std::string uploadRequest(const std::string& sid, long stamp, const std::string& photo) {
    const std::string boundary = "-----zorvik----" + std::to_string(stamp) + "---";
    const std::string body =
        "--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"photo1\"; filename=\"fotka0.jpg\"\r\n"
        "Content-Type: image/jpg\r\n\r\n" +
        photo + "\r\n--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"aid\"\r\n\r\n1\r\n--" + boundary + "--\r\n";
    return "POST /" + sid + "/cgi-bin/upload.cgi?sessid=" + std::to_string(stamp) +
           " HTTP/1.0\r\nHost: 127.0.0.1\r\nAccept-Encoding: gzip,deflate\r\n"
           "Content-Type: multipart/form-data; boundary=" +
           boundary + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

bool uploadPhoto(int port, const std::string& sid, long stamp, const std::string& photo) {
    if (rawhttp::exchange(port, uploadRequest(sid, stamp, photo)).status != 200) {
        return false;
    }
    const auto done =
        rawhttp::exchange(port, "GET /" + sid + "/uploaddone.php?sessid=" + std::to_string(stamp) +
                                    " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    return done.status == 200 && done.body != "0";
}

std::string newestPublicPhoto(int port) {
    const auto page = rawhttp::exchange(port, "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    std::smatch match;
    static const std::regex file("/photo/([0-9a-f]{32}\\.[a-z]+)");
    return std::regex_search(page.body, match, file) ? match[1].str() : std::string();
}

const std::string probeRequest =
    "GET /export/kategorie.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

// 200 clients connect and ask at the same moment.
void simultaneous(const Settings& settings) {
    constexpr int clients = 200;
    std::vector<double> latencies(clients, -1);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            ++ready;
            while (ready < clients) {
                std::this_thread::yield();
            }
            const auto start = steady_clock::now();
            const auto answer = rawhttp::exchange(settings.port, probeRequest, seconds(30));
            if (answer.complete && answer.status == 200) {
                latencies[i] = duration<double, std::milli>(steady_clock::now() - start).count();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::vector<double> answered;
    std::copy_if(latencies.begin(), latencies.end(), std::back_inserter(answered),
                 [](double value) { return value >= 0; });
    std::printf("simultaneous: %zu/%d answered, p50 %.1f ms, p99 %.1f ms, max %.1f ms, RSS %ld "
                "KiB\n",
                answered.size(), clients, percentile(answered, 0.5), percentile(answered, 0.99),
                percentile(answered, 1.0), rssKiB(settings.pid));
}

// Keep-alive readers asking for a small answer as fast as they can.
void reads(const Settings& settings) {
    constexpr int clients = 32;
    const std::string request = "GET /export/kategorie.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::mutex mutex;
    std::vector<double> all;
    std::atomic<long> failures{0};
    const auto end = steady_clock::now() + seconds(settings.seconds);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&] {
            std::vector<double> mine;
            Connection connection;
            while (steady_clock::now() < end) {
                if (!connection.ok()) {
                    connection = Connection(settings.port);
                }
                const auto start = steady_clock::now();
                const bool sent = connection.send(request);
                const auto answer = sent ? connection.readAnswer() : rawhttp::Answer{};
                if (!answer.complete || answer.status != 200) {
                    ++failures;
                    connection.close();
                    continue;
                }
                mine.push_back(duration<double, std::milli>(steady_clock::now() - start).count());
                if (answer.header("Connection") == "close") {
                    connection.close();
                }
            }
            std::lock_guard lock(mutex);
            all.insert(all.end(), mine.begin(), mine.end());
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::printf("reads: %.0f requests/s, p50 %.2f ms, p99 %.2f ms, %ld failed, RSS %ld KiB\n",
                static_cast<double>(all.size()) / settings.seconds, percentile(all, 0.5),
                percentile(all, 0.99), failures.load(), rssKiB(settings.pid));
}

// Parallel uploads of a 64 KiB photo, each followed by its upload-done request.
void uploads(const Settings& settings) {
    constexpr int clients = 8;
    const std::string photo = jpegBytes(64 * 1024);
    std::atomic<long> done{0};
    std::atomic<long> failed{0};
    const auto end = steady_clock::now() + seconds(settings.seconds);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            const std::string sid = logIn(settings.port);
            long stamp = 1000000L * (i + 1);
            while (steady_clock::now() < end) {
                (uploadPhoto(settings.port, sid, ++stamp, photo) ? done : failed)++;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::printf("uploads: %.0f photos/s, %ld failed, RSS %ld KiB\n",
                static_cast<double>(done) / settings.seconds, failed.load(), rssKiB(settings.pid));
}

// The longest wait of a polite client, asking every 200 ms while `attack` runs.
template <typename Attack>
void underAttack(const Settings& settings, const char* name, Attack attack) {
    const long before = rssKiB(settings.pid);
    PeakRss peak(settings.pid);
    std::atomic<bool> over{false};
    double worst = 0;
    int unanswered = 0;
    std::thread probe([&] {
        std::this_thread::sleep_for(milliseconds(500));
        while (!over) {
            const auto start = steady_clock::now();
            const auto answer = rawhttp::exchange(settings.port, probeRequest, seconds(30));
            const double waited = duration<double, std::milli>(steady_clock::now() - start).count();
            if (!answer.complete) {
                ++unanswered;
            }
            worst = std::max(worst, waited);
            std::this_thread::sleep_for(milliseconds(200));
        }
    });
    const std::string result = attack();
    over = true;
    probe.join();
    std::this_thread::sleep_for(seconds(1));
    std::printf("%s: %s; polite client waited at most %.0f ms (%d unanswered); RSS %ld -> peak %ld "
                "-> %ld KiB\n",
                name, result.c_str(), worst, unanswered, before, peak.peak(), rssKiB(settings.pid));
}

std::string rangeAttack(const Settings& settings, const std::string& file) {
    std::string ranges = "bytes=0-";
    for (int i = 1; i < 1000; ++i) {
        ranges += ",0-";
    }
    Connection connection(settings.port, seconds(60));
    connection.send("GET /photo/" + file + " HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: " + ranges +
                    "\r\nConnection: close\r\n\r\n");
    const auto answer = connection.readAnswer(0);
    return "status " + std::to_string(answer.status) + ", " +
           std::to_string(answer.bodyBytes / 1024) + " KiB answered";
}

std::string chunkedAttack(const Settings& settings, const std::string& target,
                          const std::string& contentType, std::uint64_t total) {
    Connection connection(settings.port, seconds(5));
    bool open = connection.send("POST " + target +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
                                "Content-Type: " +
                                contentType + "\r\n\r\n");
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
    std::uint64_t sent = 0;
    while (open && sent < total) {
        open = connection.send(chunk);
        sent += open ? 0x10000 : 0;
    }
    if (open) {
        connection.send("0\r\n\r\n");
    }
    const auto answer = connection.readAnswer();
    return std::to_string(sent >> 20) + " MiB taken, status " + std::to_string(answer.status);
}

std::string headerAttack(const Settings& settings) {
    Connection connection(settings.port, seconds(5));
    bool open = connection.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    std::string block;
    for (int i = 0; i < 1000; ++i) {
        block += "X-Filler: abcdefghijklmnopqrstuvwxyz\r\n";
    }
    long lines = 0;
    while (open && lines < 4000000) {
        open = connection.send(block);
        lines += open ? 1000 : 0;
    }
    if (open) {
        connection.send("\r\n");
    }
    const auto answer = connection.readAnswer();
    return std::to_string(lines) + " lines taken, status " + std::to_string(answer.status);
}

// Clients that hold connections: dripping headers, idle, and browsers keeping one alive.
std::string holdConnections(const Settings& settings, int drippers, int idle, int keepAlive) {
    std::vector<Connection> held;
    for (int i = 0; i < idle; ++i) {
        held.emplace_back(settings.port, seconds(2));
    }
    for (int i = 0; i < keepAlive; ++i) {
        Connection browser(settings.port, seconds(10));
        browser.send("GET /export/kategorie.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        browser.readAnswer();
        held.push_back(std::move(browser));
    }
    std::vector<Connection> dripping;
    for (int i = 0; i < drippers; ++i) {
        dripping.emplace_back(settings.port, seconds(2));
        dripping.back().send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    }
    int cut = 0;
    for (int second = 0; second < settings.seconds; ++second) {
        std::this_thread::sleep_for(seconds(1));
        for (auto& connection : dripping) {
            if (connection.ok() && !connection.send("a")) {
                connection.close();
                ++cut;
            }
        }
    }
    return std::to_string(drippers) + " dripping (" + std::to_string(cut) + " cut off), " +
           std::to_string(idle) + " idle, " + std::to_string(keepAlive) + " kept alive";
}

} // namespace

int main(int argc, char* argv[]) {
    Settings settings;
    std::vector<std::string> scenarios;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            settings.port = std::atoi(argv[++i]);
        } else if (arg == "--pid" && i + 1 < argc) {
            settings.pid = std::atoi(argv[++i]);
        } else if (arg == "--seconds" && i + 1 < argc) {
            settings.seconds = std::max(1, std::atoi(argv[++i]));
        } else {
            scenarios.push_back(arg);
        }
    }
    if (settings.port <= 0 || settings.pid <= 0) {
        std::cerr << "usage: snimora-service-load --port N --pid PID [--seconds S] "
                     "[simultaneous reads uploads range chunked headers hold ...]\n";
        return 2;
    }
    if (scenarios.empty()) {
        scenarios = {"simultaneous", "reads", "uploads", "range", "chunked", "headers", "hold"};
    }
    std::printf("service RSS at start: %ld KiB\n", rssKiB(settings.pid));
    for (const auto& scenario : scenarios) {
        if (scenario == "simultaneous") {
            simultaneous(settings);
        } else if (scenario == "reads") {
            reads(settings);
        } else if (scenario == "uploads") {
            uploads(settings);
        } else if (scenario == "range") {
            const std::string sid = logIn(settings.port);
            uploadPhoto(settings.port, sid, 1, jpegBytes(1 << 20));
            const std::string file = newestPublicPhoto(settings.port);
            underAttack(settings, "1000 ranges of a 1 MiB photo",
                        [&] { return rangeAttack(settings, file); });
        } else if (scenario == "chunked") {
            const std::string sid = logIn(settings.port);
            underAttack(settings, "chunked upload of 300 MiB", [&] {
                return chunkedAttack(settings, "/" + sid + "/cgi-bin/upload.cgi?sessid=9",
                                     "multipart/form-data; boundary=x", 300ULL << 20);
            });
            underAttack(settings, "chunked 300 MiB with a forged session", [&] {
                return chunkedAttack(settings, "/0123456789abcdef0123456789abcdef/ealbum.php",
                                     "application/x-www-form-urlencoded", 300ULL << 20);
            });
            underAttack(settings, "chunked login of 300 MiB", [&] {
                return chunkedAttack(settings, "/~guest~/login/index.php",
                                     "application/x-www-form-urlencoded", 300ULL << 20);
            });
        } else if (scenario == "headers") {
            underAttack(settings, "4 million header lines", [&] { return headerAttack(settings); });
        } else if (scenario == "hold") {
            underAttack(settings, "16 drippers",
                        [&] { return holdConnections(settings, 16, 0, 0); });
            underAttack(settings, "24 idle", [&] { return holdConnections(settings, 0, 24, 0); });
            underAttack(settings, "8 keep-alive browsers",
                        [&] { return holdConnections(settings, 0, 0, 8); });
        } else {
            std::cerr << "unknown scenario: " << scenario << '\n';
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}
