// CAboutDlg.cpp - the About box.
#include "CAboutDlg.h"

#include <sys/stat.h>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <ctime>
#include <filesystem>

// Shows the About box with the program's release date. ProgramFile finds the dated file beside the
// running executable, ReleaseText turns its last-write time into text, and the constructor puts
// that text in a read-only field.
std::string CAboutDlg::ReleaseText(const std::string& path) {
    struct stat st {};
    // A folder or device of that name counts as no file, just as a failed stat does.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    std::tm local{};
    const time_t t = st.st_mtime;
    if (localtime_r(&t, &local) == nullptr) return "";
    char text[64];
    std::strftime(text, sizeof text, "Release Date: %m.%d.%Y %H:%M", &local);
    return text;
}

std::string CAboutDlg::ProgramFile() {
    // The link points at the running executable, so the result does not depend on the working
    // folder; the error-code overload keeps a failed read from throwing.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path() / "Lurvik").string();
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About Input Device Finder");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Input Device Finder", this));
    layout->addWidget(new QLabel("Version 2.0", this));
    layout->addWidget(new QLabel("Made by the Tavimo project", this));
    auto* release = new QLineEdit(QString::fromStdString(ReleaseText()), this);
    release->setObjectName("ctl1017");
    release->setReadOnly(true);
    // Wide enough for the whole date, shown from its start.
    release->setMinimumWidth(release->fontMetrics().horizontalAdvance(release->text()) + 16);
    release->setCursorPosition(0);
    layout->addWidget(release);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
