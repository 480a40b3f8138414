// CScreenTab.cpp - the screens' trace line.
#include "CScreenTab.h"

#include "TraceLog.h"

void CScreenTab::Trace(const char* method) const {
    AppTrace().Log(std::string(ClassName()) + "::" + method);
}
