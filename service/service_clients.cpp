/*
 * Builds the main window's ten HTTP clients from one table. Each row names the ServiceClients
 * member to fill, the ServiceHosts member that gives its host, its extra headers, its content type
 * and its limits. The loop copies each row into the settings, has the factory create the client
 * and gives it the shared abortWhen.
 */
#include "service/service_clients.h"

namespace {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

const QByteArray kFormContentType = "application/x-www-form-urlencoded";
const std::pair<QByteArray, QByteArray> kWindows1250Charset{"Accept-Charset", "windows-1250"};
// Sent as the service has always been asked; it names no real encoding.
const std::pair<QByteArray, QByteArray> kListEncoding{"Accept-Encoding", "s"};
// Sent as a plain header: the upload's reply is not read, so it is not decoded.
const std::pair<QByteArray, QByteArray> kUploadEncoding{"Accept-Encoding", "gzip,deflate"};

struct ClientSetup {
    // Pointers to members let the single loop fill any client from any host without naming them
    // one by one.
    std::unique_ptr<platform::HttpClient> ServiceClients::*client;
    QString ServiceHosts::*host;
    Headers headers;
    QByteArray contentType;
    // Rows that leave the limits out get a default HttpLimits; only the version client has its
    // own.
    platform::HttpLimits limits = {};
};

} // namespace

platform::HttpLimits versionRequestLimits() {
    platform::HttpLimits limits;
    limits.connectTimeout = std::chrono::seconds(3);
    limits.requestTimeout = std::chrono::seconds(5);
    // Caps the version answer, a line of text, at 64 KiB.
    limits.maxResponseBytes = 64 * 1024;
    return limits;
}

ServiceClients createServiceClients(platform::HttpClientFactory& factory, const ServiceHosts& hosts,
                                    const std::function<bool()>& abortWhen) {
    // Only the login and new-album clients carry the form content type. The album and category
    // lists ask for Windows-1250 with the list encoding header, and the upload sends its encoding
    // header as it stands.
    const ClientSetup setups[] = {
        {&ServiceClients::HTTPlogin, &ServiceHosts::login, {}, kFormContentType},
        {&ServiceClients::HTTPtest, &ServiceHosts::service, {}, {}},
        {&ServiceClients::HTTPlimit, &ServiceHosts::service, {}, {}},
        {&ServiceClients::HTTPverze, &ServiceHosts::service, {}, {}, versionRequestLimits()},
        {&ServiceClients::HTTPalba,
         &ServiceHosts::service,
         {kWindows1250Charset, kListEncoding},
         {}},
        {&ServiceClients::HTTPnovealbum,
         &ServiceHosts::service,
         {kWindows1250Charset},
         kFormContentType},
        {&ServiceClients::HTTPkategorie,
         &ServiceHosts::service,
         {kWindows1250Charset, kListEncoding},
         {}},
        {&ServiceClients::HTTPupload, &ServiceHosts::upload, {kUploadEncoding}, {}},
        {&ServiceClients::HTTPuploaddone, &ServiceHosts::upload, {}, {}},
        {&ServiceClients::HTTPuploadpopis, &ServiceHosts::service, {kWindows1250Charset}, {}},
    };

    ServiceClients clients;
    for (const ClientSetup& setup : setups) {
        platform::HttpClientSettings settings;
        settings.host = hosts.*setup.host;
        settings.headers = setup.headers;
        settings.contentType = setup.contentType;
        settings.limits = setup.limits;
        // The next line dereferences the new pointer without a check, so the factory must return a
        // client. An empty abortWhen is copied as well when none is given.
        clients.*setup.client = factory.create(settings);
        (clients.*setup.client)->abortWhen = abortWhen;
    }
    return clients;
}
