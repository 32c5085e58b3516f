#pragma once

#include <QByteArray>
#include <string>
#include <sys/types.h>

// Xvfb on a display number it picks itself (-displayfd), so that tests that
// run at the same time never meet. Ended with the object.
class OwnXvfb {
public:
    OwnXvfb() = default;
    ~OwnXvfb();
    OwnXvfb(const OwnXvfb&) = delete;
    OwnXvfb& operator=(const OwnXvfb&) = delete;

    bool start();
    QByteArray display() const { return QByteArray::fromStdString(display_); }

    // The X resources (RESOURCE_MANAGER) as a desktop sets them, e.g.
    // "Xft.dpi:\t144\n"; programs started afterwards read them.
    bool setResources(const QByteArray& resources) const;

private:
    pid_t pid_ = -1;
    std::string display_;
};
