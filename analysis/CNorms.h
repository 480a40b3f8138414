// CNorms.h - normal ranges of the HRV measures by age, sex and test length.
//
// Lookup() asks the norm library (loaded by name for each lookup through
// DynamicLibrary) or, for kind 1, the built-in table by age band. Callers read
// GetLow()/GetHigh() only when IsValid().
#ifndef TAVIMO_ANALYSIS_CNORMS_H
#define TAVIMO_ANALYSIS_CNORMS_H

#include "NormRecord.h"

#include <string>

/// One norm question. Created on the stack per lookup; owns nothing beyond the
/// three records. UI thread only.
class CNorms {
public:
    /// normLibraryPath: Windows name of the norm library, e.g. "norm.dll".
    explicit CNorms(std::string normLibraryPath);
    virtual ~CNorms() = default;

    /// kind 1: built-in table; otherwise the library's answer for kind, length
    /// in s, age in whole years and sex (1 male, 0 female).
    void Lookup(int kind, int durationSeconds, int age, int sex);

    bool IsValid() const { return m_valid; }
    void GetLow(float low[NORM_ENTRY_COUNT]) const;
    void GetHigh(float high[NORM_ENTRY_COUNT]) const;

private:
    void LookupBuiltIn(int age);
    bool LookupLibrary(int kind, int durationSeconds, int age, int sex);

    bool m_valid = false;
    NormRecord m_low;
    NormRecord m_high;
    NormRecord m_mean;
    std::string m_normLibraryPath;
};

#endif
