#pragma once

#include "platform/http/http_client.h"
#include "service/service_hosts.h"

#include <functional>
#include <memory>

// The main window's ten clients, one per kind of request, each bound to its
// host with its own request headers. Made through a factory so that tests can
// hand the window fakes.
struct ServiceClients {
    std::unique_ptr<platform::HttpClient> HTTPlogin;
    std::unique_ptr<platform::HttpClient> HTTPtest;
    std::unique_ptr<platform::HttpClient> HTTPlimit;
    std::unique_ptr<platform::HttpClient> HTTPverze;
    std::unique_ptr<platform::HttpClient> HTTPalba;
    std::unique_ptr<platform::HttpClient> HTTPnovealbum;
    std::unique_ptr<platform::HttpClient> HTTPkategorie;
    std::unique_ptr<platform::HttpClient> HTTPupload;
    std::unique_ptr<platform::HttpClient> HTTPuploaddone;
    std::unique_ptr<platform::HttpClient> HTTPuploadpopis;
};

// The window waits for the version request before it shows, so a host that
// cannot be reached or a server that does not answer holds up the start for a
// few seconds only (3 s to connect, 5 s in all); the answer is a line of text.
platform::HttpLimits versionRequestLimits();

// abortWhen, when given, becomes every client's abortWhen: the program is ending.
ServiceClients createServiceClients(platform::HttpClientFactory& factory, const ServiceHosts& hosts,
                                    const std::function<bool()>& abortWhen = {});
