// SearchLog.cpp - search log lines and "device.txt".
#include "SearchLog.h"

#include "FolderFile.h"
#include "LocaleDateText.h"

SearchLog::SearchLog(std::string path, DateText dateText) : m_path(std::move(path)), m_dateText(std::move(dateText)) {
    if (!m_dateText) m_dateText = [] { return LocaleDateText(OleDateTime::GetCurrentTime()); };
}

std::string SearchLog::Add(const std::string& text) {
    std::string line = text + ".{" + m_dateText() + "}";
    m_lines.push_back(line);
    m_text += line + "\r\n";
    (void)Save();  // a log that cannot be written is still shown
    return line;
}

void SearchLog::Clear() {
    m_lines.clear();
    m_text.clear();
}

bool SearchLog::Save() const {
    if (m_mayWrite && !m_mayWrite()) return false;
    return folderfile::Replace(m_path, m_text).ok();
}
