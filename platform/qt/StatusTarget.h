// StatusTarget.h - where the operator interface sends the status line and
// its progress bar once the main window exists (the main window's status
// line implements it).
#ifndef TAVIMO_PLATFORM_QT_STATUSTARGET_H
#define TAVIMO_PLATFORM_QT_STATUSTARGET_H

#include <string>

class StatusTarget {
public:
    virtual ~StatusTarget() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void CreateProgress(int n) = 0;
    virtual void StepProgress() = 0;
    virtual void DestroyProgress() = 0;
};

#endif
