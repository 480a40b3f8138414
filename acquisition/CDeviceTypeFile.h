// CDeviceTypeFile.h - "dev.ini", the record of the ECG-side device kind.
//
// Layout on disk (text lines with CR LF ends):
//   Device type = <key>\r\n      (missing for a kind without a key)
//   HRV Code = 7FF               (no line end)
// Keys: K5400 (0), ZK1_ECG (1), VENTIQ (2), PX40 (3), ZK2_ECG (4),
// SIMULATOR (5). Reading looks for PX40, K5400, ZK1_ECG, VENTIQ, ZK2_ECG in
// that order in the first line; a line with none of them reads as the
// simulator. No key contains another, except that a hand-edited line may hold
// several; the search order then decides.
#ifndef TAVIMO_ACQUISITION_CDEVICETYPEFILE_H
#define TAVIMO_ACQUISITION_CDEVICETYPEFILE_H

#include <cstdio>
#include <string>

/// Writes and reads back "dev.ini" in the working directory. The file stays
/// open for reading until the object is destroyed. Only a regular file is
/// read or written (a FIFO or device of that name gives the simulator), and
/// only its first kMaxLineBytes. UI thread only.
class CDeviceTypeFile {
public:
    /// Most bytes read of the first line.
    static constexpr size_t kMaxLineBytes = 4096;

    /// rewrite false: reads an existing file, creating it only when it cannot
    /// be opened; rewrite true: always writes the file for kind first. When
    /// the file cannot be created or read back the kind is DEVICE_SIMULATOR.
    CDeviceTypeFile(int kind, bool rewrite);
    virtual ~CDeviceTypeFile();
    CDeviceTypeFile(const CDeviceTypeFile&) = delete;
    CDeviceTypeFile& operator=(const CDeviceTypeFile&) = delete;

    /// The kind read from the file (a DeviceKind value).
    int GetDeviceType() const { return m_kind; }

    /// Key written for kind, or nullptr when the kind has none.
    static const char* KeyOf(int kind);
    /// Kind named by the first line of the file.
    static int KindOfLine(const std::string& line);

private:
    bool Write(int kind);
    /// The file when it is a regular file; nullptr otherwise.
    std::FILE* OpenForReading() const;
    std::string ReadFirstLine();

    std::string m_fileName = "dev.ini";
    int m_kind;
    std::FILE* m_file = nullptr;
};

#endif
