// DriverValueTable.h - the values a driver library delivered, per channel.
//
// One read buffer of `rows` doubles that the driver's Read_Buffer fills, and
// a table of rows x columns values (value i of channel c in row i, column c)
// with one count per column. Both live on the heap. A count is what the last
// read of the channel stored: 0 to rows, or the driver's negative error result.
#ifndef TAVIMO_DEVICES_DRIVERVALUETABLE_H
#define TAVIMO_DEVICES_DRIVERVALUETABLE_H

#include "DriverInterface.h"

#include <vector>

/// Owns its buffers; UI thread only (the driver calls come from the poll).
class DriverValueTable {
public:
    DriverValueTable(int rows, int columns);

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }

    /// Sets every count to 0.
    void ClearCounts();
    /// Calls readBuffer(handle, channel, buffer, max) with max = rate limited
    /// to 0..rows. A positive result is clamped to max and that many values
    /// are copied, made finite (SaturateDriverValue), into the channel's
    /// column; the channel's count becomes the clamped result. Zero or a
    /// negative result is stored as the count and nothing is copied. Returns
    /// the stored count. A channel outside the columns is not read (0).
    int ReadChannel(DrvReadBufferFn readBuffer, int handle, int channel, int rate);

    /// Count of a channel; 0 outside the columns.
    int Count(int channel) const;
    /// Value index of a channel; 0.0 unless 0 <= index < Count(channel).
    double Value(int channel, int index) const;

private:
    int m_rows;
    int m_columns;
    std::vector<double> m_buffer;  // what the driver writes, m_rows doubles
    std::vector<double> m_values;  // row-major: index * m_columns + channel
    std::vector<int> m_counts;     // per column
};

#endif
