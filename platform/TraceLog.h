// TraceLog.h - the trace writer of "Debug.log" in the working directory.
//
// The first message of a run truncates the file and is preceded by the date
// line "%d/%m/%Y %H:%M:%S\n"; each message gets "\n". When the file cannot be
// created, the message is dropped and the next one tries again. No levels.
// UI thread only (the reader threads never trace).
#ifndef TAVIMO_PLATFORM_TRACELOG_H
#define TAVIMO_PLATFORM_TRACELOG_H

#include <cstdio>
#include <string>

class TraceLog {
public:
    explicit TraceLog(std::string path = "Debug.log") : m_path(std::move(path)) {}
    ~TraceLog() { Close(); }
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    /// Writes one line; with closeAfterWrite the file is closed afterwards and
    /// reopened for appending by the next such call.
    void Log(const std::string& message, bool closeAfterWrite = false);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

private:
    std::string m_path;
    std::FILE* m_file = nullptr;
    bool m_firstWrite = true;
};

/// The process's trace log ("Debug.log"), used by the engine and the screens.
TraceLog& AppTrace();

#endif
