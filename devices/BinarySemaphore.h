// BinarySemaphore.h - a semaphore with the count 0 or 1, on a mutex and a
// condition variable.
//
// Used in place of std::binary_semaphore, whose wait in this toolchain's
// library (GCC 12) can miss a release and sleep for ever: a poll then hung
// on a channel that no thread held.
#ifndef TAVIMO_DEVICES_BINARYSEMAPHORE_H
#define TAVIMO_DEVICES_BINARYSEMAPHORE_H

#include <condition_variable>
#include <mutex>

class BinarySemaphore {
public:
    explicit BinarySemaphore(bool available) : m_available(available) {}
    BinarySemaphore(const BinarySemaphore&) = delete;
    BinarySemaphore& operator=(const BinarySemaphore&) = delete;

    /// Waits until the count is 1, then makes it 0.
    void acquire() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_available; });
        m_available = false;
    }
    /// Makes the count 1 and wakes a waiter.
    void release() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_available = true;
        }
        m_changed.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_available;
};

#endif
