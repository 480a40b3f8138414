// Status.cpp - the trace-log side of Status.
#include "Status.h"

#include "TraceLog.h"

Status LogFailure(const std::string& what, Status status) {
    if (!status.ok()) {
        std::string line = what;
        if (!status.detail().empty()) line += ": " + status.detail();
        AppTrace().Log(line);
    }
    return status;
}
