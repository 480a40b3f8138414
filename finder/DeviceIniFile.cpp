// DeviceIniFile.cpp - template reading and the set-up file writer.
#include "DeviceIniFile.h"

#include <cstdlib>

#include "FolderFile.h"
#include "RegularFile.h"

namespace {

/// Start of the first line that begins with key, or npos.
size_t FindKeyLine(const std::string& text, const std::string& key) {
    for (size_t pos = 0; pos < text.size();) {
        if (text.compare(pos, key.size(), key) == 0) return pos;
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return std::string::npos;
}

/// End of the line that starts at pos (before its CR or LF).
size_t LineEnd(const std::string& text, size_t pos) {
    size_t end = text.find_first_of("\r\n", pos);
    return end == std::string::npos ? text.size() : end;
}

/// The number after key on its line, or fallback when the key is missing.
int KeyValue(const std::string& text, const std::string& key, int fallback) {
    size_t pos = FindKeyLine(text, key);
    if (pos == std::string::npos) return fallback;
    std::string value = text.substr(pos + key.size(), LineEnd(text, pos) - pos - key.size());
    return std::atoi(value.c_str());
}

/// Replaces every line that begins with key by key + value.
std::string ReplaceKeyLines(const std::string& text, const std::string& key, int value) {
    std::string out;
    out.reserve(text.size() + 8);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = LineEnd(text, pos);
        if (text.compare(pos, key.size(), key) == 0)
            out += key + std::to_string(value);
        else
            out.append(text, pos, end - pos);
        size_t next = text.find('\n', end);
        next = next == std::string::npos ? text.size() : next + 1;
        out.append(text, end, next - end);  // the line end as it was
        pos = next;
    }
    return out;
}

}  // namespace

bool DeviceIniFile::ReadTemplate(int which) { return ReadTemplateFile(which == 1 ? "device.zk1" : "device.zk2"); }

bool DeviceIniFile::ReadTemplateFile(const std::string& path) {
    m_port = 1;
    m_interrupt = 4;
    m_text.clear();
    // A FIFO, a device or a huge file is no template: refused before any wait.
    Result<std::string> text = ReadRegularFile(path, kMaxTemplateBytes);
    if (!text) return false;
    m_text = std::move(*text);
    m_port = KeyValue(m_text, "com=", 1);
    m_interrupt = KeyValue(m_text, "irq=", 4);
    return true;
}

std::string DeviceIniFile::Edit(int port) const {
    std::string text = ReplaceKeyLines(m_text, "com=", port);
    if (port != kUsbPort) {
        const int interrupt = (port == 1 || port == 3 || port == 5 || port == 7) ? 4 : 3;
        text = ReplaceKeyLines(text, "irq=", interrupt);
    }
    return text;
}

Status DeviceIniFile::Write(int port, const std::string& path) const { return folderfile::Replace(path, Edit(port)); }
