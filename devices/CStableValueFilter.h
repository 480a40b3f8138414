// CStableValueFilter.h - passes a value on only once it has held steady.
//
// Feed(x) counts how many times in a row x has come; when the run exceeds the
// limit (10), the output becomes x. The output starts at 1000.0, a placeholder
// that HasOutput() tells apart from a value that got through. A NaN never
// equals the candidate, so it never gets through. UI thread only.
#ifndef TAVIMO_DEVICES_CSTABLEVALUEFILTER_H
#define TAVIMO_DEVICES_CSTABLEVALUEFILTER_H

class CStableValueFilter {
public:
    virtual ~CStableValueFilter() = default;

    void Feed(float x);
    float Value() const { return m_output; }
    /// True once a value has held steady long enough to become the output.
    bool HasOutput() const { return m_hasOutput; }

private:
    int m_limit = 10;
    int m_runCount = 0;
    float m_candidate = -10000.0f;
    float m_output = 1000.0f;
    bool m_hasOutput = false;
};

#endif
