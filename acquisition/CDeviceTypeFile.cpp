// CDeviceTypeFile.cpp - writing and reading "dev.ini".
#include "CDeviceTypeFile.h"

#include "AtomicFile.h"
#include "RegularFile.h"
#include "StoredCodes.h"

#include <cerrno>
#include <filesystem>

namespace {
struct KeyEntry {
    const char* key;
    int kind;
};
// In the order the reader looks for them.
constexpr KeyEntry kKeys[] = {
    {"PX40", DEVICE_PULSE_DLL},      {"K5400", DEVICE_SERIAL_PULSE}, {"ZK1_ECG", DEVICE_ECG_DRIVER_A},
    {"VENTIQ", DEVICE_SERIAL_ECG},   {"ZK2_ECG", DEVICE_ECG_DRIVER_B},
};
}  // namespace

// The simulator's key is kept out of kKeys because KindOfLine falls back to that kind anyway. For
// a kind with no key, Write leaves out the device line, so the first line becomes "HRV Code = 7FF"
// and reads back as the simulator.
const char* CDeviceTypeFile::KeyOf(int kind) {
    if (kind == DEVICE_SIMULATOR) return "SIMULATOR";
    for (const auto& k : kKeys)
        if (k.kind == kind) return k.key;
    return nullptr;
}

// Matches a key anywhere in the line, case-sensitively; the text before it is not checked.
int CDeviceTypeFile::KindOfLine(const std::string& line) {
    for (const auto& k : kKeys)
        if (line.find(k.key) != std::string::npos) return k.kind;
    return DEVICE_SIMULATOR;
}

CDeviceTypeFile::CDeviceTypeFile(int kind, bool rewrite) : m_kind(kind) {
    if (!rewrite) m_file = OpenForReading();
    // With rewrite set, m_file is still null here, so the same branch writes the file.
    if (!m_file) {
        if (!Write(kind)) {
            m_kind = DEVICE_SIMULATOR;
            return;
        }
        m_file = OpenForReading();
        if (!m_file) {
            m_kind = DEVICE_SIMULATOR;
            return;
        }
    }
    // The file overrides the argument: kind DEVICE_ECG_DRIVER_A without rewrite, on a file naming
    // K5400, yields DEVICE_SERIAL_PULSE.
    m_kind = KindOfLine(ReadFirstLine());
}

std::FILE* CDeviceTypeFile::OpenForReading() const {
    Result<std::FILE*> f = OpenRegularFile(m_fileName);
    if (!f) {
        // A missing file is made; anything else is logged and left alone.
        if (f.code() != ENOENT) (void)LogFailure("Device type file", f.status());
        return nullptr;
    }
    return *f;
}

CDeviceTypeFile::~CDeviceTypeFile() {
    if (m_file) std::fclose(m_file);
}

bool CDeviceTypeFile::Write(int kind) {
    // Never into a FIFO, a device or a folder of that name; never through a
    // link (the new file replaces it).
    std::error_code ec;
    const auto status = std::filesystem::status(m_fileName, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return false;
    std::string text;
    if (const char* key = KeyOf(kind)) text = std::string("Device type = ") + key + "\r\n";
    text += "HRV Code = 7FF";
    AtomicFile out(m_fileName);
    return out.Write(text.data(), text.size()) && out.Commit();
}

std::string CDeviceTypeFile::ReadFirstLine() {
    std::string line;
    int c;
    // c is an int so that a 0xFF byte is not taken for EOF.
    while (line.size() < kMaxLineBytes && (c = std::fgetc(m_file)) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}
