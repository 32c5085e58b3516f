#pragma once

#include "platform/store/settings_store.h"

#include <QMap>

namespace platform {

// A store that lives only while the program runs: for tests, and for a run
// that must leave the user's settings alone.
class MemorySettingsStore final : public SettingsStore {
public:
    Value read(const QString& key, const QString& name) const override;
    void writeText(const QString& key, const QString& name, const QString& value) override;
    void writeBinary(const QString& key, const QString& name, const QByteArray& value) override;
    void remove(const QString& key, const QString& name) override;

    int valueCount() const { return values_.size(); }

private:
    static QString path(const QString& key, const QString& name);
    QMap<QString, Value> values_;
};

} // namespace platform
