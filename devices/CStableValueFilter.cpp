// CStableValueFilter.cpp - passes a value on only once it has held steady.
#include "CStableValueFilter.h"

#include <climits>

void CStableValueFilter::Feed(float x) {
    if (x == m_candidate) {
        if (m_runCount < INT_MAX)
            ++m_runCount;
    } else {
        m_candidate = x;
        m_runCount = 1;
    }
    if (m_runCount > m_limit) {
        m_output = x;
        m_hasOutput = true;
    }
}
