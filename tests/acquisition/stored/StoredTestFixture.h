// StoredTestFixture.h - a database with two clients, the scripted operator and
// an application state that leads CDataSource to the database; helpers that
// store synthetic and recorded test parts.
#ifndef TAVIMO_TESTS_STOREDTESTFIXTURE_H
#define TAVIMO_TESTS_STOREDTESTFIXTURE_H

#include "AppState.h"
#include "CDataSource.h"
#include "CHrvAnalysis.h"
#include "CHrvDatabase.h"
#include "ScriptedOperator.h"
#include "StorageFixture.h"
#include "TblClient.h"
#include "TblData.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

/// Intervals with their beat positions at rateHz, the first beat 1 s in.
struct StoredBeats {
    std::vector<int16_t> rr;          ///< ms
    std::vector<int32_t> positions;   ///< samples
};

inline StoredBeats BeatsAt(const std::vector<int16_t>& rr, int rateHz) {
    StoredBeats b{rr, {}};
    int64_t ms = 1000;
    for (size_t i = 0; i < rr.size(); ++i) {
        if (i > 0) ms += rr[i];
        b.positions.push_back(static_cast<int32_t>(ms * rateHz / 1000));
    }
    return b;
}

/// The intervals of a reference file (ms, one a line).
inline std::vector<int16_t> ReadIntervals(const std::string& relative) {
    std::vector<int16_t> rr;
    std::ifstream in(testenv::DataPath(relative));
    double v;
    while (in >> v) rr.push_back(static_cast<int16_t>(std::lround(v)));
    return rr;
}

/// Breathing at 0.1 Hz: RR = mean + swing x sin(2 pi 0.1 t) at every beat,
/// rounded to 4 ms (one sample at 250/s), for seconds s.
inline std::vector<int16_t> BreathingIntervals(double seconds, double meanMs = 1000, double swingMs = 100) {
    std::vector<int16_t> rr;
    double t = 0;
    while (t < seconds) {
        const double v = meanMs + swingMs * std::sin(2 * M_PI * 0.1 * t);
        const int16_t q = static_cast<int16_t>(std::lround(v / 4) * 4);
        rr.push_back(q);
        t += q * 0.001;
    }
    return rr;
}

/// Resting: 980/1020 alternating (mean 1000). Standing: 1000 for beats 0-4,
/// down by 36 ms a beat to 640 at beat 14 (the peak, 93.75/min), up by 20 ms
/// a beat to 1000 at beat 32, then 960.
inline std::vector<int16_t> RestingIntervals() {
    std::vector<int16_t> rr;
    for (int i = 0; i < 120; ++i) rr.push_back(i % 2 ? 1020 : 980);
    return rr;
}

inline std::vector<int16_t> StandingIntervals() {
    std::vector<int16_t> rr;
    for (int k = 0; k < 120; ++k) {
        int v = 960;
        if (k <= 4) v = 1000;
        else if (k <= 14) v = 1000 - 36 * (k - 4);
        else if (k <= 32) v = 640 + 20 * (k - 14);
        rr.push_back(static_cast<int16_t>(v));
    }
    return rr;
}

/// The analysis of an interval series as CDataSource runs it.
struct DirectAnalysis {
    bool ok = false;
    HrvResults results;
    std::vector<SpectrumPoint> spectrum;
};

inline DirectAnalysis AnalyseDirectly(const std::vector<int16_t>& rr, int lengthSeconds) {
    DirectAnalysis d;
    std::vector<float> series(rr.begin(), rr.end());
    CHrvAnalysis analysis(2, lengthSeconds, true);
    d.ok = analysis.Analyse(series);
    if (d.ok) {
        std::vector<FrequencyBand> bands;
        AddHrvFrequencyBands(bands);
        analysis.BandPowers(bands);
        d.results = analysis.GetResults(bands);
        analysis.GetSpectrum(d.spectrum);
    }
    return d;
}

inline void ExpectSameResults(const HrvResults& a, const HrvResults& b) {
    for (int i = 0; i < HrvResults::kCount; ++i) EXPECT_EQ(a[i], b[i]) << "index " << i;
}

class StoredTestFixture : public TwoClientFixture {
protected:
    static constexpr int kRate = 250;  ///< samples per second of the stored parts

    void SetUp() override {
        TwoClientFixture::SetUp();
        if (HasFatalFailure()) return;
        state.database = &db;
        SetAppState(&state);
    }
    void TearDown() override {
        SetAppState(nullptr);
        TwoClientFixture::TearDown();
    }

    /// Stores one part; date in days (OLE date).
    int Store(const StoredBeats& beats, int testType, int partType, double date, int16_t timeSeconds,
              int16_t rate = kRate, int clientId = 0, const std::vector<float>* signal = nullptr) {
        TestRecord rec;
        rec.ClientID = clientId ? clientId : clientA;
        rec.TestType = testType;
        rec.PartType = partType;
        rec.Time = timeSeconds;
        rec.SampleRate = rate;
        rec.DateCreate = OleDateTime(date);
        rec.DeviceType = DEVICE_SIMULATOR;
        const int id = TblData(&db).Add(rec, &beats.rr, signal, &beats.positions);
        EXPECT_NE(id, 0);
        return id;
    }

    MemoryAppState state;
    CDataSource source;
};

#endif
