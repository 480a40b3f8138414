// GraphTiming.h - what the live graph reads of a data source: its sample
// rate and the ticks of its start and of its first beat.
#ifndef TAVIMO_APP_GRAPHTIMING_H
#define TAVIMO_APP_GRAPHTIMING_H

#include "CDataSource.h"

#include <cstdint>

class GraphTiming {
public:
    virtual ~GraphTiming() = default;
    virtual int SampleRate() const = 0;        ///< Hz
    virtual uint32_t StartTick() const = 0;    ///< ms, the platform clock
    virtual uint32_t FirstBeatTick() const = 0;///< ms; 0 before the first beat
};

/// The timing of a CDataSource (not owned; it must outlive the adapter).
class DataSourceTiming : public GraphTiming {
public:
    explicit DataSourceTiming(const CDataSource& source) : m_source(source) {}
    int SampleRate() const override { return m_source.GetSampleRate(); }
    uint32_t StartTick() const override { return m_source.GetStartTick(); }
    uint32_t FirstBeatTick() const override { return m_source.GetFirstBeatTick(); }

private:
    const CDataSource& m_source;
};

/// Timing held in plain members (tools and tests).
class FixedTiming : public GraphTiming {
public:
    int SampleRate() const override { return sampleRate; }
    uint32_t StartTick() const override { return startTick; }
    uint32_t FirstBeatTick() const override { return firstBeatTick; }
    int sampleRate = 0;
    uint32_t startTick = 0;
    uint32_t firstBeatTick = 0;
};

#endif
