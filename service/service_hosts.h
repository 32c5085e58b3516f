#pragma once

#include "platform/store/settings_store.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The service's hosts: settings under "Servery" with a default each, which an
// environment variable may override for one run (the local service and the
// tests point the program at 127.0.0.1 this way). A value is a host name or an
// IPv4 or [IPv6] address with an optional ":port"; a leading "https://" asks
// for TLS. A value of any other form could change what the requests say, so it
// is passed over for the next source (environment, store, default).
struct ServiceHosts {
    QString login;      // HTTPlogin
    QString service;    // most clients, and the base of the service's web pages
    QString upload;     // HTTPupload, HTTPuploaddone
    QString publicHost; // only in the address of the user's public page
};

inline constexpr const char* kHostsSettingsKey = "Servery";

struct HostSetting {
    const char* valueName;
    const char* environmentVariable;
    const char* defaultValue;
    QString ServiceHosts::*field;
};

inline constexpr HostSetting kHostSettings[] = {
    {"login", "SNIMORA_LOGIN_HOST", "login.snimora.cz", &ServiceHosts::login},
    {"sluzba", "SNIMORA_SERVICE_HOST", "www.snimora.cz", &ServiceHosts::service},
    {"upload", "SNIMORA_UPLOAD_HOST", "upload.snimora.cz", &ServiceHosts::upload},
    {"verejny", "SNIMORA_PUBLIC_HOST", "snimora.cz", &ServiceHosts::publicHost},
};

// rejected, when given, receives one "source: value" line per value passed over.
ServiceHosts
loadServiceHosts(const platform::SettingsStore& store,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                 QStringList* rejected = nullptr);

bool isValidHostValue(const QString& value);

// "http://host[:port]" or, for a value with "https://", "https://host[:port]";
// web-page addresses are built on it.
QString webAddressBase(const QString& hostValue);
