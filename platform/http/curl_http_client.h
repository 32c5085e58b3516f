#pragma once

#include "platform/http/http_client.h"
#include "platform/ui/seams.h"

#include <optional>

typedef void CURLM;

namespace platform {

// The client over libcurl. It runs the transfer on the calling (user-interface)
// thread and lets pending window events run between short waits, so the window
// repaints and its stop button works while a request is under way.
class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient(HttpClientSettings settings, EventPump& pump);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpOutcome send(const HttpRequest& request) override;
    std::optional<QString> closeConnection() override;
    int lastStatus() const override { return lastStatus_; }
    bool isBusy() const override { return busy_; }
    const HttpClientSettings& settings() const override { return settings_; }
    void setContentType(const QByteArray& contentType) override;

private:
    HttpClientSettings settings_;
    EventPump& pump_;
    CURLM* multi_ = nullptr;
    int lastStatus_ = 0;
    bool busy_ = false;
};

class CurlHttpClientFactory final : public HttpClientFactory {
public:
    // limits, when given, replace those of every client made (tests, the local
    // service).
    explicit CurlHttpClientFactory(EventPump& pump, std::optional<HttpLimits> limits = {})
        : pump_(pump), limits_(limits) {}

    std::unique_ptr<HttpClient> create(const HttpClientSettings& settings) override;

private:
    EventPump& pump_;
    std::optional<HttpLimits> limits_;
};

} // namespace platform
