/*
 * Chooses the service's four hosts. For each entry of kHostSettings the default is taken first, a
 * valid stored setting replaces it, and a valid environment variable then replaces that. Validity
 * is judged on the authority part only, against a host-name pattern and a bracketed IPv6 pattern,
 * each with an optional port.
 */
#include "service/service_hosts.h"

#include "platform/http/request_target.h"

#include <QRegularExpression>

namespace {

bool isValidPort(const QString& digits) {
    bool ok = false;
    // toInt fails on empty or non-numeric text. "0" and "65536" parse but fall outside 1-65535.
    const int port = digits.toInt(&ok);
    return ok && port >= 1 && port <= 65535;
}

} // namespace

bool isValidHostValue(const QString& value) {
    // Each label has 1 to 63 letters, digits or hyphens and neither starts nor ends with a hyphen;
    // labels are joined by dots. Dotted IPv4 addresses also match this pattern.
    static const QRegularExpression hostName(QStringLiteral(
        "^(?<host>[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
        "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*)(?::(?<port>[0-9]{1,5}))?$"));
    static const QRegularExpression ipv6(
        QStringLiteral("^\\[(?<host>[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*)\\](?::(?<port>[0-9]{1,5}))?$"));

    const QString authority = platform::splitHostValue(value).authority;
    for (const QRegularExpression* pattern : {&hostName, &ipv6}) {
        const QRegularExpressionMatch match = pattern->match(authority);
        if (!match.hasMatch())
            continue;
        // A host longer than 253 characters is refused at once and is not tried against the other
        // pattern.
        if (match.captured(u"host").size() > 253)
            return false;
        const QString port = match.captured(u"port");
        // The first matching pattern decides. "example.com:99999" matches the host-name pattern
        // but fails the port range, so it is invalid.
        return port.isEmpty() || isValidPort(port);
    }
    return false;
}

ServiceHosts loadServiceHosts(const platform::SettingsStore& store,
                              const QProcessEnvironment& environment, QStringList* rejected) {
    auto passOver = [rejected](const QString& source, const QString& value) {
        if (rejected)
            rejected->append(source + QStringLiteral(": ") + value);
    };

    ServiceHosts hosts;
    for (const HostSetting& setting : kHostSettings) {
        QString chosen = QString::fromLatin1(setting.defaultValue);
        const QString name = QString::fromLatin1(setting.valueName);
        const QString stored = store.readText(QString::fromLatin1(kHostsSettingsKey), name);
        // An empty stored value is neither valid nor reported, so the default stays.
        if (isValidHostValue(stored))
            chosen = stored;
        else if (!stored.isEmpty())
            passOver(QStringLiteral("Servery\\") + name, stored);

        const QString variable = QString::fromLatin1(setting.environmentVariable);
        const QString overridden = environment.value(variable);
        // The environment is applied after the store, so it wins. An invalid variable leaves the
        // stored or default choice in place.
        if (isValidHostValue(overridden))
            chosen = overridden;
        else if (!overridden.isEmpty())
            passOver(variable, overridden);

        hosts.*setting.field = chosen;
    }
    return hosts;
}

QString webAddressBase(const QString& hostValue) {
    return platform::splitHostValue(hostValue).base();
}
