// DeviceIniFile.h - the ECG units' set-up file "device.ini" and its templates.
//
// A template ("device.zk1" for the serial unit, "device.zk2" for the USB
// unit) is a text with CR LF line ends holding a line "com=<port>" and a line
// "irq=<interrupt>"; its other lines are copied unchanged. "device.ini" is the
// template with the "com=" line (and, except for the USB port 10, the "irq="
// line) replaced. Keys count only at the start of a line. A template is read
// only from a regular file of at most kMaxTemplateBytes. The set-up file is
// written byte for byte (no line-end translation) and atomically, never
// through a link (FolderFile): a reader sees the old file or the whole new one.
#ifndef TAVIMO_FINDER_DEVICEINIFILE_H
#define TAVIMO_FINDER_DEVICEINIFILE_H

#include <cstdint>
#include <string>

#include "Status.h"

class DeviceIniFile {
public:
    /// Port number of the USB unit.
    static constexpr int kUsbPort = 10;
    /// Largest template read (a set-up file is a few lines).
    static constexpr uint64_t kMaxTemplateBytes = 64 * 1024;

    /// Reads the template: which 1 is "device.zk1", else "device.zk2". False
    /// when it cannot be read or is no regular file of at most
    /// kMaxTemplateBytes (port 1, interrupt 4 then); a missing key also gives
    /// port 1 and interrupt 4.
    bool ReadTemplate(int which);
    /// Reads the template at path (same rules).
    bool ReadTemplateFile(const std::string& path);
    /// The template with the port (and interrupt) lines replaced for port:
    /// port 10 replaces only the "com=" line; any other port also the "irq="
    /// line, with interrupt 4 for ports 1, 3, 5 and 7, else 3.
    std::string Edit(int port) const;
    /// Writes Edit(port) to path (atomically, exactly its bytes).
    Status Write(int port, const std::string& path = "device.ini") const;
    /// Forgets the template text.
    void Free() { m_text.clear(); }

    int port() const { return m_port; }
    int interrupt() const { return m_interrupt; }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    int m_port = 1;
    int m_interrupt = 4;
};

#endif
