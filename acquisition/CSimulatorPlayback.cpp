// CSimulatorPlayback.cpp - loading and playing back the simulator files.
#include "CSimulatorPlayback.h"

#include "OperatorInterface.h"
#include "RegularFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
// Leading number of a text line ('.' decimal point, any locale); nothing
// when the line does not start with one (after blanks).
bool ParseLeadingNumber(const std::string& line, double& value) {
    const char* p = line.data();
    const char* end = p + line.size();
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && *p == '+') ++p;
    auto r = std::from_chars(p, end, value, std::chars_format::general);
    return r.ec == std::errc();
}
}  // namespace

CSimulatorPlayback::CSimulatorPlayback(bool text, const std::string& fileName) : m_fileName(fileName) {
    if (text)
        LoadText();
    else
        LoadBinary();
}

void CSimulatorPlayback::LoadFallback() {
    // 750 + 50 sin(w i), first with a period of 10 values, then of 20; the
    // factors are 2 pi / 10 and pi / 10 rounded to single precision.
    const double w1 = 0.6283185400806344;
    const double w2 = 0.3141592700403172;
    m_values.clear();
    m_values.reserve(kFallbackCount);
    for (int i = 0; i < 240; ++i) m_values.push_back(static_cast<float>(750.0 + 50.0 * std::sin(w1 * i)));
    for (int i = 0; i < 240; ++i) m_values.push_back(static_cast<float>(750.0 + 50.0 * std::sin(w2 * i)));
}

void CSimulatorPlayback::LoadText() {
    m_values.clear();
    if (!m_fileName.empty()) {
        // Only a plain file, read at most to its cap (a FIFO or a device never ends).
        Result<std::string> text = ReadRegularFile(m_fileName, kMaxTextBytes);
        if (!text) {
            (void)LogFailure("Simulator", text.status());  // the box below is the operator's report
            Operator().MessageBox("File ERROR: " + m_fileName, MsgButtons::Ok);
        } else {
            size_t start = 0;
            while (start < text->size()) {
                size_t end = text->find('\n', start);
                if (end == std::string::npos) end = text->size();
                double v;
                // An interval must move time forward by a whole millisecond at
                // least (the engine keeps whole milliseconds): zero, negative,
                // shorter and unparsable lines are skipped.
                if (ParseLeadingNumber(text->substr(start, end - start), v) && std::isfinite(v) && v >= 1.0) {
                    float fv = static_cast<float>(v);
                    if (std::isfinite(fv)) m_values.push_back(fv);
                }
                start = end + 1;
            }
        }
    }
    if (m_values.empty()) {
        Operator().MessageBox(kFallbackMessage, MsgButtons::Ok, MsgIcon::Error);
        LoadFallback();
    }
}

void CSimulatorPlayback::LoadBinary() {
    m_values.clear();
    if (m_fileName.empty()) {
        LoadFallback();
        return;
    }
    Result<std::string> read = ReadRegularFile(m_fileName, kMaxBinaryBytes);
    if (!read) {
        // A missing file falls back silently; one that is there but cannot be
        // used (too large, a FIFO, a device) says so.
        if (read.code() != ENOENT) {
            (void)LogFailure("Simulator", read.status());
            Operator().MessageBox(kFallbackMessage, MsgButtons::Ok, MsgIcon::Error);
        }
        LoadFallback();
        return;
    }
    const std::string& bytes = *read;
    m_values.reserve(bytes.size() / 4);
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const auto byte = [&](size_t k) { return uint32_t(static_cast<unsigned char>(bytes[k])); };
        uint32_t bits = byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24;
        float v;
        std::memcpy(&v, &bits, sizeof v);
        m_values.push_back(v);
    }
}

float CSimulatorPlayback::Next() {
    if (m_samplePos >= m_values.size()) {
        m_samplePos = 0;
        return 0.0f;
    }
    float v = m_values[m_samplePos++];
    if (m_samplePos == m_values.size()) m_samplePos = 0;
    return v;
}

void CSimulatorPlayback::TakeUntil(std::vector<float>& out, float limitMs) {
    out.clear();
    if (m_intervalPos >= m_values.size()) m_intervalPos = 0;
    while (m_intervalPos < m_values.size()) {
        float v = m_values[m_intervalPos];
        if (!(v > 0.0f)) {  // no progress: never handed out
            ++m_intervalPos;
            continue;
        }
        if (!(v + m_timeMs < limitMs)) break;
        m_timeMs += v;
        out.push_back(v);
        ++m_intervalPos;
    }
    if (m_intervalPos >= m_values.size()) m_intervalPos = 0;
}

void CSimulatorPlayback::Reset() {
    m_timeMs = 0.0f;
    m_intervalPos = 0;
}
