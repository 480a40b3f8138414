// FakeSerialDevice.cpp - scripted unit thread on a pty.
#include "FakeSerialDevice.h"

#include <set>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
// Runs a test's script on its own thread at the controller side of a pty, and lets other threads
// wait until the units have caught up. Start resets the stop state and launches the thread; the
// script's waits also watch a wake pipe, which Stop makes readable before joining. Live units
// register in a shared set, which AllIdle walks to find one whose script still runs and has input
// pending or in work.
std::mutex g_unitsLock;
std::set<FakeSerialDevice*>& Units() {
    static std::set<FakeSerialDevice*> units;
    return units;
}
}  // namespace

FakeSerialDevice::FakeSerialDevice() {
    // Non-blocking, so that the drain loop in Start ends on an empty pipe; on failure both ends
    // stay -1 and Ok() is false.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) m_wake[0] = m_wake[1] = -1;
    std::lock_guard<std::mutex> lock(g_unitsLock);
    Units().insert(this);
}

FakeSerialDevice::~FakeSerialDevice() {
    {
        std::lock_guard<std::mutex> lock(g_unitsLock);
        // Taken out under the lock before anything is torn down, so AllIdle on another thread
        // cannot reach a dying unit.
        Units().erase(this);
    }
    Stop();
    for (int fd : m_wake)
        if (fd >= 0) ::close(fd);
}

void FakeSerialDevice::Start(Script script) {
    // Joins the previous thread first; assigning to a std::thread that is still joinable would
    // terminate the process.
    Stop();
    // Empty the wake pipe left by an earlier Stop.
    char drain[16];
    while (m_wake[0] >= 0 && ::read(m_wake[0], drain, sizeof drain) > 0) {
    }
    m_stop.store(false);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set before the thread exists, so AllIdle and WaitDone do not take a just started script
        // for a finished one.
        m_done = false;
    }
    m_window.clear();
    m_thread = std::thread([this, script = std::move(script)] {
        try {
            script(*this);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "fake serial device script threw: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "fake serial device script threw";
        }
        m_pty.SetIdle();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_doneChanged.notify_all();
    });
}

bool FakeSerialDevice::AllIdle() {
    std::lock_guard<std::mutex> lock(g_unitsLock);
    for (FakeSerialDevice* unit : Units()) {
        {
            std::lock_guard<std::mutex> done(unit->m_mutex);
            if (unit->m_done) continue;  // no script: nobody to wait for
        }
        if (!unit->m_pty.Idle()) return false;
    }
    return true;
}

void FakeSerialDevice::WaitForAllUnits(int limitMs) {
    // After one failure the test is lost: the sleeps that follow do not wait again.
    static std::atomic<bool> gaveUp{false};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!AllIdle() && !gaveUp.load()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            gaveUp.store(true);
            ADD_FAILURE() << "a fake serial unit has not taken in what its port sent after " << limitMs << " ms";
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

void FakeSerialDevice::Stop() {
    // The flag goes first, so a wait woken by the byte already sees Stopping(). The waits poll the
    // pipe without reading it, so one byte wakes each later wait until Start drains it.
    m_stop.store(true);
    if (m_wake[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t ignored = ::write(m_wake[1], &c, 1);
    }
    if (m_thread.joinable()) m_thread.join();
}

bool FakeSerialDevice::WaitDone(int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_doneChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_done; });
}

std::string FakeSerialDevice::Received() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void FakeSerialDevice::Record(const char* bytes, size_t n) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.append(bytes, n);
}

int FakeSerialDevice::Read(void* buffer, size_t n, int timeoutMs) {
    // The final true marks the unit busy once bytes arrive; a later read that finds nothing, a
    // Sleep or the script's end clears it.
    const int r = m_pty.ReadWake(buffer, n, timeoutMs, m_wake[0], true);
    if (r > 0) Record(static_cast<const char*>(buffer), static_cast<size_t>(r));
    return r;
}

std::string FakeSerialDevice::ReadFor(size_t n, int timeoutMs) {
    std::string got = m_pty.ReadForWake(n, timeoutMs, m_wake[0], true);
    Record(got.data(), got.size());
    return got;
}

bool FakeSerialDevice::WaitFor(std::string_view bytes, int timeoutMs) {
    if (bytes.empty()) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[256];
    for (;;) {
        const size_t at = m_window.find(bytes);
        if (at != std::string::npos) {
            // Bytes after the match stay for the next WaitFor: with "abQcd" and a wait for "Q",
            // "cd" remains. Read and ReadFor do not look in this window.
            m_window.erase(0, at + bytes.size());
            return true;
        }
        // Keep only a tail that could still start a match.
        if (m_window.size() >= bytes.size()) m_window.erase(0, m_window.size() - (bytes.size() - 1));
        // Rounded up, so 0.4 ms left polls for 1 ms rather than counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || Stopping()) return false;
        const int r = Read(buf, sizeof buf, static_cast<int>(left));
        if (r < 0) return false;
        m_window.append(buf, static_cast<size_t>(r));
    }
}

bool FakeSerialDevice::Write(std::string_view bytes, int timeoutMs) {
    return !Stopping() && m_pty.WriteWake(bytes, timeoutMs, m_wake[0]);
}

bool FakeSerialDevice::Sleep(int ms) {
    m_pty.SetIdle();  // a unit that sleeps is done with what it took
    if (m_wake[0] < 0) return !Stopping();
    pollfd p {m_wake[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || Stopping()) break;
        // An interrupted poll returns -1, and the loop waits again for the time left.
        if (::poll(&p, 1, static_cast<int>(left)) > 0) break;
    }
    return !Stopping();
}
