// CAboutDlg.cpp - the About box.
#include "CAboutDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <sys/stat.h>
#include <ctime>

// Turns a file's modification time into a text and lays out a dialog that shows it in a read-only
// field. The constructor asks for the text once, so the date shown is the one found when the
// dialog was built.
std::string CAboutDlg::ReleaseText(const std::string& path)
{
    struct stat st{};
    // Directories and other non-regular files count as missing.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    std::tm local{};
    const time_t t = st.st_mtime;
    if (localtime_r(&t, &local) == nullptr) return "";
    char text[64];
    std::strftime(text, sizeof text, "Release Date: %m.%d.%Y %H:%M", &local);
    return text;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About Input Device Finder");
    // Layout and widgets get the dialog as parent, so Qt deletes them with it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Input Device Finder", this));
    layout->addWidget(new QLabel("Version 2.0", this));
    auto* release = new QLineEdit(QString::fromStdString(ReleaseText()), this);
    release->setObjectName("ctl1017");
    release->setReadOnly(true);
    layout->addWidget(release);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
