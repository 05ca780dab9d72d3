#include "EndingSignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end of the socket the signal handler writes to; -1 until the handlers are set.
volatile std::sig_atomic_t signalSocket = -1;

void writeSignal(int signalNumber) {
    // Only what a signal handler may do: one write, with errno kept for the code the signal interrupted.
    const int savedError = errno;
    const auto number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalSocket, &number, 1);
    errno = savedError;
}

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

namespace EndingSignals {

void Watch(QObject* owner, std::function<void(int)> ending) {
    int sockets[2];
    if (signalSocket >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        return;
    }
    // A flood of signals never blocks the handler: a full socket drops the extra ones, and one is enough.
    ::fcntl(sockets[0], F_SETFL, ::fcntl(sockets[0], F_GETFL) | O_NONBLOCK);
    signalSocket = sockets[0];
    auto* notifier = new QSocketNotifier(sockets[1], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [notifier, ending = std::move(ending)] {
        unsigned char number = 0;
        if (::read(int(notifier->socket()), &number, 1) == 1) {
            ending(number);
        }
    });
    struct sigaction action {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : Signals) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace EndingSignals
