// Tells when a control really takes the focus, for its GotFocus: not when the window merely becomes active
// again after the user was in another program, nor when its own drop-down closes. In both cases the control
// gets back a focus that, within the window, it never gave up.
#pragma once

#include <QFocusEvent>

class FocusArrival
{
public:
    // Call from focusInEvent: whether this arrival is a new taking of the focus.
    bool taken(const QFocusEvent& event)
    {
        const bool returning = event.reason() == Qt::PopupFocusReason ||
                               (event.reason() == Qt::ActiveWindowFocusReason && leftWithWindow_);
        leftWithWindow_ = false;
        return !returning;
    }

    // Call from focusOutEvent.
    void left(const QFocusEvent& event) { leftWithWindow_ = event.reason() == Qt::ActiveWindowFocusReason; }

private:
    bool leftWithWindow_ = false;
};
