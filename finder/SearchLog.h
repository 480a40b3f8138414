// SearchLog.h - the finder's search log, kept in memory and in "device.txt".
//
// Each line is the event text, ".{", the local date and time as the user's
// locale writes it, and "}". The file holds every line so far, each ended by
// CR LF, and is written anew in full after every line, never through a link
// (FolderFile), and only while the write guard allows it; a failed write is
// ignored (the log in memory goes on).
#ifndef TAVIMO_FINDER_SEARCHLOG_H
#define TAVIMO_FINDER_SEARCHLOG_H

#include <functional>
#include <string>
#include <vector>

class SearchLog {
public:
    using DateText = std::function<std::string()>;

    /// dateText: the current date and time as text (the locale's by default).
    explicit SearchLog(std::string path = "device.txt", DateText dateText = nullptr);

    /// Appends one line and rewrites the file; returns the line (without CR LF).
    std::string Add(const std::string& text);
    void Clear();
    /// Asked before every write of the file; false: the file is not written.
    void SetWriteGuard(std::function<bool()> mayWrite) { m_mayWrite = std::move(mayWrite); }
    /// Writes the whole log to the file; false when that failed.
    bool Save() const;

    /// All lines so far, each followed by CR LF.
    const std::string& text() const { return m_text; }
    const std::vector<std::string>& lines() const { return m_lines; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    DateText m_dateText;
    std::function<bool()> m_mayWrite;
    std::string m_text;
    std::vector<std::string> m_lines;
};

#endif
