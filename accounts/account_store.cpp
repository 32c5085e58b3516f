/*
 * Reads and writes the account entries under kKey: the account count, the chosen slot, a nick per
 * slot and an optional password per slot. Numbers are kept as decimal text. A password is written
 * sealed through the sealer, and read back either sealed or as hex text, then decoded from
 * Windows-1250. removeAccount keeps the slots without gaps by shifting every later nick and
 * password down one slot before dropping the last one.
 */
#include "accounts/account_store.h"

#include "core/windows1250.h"

namespace {

const QString kCount;
const QString kChosen = QStringLiteral("vychozi");

QString nickName(int slot) {
    return QStringLiteral("u%1").arg(slot);
}
QString passwordName(int slot) {
    return QStringLiteral("p%1").arg(slot);
}

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool holdsPassword(const platform::SettingsStore::Value& value) {
    if (const auto* text = std::get_if<QString>(&value))
        return !text->isEmpty();
    if (const auto* bytes = std::get_if<QByteArray>(&value))
        return !bytes->isEmpty();
    return false;
}

} // namespace

AccountStore::AccountStore(platform::SettingsStore& store, platform::SecretSealer& sealer)
    : store_(store), sealer_(sealer) {}

int AccountStore::readNumber(const QString& name) const {
    bool ok = false;
    // The text is trimmed first, so " 3 " reads as 3, while "3a" or an empty text fails toInt and
    // reads as 0.
    const int value = store_.readText(kKey, name).trimmed().toInt(&ok);
    return ok ? value : 0;
}

void AccountStore::writeNumber(const QString& name, int value) {
    store_.writeText(kKey, name, QString::number(value));
}

int AccountStore::count() const {
    // A negative stored count reads as 0, and 5000 reads as kMostAccounts.
    return std::clamp(readNumber(kCount), 0, kMostAccounts);
}

void AccountStore::setCount(int count) {
    writeNumber(kCount, count);
}

int AccountStore::chosen() const {
    return readNumber(kChosen);
}

void AccountStore::setChosen(int slot) {
    writeNumber(kChosen, slot);
}

QString AccountStore::nick(int slot) const {
    return store_.readText(kKey, nickName(slot));
}

void AccountStore::setNick(int slot, const QString& nick) {
    store_.writeText(kKey, nickName(slot), nick);
}

std::optional<QByteArray> AccountStore::fromHexForm(const QString& text) {
    if (text.size() % 2 != 0)
        return std::nullopt;
    for (const QChar c : text)
        if (!isHexDigit(c))
            return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}

QString AccountStore::password(int slot) const {
    const platform::SettingsStore::Value value = store_.read(kKey, passwordName(slot));
    std::optional<QByteArray> bytes;
    // The kind of value picks the reading: bytes are unsealed, text is taken as the hex form, and
    // anything else gives no bytes and so an empty password.
    if (const auto* sealed = std::get_if<QByteArray>(&value))
        bytes = sealer_.unseal(*sealed);
    else if (const auto* hex = std::get_if<QString>(&value))
        bytes = fromHexForm(*hex);
    return bytes ? fromWindows1250(*bytes) : QString();
}

QString AccountStore::rememberPassword(int slot, const QString& password) {
    const platform::SealResult result = sealer_.seal(toWindows1250(password));
    // On failure the slot's old password is removed, not left in place, and the error text is
    // returned. Success returns an empty string.
    if (!result.ok()) {
        store_.remove(kKey, passwordName(slot));
        return result.error;
    }
    store_.writeBinary(kKey, passwordName(slot), result.sealed);
    return {};
}

void AccountStore::appendAccount(int slot, const QString& nick) {
    setCount(slot + 1);
    setChosen(slot);
    setNick(slot, nick);
}

void AccountStore::removeAccount(int slot) {
    // The list the caller shows has the slot, whatever the stored number says.
    const int n = std::max(count(), slot + 1);
    setCount(n - 1);
    for (int next = slot + 1; next < n; ++next) {
        setNick(next - 1, nick(next));
        const platform::SettingsStore::Value password = store_.read(kKey, passwordName(next));
        // An empty or missing password at the next slot removes the one below it, so a password
        // from the removed account cannot stay behind.
        if (!holdsPassword(password))
            store_.remove(kKey, passwordName(next - 1));
        else if (const auto* text = std::get_if<QString>(&password))
            store_.writeText(kKey, passwordName(next - 1), *text);
        else
            store_.writeBinary(kKey, passwordName(next - 1), std::get<QByteArray>(password));
    }
    store_.remove(kKey, nickName(n - 1));
    store_.remove(kKey, passwordName(n - 1));
}
