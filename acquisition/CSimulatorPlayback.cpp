// CSimulatorPlayback.cpp - loading and playing back the simulator files.
#include "CSimulatorPlayback.h"

#include "OperatorInterface.h"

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
        std::FILE* f = std::fopen(m_fileName.c_str(), "rb");
        if (!f) {
            Operator().MessageBox("File ERROR: " + m_fileName, MsgButtons::Ok);
        } else {
            std::string line;
            auto take = [&] {
                double v;
                // An interval must move time forward: zero, negative and
                // unparsable lines are skipped.
                if (ParseLeadingNumber(line, v) && std::isfinite(v) && v > 0.0) {
                    float fv = static_cast<float>(v);
                    if (std::isfinite(fv)) m_values.push_back(fv);
                }
                line.clear();
            };
            int c;
            while ((c = std::fgetc(f)) != EOF) {
                if (c == '\n')
                    take();
                else
                    line.push_back(static_cast<char>(c));
            }
            if (!line.empty()) take();
            std::fclose(f);
        }
    }
    if (m_values.empty()) {
        Operator().MessageBox(kFallbackMessage, MsgButtons::Ok, MsgIcon::Error);
        LoadFallback();
    }
}

void CSimulatorPlayback::LoadBinary() {
    m_values.clear();
    std::FILE* f = m_fileName.empty() ? nullptr : std::fopen(m_fileName.c_str(), "rb");
    if (!f) {
        LoadFallback();
        return;
    }
    std::vector<unsigned char> bytes;
    unsigned char buf[65536];
    size_t n;
    bool tooLarge = false;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (bytes.size() + n > kMaxBinaryBytes) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), buf, buf + n);
    }
    std::fclose(f);
    if (tooLarge) {
        Operator().MessageBox(kFallbackMessage, MsgButtons::Ok, MsgIcon::Error);
        LoadFallback();
        return;
    }
    m_values.reserve(bytes.size() / 4);
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        uint32_t bits = uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
                        uint32_t(bytes[i + 3]) << 24;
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
