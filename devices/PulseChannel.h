// PulseChannel.h - hand-over ring buffer of one pulse-wave unit channel.
//
// The reader thread adds to the ring (Store); when it is full the oldest value
// is overwritten and counted as an overflow, so the ring keeps the newest
// kCapacity values. The UI thread moves the ring's contents, oldest first, to
// the read buffer (HandOver). A binary semaphore guards the ring for one store
// or one hand-over.
#ifndef TAVIMO_DEVICES_PULSECHANNEL_H
#define TAVIMO_DEVICES_PULSECHANNEL_H

#include "BinarySemaphore.h"

#include <cstdint>
#include <vector>

class PulseChannel {
public:
    static constexpr int kCapacity = 512;

    PulseChannel();
    PulseChannel(const PulseChannel&) = delete;
    PulseChannel& operator=(const PulseChannel&) = delete;

    /// Reader thread: adds value, overwriting the oldest when full.
    void Store(uint16_t value);
    /// UI thread: moves the ring to the read buffer; returns the read count.
    int HandOver();
    /// Empties ring and read buffer (start, counts, overflow count 0).
    void Clear();

    int ReadCount() const { return m_readCount; }
    /// Entry i of the read buffer (i below kCapacity; 0 otherwise).
    uint16_t ReadValue(int i) const;
    /// Values overwritten since the last hand-over (for tests).
    int OverflowCount();

private:
    std::vector<uint16_t> m_read;  // kCapacity entries, UI thread only
    int m_readCount = 0;
    BinarySemaphore m_lock{true};
    std::vector<uint16_t> m_ring;  // kCapacity entries, under m_lock
    int m_start = 0;               // index of the oldest value, under m_lock
    int m_count = 0;               // under m_lock
    int m_overflows = 0;           // under m_lock
};

#endif
