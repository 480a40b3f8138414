// CScreenTab.cpp - the screens' trace line and widget drop.
#include "CScreenTab.h"

#include "TraceLog.h"

#include <QWidget>

void CScreenTab::Trace(const char* method) const {
    AppTrace().Log(std::string(ClassName()) + "::" + method);
}

void DropWidget(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->deleteLater();
}
