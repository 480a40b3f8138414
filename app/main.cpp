// main.cpp - Tavimo entry point.
#include <QApplication>
#include <QMessageBox>

// Shows one notice and returns 0 once it is closed, without calling exec().
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMessageBox::information(nullptr, "Tavimo", "The main window of Tavimo is not built yet.");
    return 0;
}
