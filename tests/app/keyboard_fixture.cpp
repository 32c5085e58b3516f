#include "tests/app/keyboard_fixture.h"

#include "app/application.h"

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace keyboard_fixture {

namespace {

// --- An X server of the test's own -------------------------------------------------

// Xvfb on a display number it picks itself (-displayfd), so that tests that
// run at the same time never meet.
class VlastniXvfb {
public:
    ~VlastniXvfb() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool spust() {
        int roura[2];
        if (::pipe(roura) != 0)
            return false;
        pid_ = ::fork();
        if (pid_ < 0)
            return false;
        if (pid_ == 0) {
            ::close(roura[0]);
            const std::string fd = std::to_string(roura[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(roura[1]);
        std::string cislo;
        pollfd cekani{roura[0], POLLIN, 0};
        while (::poll(&cekani, 1, 15000) > 0) {
            char znak = 0;
            if (::read(roura[0], &znak, 1) != 1 || znak == '\n')
                break;
            cislo += znak;
        }
        ::close(roura[0]);
        displej_ = ":" + cislo;
        return !cislo.empty();
    }

    QByteArray displej() const { return QByteArray::fromStdString(displej_); }

private:
    pid_t pid_ = -1;
    std::string displej_;
};

} // namespace

int runUnderXvfb(QObject& test, int argc, char** argv) {
    VlastniXvfb xvfb;
    if (!xvfb.spust()) {
        std::fprintf(stderr, "Xvfb did not start (scripts/install-deps.sh installs it)\n");
        return 1;
    }
    qputenv("DISPLAY", xvfb.displej());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication aplikace(argc, argv);
    nastavVzhled(aplikace);
    return QTest::qExec(&test, argc, argv);
}

} // namespace keyboard_fixture
