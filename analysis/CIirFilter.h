// CIirFilter.h - recursive (IIR) filter that designs itself from FilterParams.
//
// SetParameters() stores the parameters and designs: analog prototype,
// band transformation, bilinear transform prewarped at one reference point,
// and a cascade of sections of order <= 2, each with unit gain at the
// reference frequency. Filter() runs one sample through the cascade (direct
// form II) and keeps the delay values between calls; Reset() clears them and
// designs again. A design that fails leaves no sections: the input passes
// unchanged. Not thread-safe; one object per signal.
#ifndef TAVIMO_ANALYSIS_CIIRFILTER_H
#define TAVIMO_ANALYSIS_CIIRFILTER_H

#include "FilterParams.h"
#include "IirDesign.h"

#include <array>
#include <cassert>
#include <vector>

class CIirFilter {
public:
    static constexpr int kMaxSections = 10;

    /// One running section: c0 = -a1, c1 = -a2, c2 = b1, c3 = b2 (coefficients of
    /// z^-1 and z^-2), c4 = gain, and the delay values w1, w2. First order: c1 = c3 = 0.
    struct Section {
        double c0 = 0.0;
        double c1 = 0.0;
        double c2 = 0.0;
        double c3 = 0.0;
        double c4 = 0.0;
        double w1 = 0.0;
        double w2 = 0.0;
    };

    /// Kind 1 (pass), band 1, order 2, low 10 Hz, high 1000 Hz, transition 10 Hz, rate 32.
    CIirFilter();
    virtual ~CIirFilter() = default;

    /// Stores the rate (samples per second) and the parameters, then Reset().
    void SetParameters(const FilterParams& params, int sampleRate);
    /// Clears the delay values and the section count, then designs anew.
    void Reset();
    /// One output sample; the input itself when there are no sections.
    double Filter(float input);

    /// @name Inspection of the design
    /// @{
    /// The parameters after the edge adjustment of the last design.
    const FilterParams& GetParameters() const { return m_params; }
    int GetSampleRate() const { return m_sampleRate; }
    /// Sections in use; 0 when the input passes unchanged.
    int GetSectionCount() const { return m_sectionCount; }
    const Section& GetSection(int index) const {
        assert(index >= 0 && index < kMaxSections && "section index out of range");
        return m_running[index];
    }
    const DesignSpec& GetDesignSpec() const { return m_spec; }
    const RootRecord& GetPrototype() const { return m_prototype; }
    const RootRecord& GetTransformed() const { return m_transformed; }
    const RootRecord& GetDigital() const { return m_digital; }
    const std::vector<DesignSection>& GetDesignSections() const { return m_sections; }
    /// @}

private:
    /// Runs the design steps; false when one fails (no sections are loaded).
    bool Design();
    void AdjustEdges();

    FilterParams m_params;
    int m_sampleRate = 32;
    int m_sectionCount = 0;
    std::array<Section, kMaxSections> m_running{};
    DesignSpec m_spec;
    RootRecord m_prototype;
    RootRecord m_transformed;
    RootRecord m_digital;
    std::vector<DesignSection> m_sections;
};

#endif
