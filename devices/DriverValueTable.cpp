// DriverValueTable.cpp - copying a driver's read buffer into the value table.
#include "DriverValueTable.h"

#include <algorithm>

// Calls a driver's read function into a one-channel scratch buffer, then spreads the result over
// one column of a shared table and records how many entries are valid. Value checks its index
// through Count, so after a failed read or ClearCounts a channel gives 0.0 although older numbers
// remain in the table.
DriverValueTable::DriverValueTable(int rows, int columns)
    : m_rows(rows),
      m_columns(columns),
      m_buffer(static_cast<size_t>(rows), 0.0),
      m_values(static_cast<size_t>(rows) * static_cast<size_t>(columns), 0.0),
      m_counts(static_cast<size_t>(columns), 0) {}

void DriverValueTable::ClearCounts() { std::fill(m_counts.begin(), m_counts.end(), 0); }

int DriverValueTable::ReadChannel(DrvReadBufferFn readBuffer, int handle, int channel, int rate) {
    if (!readBuffer || channel < 0 || channel >= m_columns) return 0;
    const int maxCount = std::clamp(rate, 0, m_rows);
    // A driver that claims more than it wrote must not hand on older values.
    std::fill_n(m_buffer.begin(), maxCount, 0.0);
    int count = readBuffer(handle, channel, m_buffer.data(), maxCount);
    // Only the upper side is limited, so a negative result skips the loop and stays visible as the
    // count. With rate 250 and 100 rows, a claim of 120 becomes 100.
    if (count > maxCount) count = maxCount;
    for (int i = 0; i < count; ++i)
        m_values[static_cast<size_t>(i) * m_columns + channel] = SaturateDriverValue(m_buffer[i]);
    m_counts[channel] = count;
    return count;
}

int DriverValueTable::Count(int channel) const {
    return channel >= 0 && channel < m_columns ? m_counts[channel] : 0;
}

double DriverValueTable::Value(int channel, int index) const {
    if (index < 0 || index >= Count(channel)) return 0.0;
    return m_values[static_cast<size_t>(index) * m_columns + channel];
}
