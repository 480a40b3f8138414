// SerialChannel.cpp - hand-over double buffer of one serial ECG channel.
#include "SerialChannel.h"

#include <algorithm>

// Collects values in one buffer under a semaphore and copies them to a second one that is read
// without it. Store and HandOver take the semaphore around the matching Locked call, so a caller
// already holding it through Acquire must use the Locked calls directly, or it would wait for
// itself.
SerialChannel::SerialChannel() : m_read(kCapacity, 0), m_write(kCapacity, 0) {}

bool SerialChannel::Store(uint16_t value) {
    m_lock.acquire();
    bool stored = StoreLocked(value);
    m_lock.release();
    return stored;
}

bool SerialChannel::StoreLocked(uint16_t value) {
    bool stored = m_writeCount < kCapacity;
    if (stored)
        m_write[m_writeCount++] = value;
    else
        m_overflow = true;
    return stored;
}

int SerialChannel::HandOver(bool& overflowed) {
    m_lock.acquire();
    int n = HandOverLocked(overflowed);
    m_lock.release();
    return n;
}

int SerialChannel::HandOverLocked(bool& overflowed) {
    // Entries beyond the new count are not erased, so ReadValue at or past m_readCount can return
    // values from an earlier hand-over.
    std::copy_n(m_write.begin(), m_writeCount, m_read.begin());
    m_readCount = m_writeCount;
    overflowed = m_overflow;
    m_writeCount = 0;
    m_overflow = false;
    return m_readCount;
}

void SerialChannel::Clear() {
    m_lock.acquire();
    m_writeCount = 0;
    m_overflow = false;
    m_readCount = 0;
    m_lock.release();
}

uint16_t SerialChannel::ReadValue(int i) const {
    return i >= 0 && i < kCapacity ? m_read[i] : 0;
}
