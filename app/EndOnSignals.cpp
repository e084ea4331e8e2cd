#include "EndOnSignals.h"

#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

int signalled[2] = {-1, -1}; // the pipe the handler writes to, and the window's thread reads

void Signalled(int)
{
    const int saved = errno;
    const char one = 1;
    // Nothing but a write is safe here; a full pipe already says the same.
    [[maybe_unused]] const ssize_t written = ::write(signalled[1], &one, 1);
    errno = saved;
}

} // namespace

void EndOnSignals(QWidget& window)
{
    if (::pipe2(signalled, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // without it the signals end the process as they always do
    auto* notifier = new QSocketNotifier(signalled[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char drained[16];
        while (::read(signalled[0], drained, sizeof drained) > 0) {
        }
        window.close();
    });
    struct sigaction action
    {
    };
    action.sa_handler = Signalled;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}
