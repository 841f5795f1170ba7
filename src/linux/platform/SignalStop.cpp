/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call of onStop_ from Qt's event loop. OnSignal sets a
 * flag and writes one byte to a pipe, which wakes the notifier on the read end. Pipe and flag
 * belong to the process, not to an instance.
 */
#include "platform/SignalStop.h"

#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orvel {
namespace {

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_received = 0;

void OnSignal(int) {
    g_received = 1;
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_pipe[1], &c, 1);
}

} // namespace

SignalStop::SignalStop(std::function<void()> onStop, QObject* parent)
    : QObject(parent), onStop_(std::move(onStop)) {
    // Non-blocking, so the handler cannot stall on a full pipe and the drain loop ends once the
    // pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buf[16];
        while (::read(g_pipe[0], buf, sizeof buf) > 0) {
        }
        if (onStop_) onStop_();
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

SignalStop::~SignalStop() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

bool SignalStop::Received() {
    return g_received != 0;
}

} // namespace orvel
