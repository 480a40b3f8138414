// SerialChannel.h - hand-over double buffer of one serial ECG channel.
//
// The reader thread appends to the write buffer (Store); the UI thread moves
// it to the read buffer (HandOver) and reads that. A binary semaphore guards
// the write side for one store or one hand-over. A value that arrives while
// the write buffer is full is lost and sets the overflow flag: a consumer that
// falls behind by more than kCapacity values loses the newer ones.
#ifndef TAVIMO_DEVICES_SERIALCHANNEL_H
#define TAVIMO_DEVICES_SERIALCHANNEL_H

#include "BinarySemaphore.h"

#include <cstdint>
#include <vector>

class SerialChannel {
public:
    static constexpr int kCapacity = 1000;  // 4 s at 250 samples per second

    SerialChannel();
    SerialChannel(const SerialChannel&) = delete;
    SerialChannel& operator=(const SerialChannel&) = delete;

    /// Reader thread: appends value; false (value lost, overflow set) when full.
    bool Store(uint16_t value);
    /// UI thread: moves the write buffer to the read buffer and empties it.
    /// Returns the read count; overflowed tells whether values were lost.
    int HandOver(bool& overflowed);
    /// Empties both buffers (write count, read count, overflow flag 0).
    void Clear();

    /// For storing into or handing over several channels as one step: take
    /// the semaphores in channel order, use the Locked calls, release them.
    void Acquire() { m_lock.acquire(); }
    void Release() { m_lock.release(); }
    bool StoreLocked(uint16_t value);
    int HandOverLocked(bool& overflowed);

    /// UI thread, after HandOver.
    int ReadCount() const { return m_readCount; }
    /// Entry i of the read buffer (i below kCapacity; 0 otherwise).
    uint16_t ReadValue(int i) const;
    const uint16_t* ReadData() const { return m_read.data(); }

private:
    std::vector<uint16_t> m_read;   // kCapacity entries, UI thread only
    int m_readCount = 0;
    BinarySemaphore m_lock{true};
    std::vector<uint16_t> m_write;  // kCapacity entries, under m_lock
    int m_writeCount = 0;           // under m_lock
    bool m_overflow = false;        // under m_lock
};

#endif
