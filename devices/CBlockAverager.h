// CBlockAverager.h - reduces a signal to one value per block of samples.
//
// Add() counts the samples of a block; at the block-size-th one the block's
// output becomes its last value and a new block starts. With block size 10
// fed 1, 2, ..., 25 it yields 10 and 20 and holds five values of the next
// block. (The class keeps the block's last value; it has no averaging mode.)
#ifndef TAVIMO_DEVICES_CBLOCKAVERAGER_H
#define TAVIMO_DEVICES_CBLOCKAVERAGER_H

#include <cstdint>

/// Plain value object; no threads.
class CBlockAverager {
public:
    /// blockSize in samples; a size below 1 yields every sample.
    explicit CBlockAverager(int blockSize);
    virtual ~CBlockAverager();

    /// Adds one sample; returns 1 when it finished a block (GetOutput then
    /// holds the block's value), else 0.
    int Add(float x);
    /// New block size; clears the count, the output and the block value.
    void Init(int blockSize);

    float GetOutput() const { return m_output; }
    /// Samples of the block in progress.
    int GetCount() const { return m_count; }
    int GetBlockSize() const { return m_blockSize; }

private:
    int32_t m_count = 0;        // samples in the current block
    int32_t m_blockSize;        // samples per block
    float m_output = 0.0f;      // value of the last finished block
    float m_blockValue = 0.0f;  // last sample of the current block
};

#endif
