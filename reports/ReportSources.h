// ReportSources.h - what the printed reports show, as the result and trend
// screens hand it over at each print.
//
// Plain copies: a source is built from the screen's values right before the
// page is drawn and is not kept. No Qt.
#ifndef TAVIMO_REPORTS_REPORTSOURCES_H
#define TAVIMO_REPORTS_REPORTSOURCES_H

#include "BreathingCycle.h"
#include "BreathingResults.h"
#include "ClientRecord.h"
#include "HrvResults.h"
#include "NormRecord.h"
#include "SpectrumPoint.h"
#include "StandingResults.h"
#include "TestRecord.h"
#include "TestSummary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The client's low and high norm values (NormRecord entries; 4..10 are ln).
struct NormRanges {
    float low[NORM_ENTRY_COUNT] = {};
    float high[NORM_ENTRY_COUNT] = {};
};

/// The normal box of the balance diagram, ln of ms^2/Hz.
struct LnPowerBox {
    float hfLow = 3.8f;
    float hfHigh = 7.0f;
    float lfLow = 5.9f;
    float lfHigh = 8.0f;
};

/// The client and test block of a page.
struct ReportHeader {
    ClientRecord client;
    std::string clientName;          ///< as the application names the client
    std::optional<TestRecord> test;  ///< the row shown; none when it was not found
};

/// The resting report: the last analysis of the first data source.
struct RestingReportSource {
    ReportHeader header;
    HrvResults results;
    std::vector<int16_t> rrIntervals;      ///< ms
    std::vector<SpectrumPoint> spectrum;
    std::optional<NormRanges> norms;       ///< none: the tables without norms
    LnPowerBox lnPowerBox;
};

/// The breathing and orthostatic reports.
struct TestReportSource {
    ReportHeader header;
    int protocol = -1;                     ///< Protocol: the body drawn
    BreathingResults breathing;            ///< the breathing view's copy
    StandingResults standing;              ///< the standing view's copy
    std::vector<BreathingCycle> cycles;    ///< breathing only; may be empty
    std::vector<int16_t> rrIntervals;      ///< ms
    std::vector<uint32_t> beatTimes;       ///< ms
    std::vector<SpectrumPoint> spectrum;
};

/// The progress report: the trend screen's list, in test date order.
struct ProgressReportSource {
    ClientRecord client;
    std::string clientName;
    std::vector<TestSummary> tests;
    int testKind = 0;  ///< the Protocol of the trend screen's list
};

#endif
