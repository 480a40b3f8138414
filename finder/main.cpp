// main.cpp - Lurvik, the device finder.
#include <QApplication>

#include "CFinderApp.h"
#include "NumericLocale.h"
#include "QtOperator.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    UseCNumbers();
    QtOperator op;
    op.SetCaption("Lurvik");
    SetOperator(&op);
    std::vector<std::string> args;
    const QStringList list = QApplication::arguments();
    for (int i = 1; i < list.size(); ++i) args.push_back(list[i].toStdString());
    CFinderApp finder;
    const int code = finder.InitInstance(args);
    SetOperator(nullptr);
    return code;
}
