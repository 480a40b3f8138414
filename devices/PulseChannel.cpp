// PulseChannel.cpp - hand-over ring buffer of one pulse-wave unit channel.
#include "PulseChannel.h"

#include <algorithm>

// Passes values from one thread to another through a fixed ring described by a start index and a
// count, both changed only under the semaphore. HandOver unrolls the ring into a linear buffer
// that ReadValue then uses without the lock.
PulseChannel::PulseChannel() : m_read(kCapacity, 0), m_ring(kCapacity, 0) {}

void PulseChannel::Store(uint16_t value) {
    m_lock.acquire();
    int pos = m_start + m_count;
    if (pos >= kCapacity)
        pos -= kCapacity;
    m_ring[pos] = value;
    // When full, pos equals m_start, so the oldest value has just been replaced and the start must
    // move on.
    if (m_count == kCapacity) {
        m_start = m_start + 1 == kCapacity ? 0 : m_start + 1;
        ++m_overflows;
    } else {
        ++m_count;
    }
    m_lock.release();
}

int PulseChannel::HandOver() {
    m_lock.acquire();
    // With start 510 and count 5, first is 2: entries 510 and 511 are copied, then 0 to 2 behind
    // them.
    int first = std::min(m_count, kCapacity - m_start);  // up to the end of the ring
    std::copy_n(m_ring.begin() + m_start, first, m_read.begin());
    std::copy_n(m_ring.begin(), m_count - first, m_read.begin() + first);
    m_readCount = m_count;
    m_start = (m_start + m_count) % kCapacity;
    m_count = 0;
    m_overflows = 0;
    m_lock.release();
    return m_readCount;
}

void PulseChannel::Clear() {
    m_lock.acquire();
    m_start = 0;
    m_count = 0;
    m_overflows = 0;
    m_readCount = 0;
    m_lock.release();
}

uint16_t PulseChannel::ReadValue(int i) const {
    return i >= 0 && i < kCapacity ? m_read[i] : 0;
}

int PulseChannel::OverflowCount() {
    m_lock.acquire();
    int n = m_overflows;
    m_lock.release();
    return n;
}
