#pragma once

#include "service/service_hosts.h"

#include <QByteArray>
#include <QtGlobal>

namespace testing_support {

// Every service host of this process at one address (the test's own server).
inline void pointServiceHostsAt(const QByteArray& address) {
    for (const HostSetting& host : kHostSettings)
        qputenv(host.environmentVariable, address);
}

// The hosts then come from the store, not from a developer's shell.
inline void forgetServiceHostsInEnvironment() {
    for (const HostSetting& host : kHostSettings)
        qunsetenv(host.environmentVariable);
}

} // namespace testing_support
