/*
 * Runs Xvfb as a child process. start forks and execs it, then reads the display number Xvfb
 * writes to a pipe. The pid is kept for the destructor, which terminates the server and reaps it.
 * setResources replaces the root window's RESOURCE_MANAGER property on that display.
 */
#include "tests/app/own_xvfb.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

OwnXvfb::~OwnXvfb() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool OwnXvfb::start() {
    int roura[2];
    if (::pipe(roura) != 0)
        return false;
    pid_ = ::fork();
    if (pid_ < 0)
        return false;
    // In the child, a failed exec exits with 127, so the parent's read sees end of file and start
    // returns false.
    if (pid_ == 0) {
        ::close(roura[0]);
        const std::string fd = std::to_string(roura[1]);
        // -noreset: the resources a test sets stay when its last client goes.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                 "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(roura[1]);
    std::string cislo;
    pollfd cekani{roura[0], POLLIN, 0};
    // Reads one byte at a time until a newline, end of file or 15 seconds without data; e.g.
    // "99\n" gives ":99".
    while (::poll(&cekani, 1, 15000) > 0) {
        char znak = 0;
        if (::read(roura[0], &znak, 1) != 1 || znak == '\n')
            break;
        cislo += znak;
    }
    ::close(roura[0]);
    display_ = ":" + cislo;
    return !cislo.empty();
}

bool OwnXvfb::setResources(const QByteArray& resources) const {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x)
        return false;
    XChangeProperty(x, DefaultRootWindow(x), XInternAtom(x, "RESOURCE_MANAGER", False), XA_STRING,
                    8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.constData()),
                    int(resources.size()));
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}
