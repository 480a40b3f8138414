// CRRResampler.h - R-R intervals onto an even time grid by linear interpolation.
//
// Every interval is placed at the time of the beat that ends it: beat 0 stands
// at the start time, beat i at b(i-1) + RR(i) x 0.001 s. The grid starts at the
// start time, steps by 1 / rate (accumulated by repeated addition) and never
// goes beyond the last beat time. All arithmetic is single precision. A
// resampler used again keeps the capacity of its arrays.
#ifndef TAVIMO_ANALYSIS_CRRRESAMPLER_H
#define TAVIMO_ANALYSIS_CRRRESAMPLER_H

#include <cstddef>
#include <cstdint>
#include <vector>

class CRRResampler {
public:
    /// Rate in samples per second, kept truncated to an integer.
    explicit CRRResampler(float rate);
    virtual ~CRRResampler() = default;

    /// Resamples the intervals (ms); replaces the previous result. A rate
    /// below 1 gives beat times but no grid values.
    void Resample(float startSeconds, const std::vector<float>& intervalsMs);
    /// Integer part of the last beat time + 0.5 s; 0 without beats.
    int GetDurationSeconds() const;
    /// Empties values and copies the resampled values (ms) into it.
    void GetValues(std::vector<float>& values) const;
    const std::vector<float>& GetResampled() const { return m_values; }  ///< ms

    const std::vector<float>& GetBeatTimes() const { return m_beatTimes; }  ///< s
    const std::vector<float>& GetGridTimes() const { return m_gridTimes; }  ///< s

private:
    /// Grid times and values made past the exact grid's end, four at a time.
    static constexpr std::size_t kSpare = 4;

    /// The grid from 0 by a power-of-two step as k x step, with kSpare more;
    /// false (nothing made) when that is not the running grid bit for bit.
    bool ExactGrid(float start, float last);
    /// The grid by repeated addition while it does not pass the last beat time.
    void RunningGrid(float start, float last);
    /// The values at every grid time.
    void InterpolateOnExactGrid(const std::vector<float>& rr);
    void InterpolateByWalking(const std::vector<float>& rr);

    std::vector<float> m_values;        ///< ms
    std::vector<float> m_beatTimes;     ///< s
    std::vector<float> m_gridTimes;     ///< s
    std::vector<std::int32_t> m_first;  ///< first grid index at or after each beat (exact grid)
    int m_rate;                         ///< samples per second
};

#endif
