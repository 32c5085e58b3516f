#pragma once

#include "platform/http/http_client.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

namespace testing_support {

// One scripted answer of the fake client.
struct FakeAnswer {
    enum class Kind { Response, Reset, NoResponse };

    Kind kind = Kind::Response;
    int status = 200;
    QByteArray body;
    QByteArray location;    // of a 3xx answer; goes to onRedirect
    QString errorText;      // NoResponse only
    QList<qint64> progress; // byte counts handed to onProgress while "sending"

    static FakeAnswer ok(const QByteArray& body = {}) { return withStatus(200, body); }
    static FakeAnswer withStatus(int status, const QByteArray& body = {});
    static FakeAnswer redirect(const QByteArray& location, int status = 302);
    static FakeAnswer reset();
    static FakeAnswer noResponse(const QString& errorText = QStringLiteral("Connection refused"));
};

// A client for logic tests: answers from a queue, follows the same rules as
// the real one for statuses and redirects, and records what it was asked.
// With the queue empty a request fails without a response, so a request the
// test did not expect shows up as a failure. abortWhen is honoured before the
// request and after onSend, as the real client honours it while waiting.
class FakeHttpClient final : public platform::HttpClient {
public:
    explicit FakeHttpClient(platform::HttpClientSettings settings = {})
        : settings_(std::move(settings)) {}

    platform::HttpOutcome send(const platform::HttpRequest& request) override;
    std::optional<QString> closeConnection() override;
    int lastStatus() const override { return lastStatus_; }
    bool isBusy() const override { return busy_; }
    const platform::HttpClientSettings& settings() const override { return settings_; }
    void setContentType(const QByteArray& contentType) override {
        settings_.contentType = contentType;
    }

    void setLastStatus(int status) { lastStatus_ = status; } // as left by earlier requests

    QQueue<FakeAnswer> answers;
    void answerWith(std::initializer_list<FakeAnswer> scripted) {
        for (const FakeAnswer& answer : scripted)
            answers.enqueue(answer);
    }
    // Each close takes the next entry; a non-empty text makes that close fail.
    QQueue<QString> closeFailures;
    // Runs while a request is under way, before its answer is taken.
    std::function<void(const platform::HttpRequest&)> onSend;

    QList<platform::HttpRequest> requests;
    // "close", "GET /path", "POST /path" in the order they happened.
    QStringList log;
    int closeCount() const { return log.count(QStringLiteral("close")); }

private:
    platform::HttpOutcome answer(const FakeAnswer& scripted);

    platform::HttpClientSettings settings_;
    int lastStatus_ = 0;
    bool busy_ = false;
};

// Hands out fake clients and keeps them reachable for the test.
class FakeHttpClientFactory final : public platform::HttpClientFactory {
public:
    std::unique_ptr<platform::HttpClient>
    create(const platform::HttpClientSettings& settings) override;

    QList<FakeHttpClient*> made; // owned by whoever took them from create()
    // Runs on each new client: a test can script answers for requests made
    // while the window is still being built.
    std::function<void(FakeHttpClient&)> onCreate;
};

} // namespace testing_support
