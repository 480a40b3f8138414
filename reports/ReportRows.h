// ReportRows.h - the table rows of the reports, as the table printer reads
// them ('|'-separated cells, numbers in the C locale).
//
// Resting report: a value outside its norm range (below low or above high; a
// value on a limit is inside) gets "*" after it; the frequency table compares
// ln(value) and puts the "*" after the Ln cell. A NaN compares as inside. No Qt.
#ifndef TAVIMO_REPORTS_REPORTROWS_H
#define TAVIMO_REPORTS_REPORTROWS_H

#include "ReportSources.h"

#include <string>
#include <vector>

/// Eight rows each: heading, values, blank rows.
std::vector<std::string> RestingTimeRows(const HrvResults& results, const NormRanges* norms);
std::vector<std::string> RestingFrequencyRows(const HrvResults& results, const NormRanges* norms);

/// The heart-rate and R-R tables of the breathing report.
std::vector<std::string> BreathingHeartRateRows(const BreathingResults& results);
std::vector<std::string> BreathingIntervalRows(const BreathingResults& results);

/// The heart-rate and R-R tables of the orthostatic report (time rows in s).
std::vector<std::string> OrthostaticHeartRateRows(const StandingResults& results);
std::vector<std::string> OrthostaticIntervalRows(const StandingResults& results);

#endif
