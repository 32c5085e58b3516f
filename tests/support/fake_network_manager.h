#pragma once

#include <QDBusConnection>
#include <QObject>

namespace testing_support {

// NetworkManager on a bus of the test's own: it owns the name and says what
// the test makes it say of the machine's link.
class FakeNetworkManager : public QObject {
    Q_OBJECT
public:
    explicit FakeNetworkManager(QDBusConnection bus);
    ~FakeNetworkManager() override;

    bool isRegistered() const { return registered_; }
    // NetworkManager's StateChanged: 20 disconnected, 40 connecting, 70 online.
    void changeState(uint state);

private:
    QDBusConnection bus_;
    bool registered_ = false;
};

} // namespace testing_support
