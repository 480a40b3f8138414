// FinderSearchSink.h - what the finder's search tells whoever shows it: the
// log lines, the status text and the progress steps, as they happen.
#ifndef TAVIMO_FINDER_FINDERSEARCHSINK_H
#define TAVIMO_FINDER_FINDERSEARCHSINK_H

#include <string>

class FinderSearchSink {
public:
    virtual ~FinderSearchSink() = default;

    /// One line of the search log.
    virtual void LogLine(const std::string& text) = 0;
    /// The status line ("Please wait while ... is searching for: ...").
    virtual void ShowStatus(const std::string& text) = 0;
    /// One step of the progress bar.
    virtual void StepProgress() = 0;
};

#endif
