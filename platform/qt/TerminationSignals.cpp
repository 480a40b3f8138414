// TerminationSignals.cpp - the self-pipe and its notifier.
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A termination signal becomes a callback on the Qt event loop: the handler writes one byte to a
// pipe, the notifier finds it readable, and OnReadable passes the number on. The handler reaches
// the pipe only through g_writeFd. It is therefore set before the handlers are installed and
// cleared after the previous actions are back.
constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t g_writeFd = -1;

extern "C" void OnTerminationSignal(int signal) {
    // write may change errno under the code that the signal interrupted, so the old value is put
    // back.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (g_writeFd >= 0) (void)!::write(g_writeFd, &number, 1);  // a full pipe already holds a request
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(Callback callback, QObject* parent)
    : QObject(parent), m_callback(std::move(callback)) {
    // O_NONBLOCK keeps the handler from hanging on a full pipe.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_writeFd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::OnReadable);
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_installed = true;
    for (int i = 0; i < 3; ++i) m_installed = ::sigaction(kSignals[i], &action, &m_previous[i]) == 0 && m_installed;
}

TerminationSignals::~TerminationSignals() {
    if (m_pipe[1] >= 0)
        for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &m_previous[i], nullptr);
    g_writeFd = -1;
    m_notifier.reset();
    for (int fd : m_pipe)
        if (fd >= 0) ::close(fd);
}

void TerminationSignals::OnReadable() {
    unsigned char numbers[16];
    const ssize_t n = ::read(m_pipe[0], numbers, sizeof numbers);
    if (n <= 0) return;
    // One request is enough: the first signal ends the program.
    if (m_callback) m_callback(numbers[0]);
}
