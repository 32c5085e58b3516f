/*
 * Implements both ends of the frame. wasBusy_ is read before lockControls, so the destructor
 * unlocks only a window that this frame made busy.
 */
#include "service/busy_frame.h"

#include "service/service_texts.h"

BusyFrame::BusyFrame(MainWindowEnvironment& window, platform::EventPump& pump)
    : window_(window), pump_(pump), wasBusy_(window.isBusy()) {
    window_.saveStatusText();
    window_.setStatusText(kTalkingToServerText);
    window_.lockControls();
    pump_.processPendingEvents();
}

BusyFrame::~BusyFrame() {
    window_.restoreStatusText();
    if (!wasBusy_)
        window_.unlockControls();
    pump_.processPendingEvents();
}
