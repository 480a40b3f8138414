// TraceLog.cpp - "Debug.log" writer.
#include "TraceLog.h"

#include "OleDateTime.h"

// Writes messages to one log file and flushes after each, so earlier lines survive a crash of the
// process. m_firstWrite stays true until an open succeeds, so the truncation and the date line
// happen once.
void TraceLog::Log(const std::string& message, bool closeAfterWrite) {
    const std::string line = message + "\n";
    if (m_firstWrite) {
        m_file = std::fopen(m_path.c_str(), "wb");
        if (!m_file) return;  // retried by the next message
        const std::string date = OleDateTime::GetCurrentTime().Format("%d/%m/%Y %H:%M:%S\n");
        std::fwrite(date.data(), 1, date.size(), m_file);
        std::fwrite(line.data(), 1, line.size(), m_file);
        std::fflush(m_file);
        if (closeAfterWrite) Close();
        m_firstWrite = false;
        return;
    }
    // Append mode keeps what was written before the last close.
    if (closeAfterWrite && !m_file) m_file = std::fopen(m_path.c_str(), "ab");
    if (m_file) {
        std::fwrite(line.data(), 1, line.size(), m_file);
        std::fflush(m_file);
    }
    if (closeAfterWrite) Close();
}

void TraceLog::Close() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

TraceLog& AppTrace() {
    static TraceLog log;
    return log;
}
