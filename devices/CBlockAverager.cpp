// CBlockAverager.cpp - one value per block: the block's last sample.
#include "CBlockAverager.h"

// Thins a signal to the last sample of each block: Add counts samples and, when the block is full,
// publishes that sample and starts counting again.
CBlockAverager::CBlockAverager(int blockSize) : m_blockSize(blockSize) {}

CBlockAverager::~CBlockAverager() = default;

int CBlockAverager::Add(float x) {
    ++m_count;
    m_blockValue = x;
    if (m_count < m_blockSize) return 0;
    m_output = m_blockValue;
    m_count = 0;
    m_blockValue = 0.0f;
    return 1;
}

void CBlockAverager::Init(int blockSize) {
    m_blockSize = blockSize;
    m_count = 0;
    m_output = 0.0f;
    m_blockValue = 0.0f;
}
