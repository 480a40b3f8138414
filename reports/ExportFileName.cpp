// ExportFileName.cpp - export file names and questions.
#include "ExportFileName.h"

#include "OperatorInterface.h"

#include <strings.h>
#include <sys/stat.h>

// Settles where an export is written: WorkbookFileName completes the typed name, and
// ConfirmReplace asks before an existing file is replaced. A dot counts as an extension only
// inside the last path component, so "/a.b/report" becomes "/a.b/report.xlsx".
std::string WorkbookFileName(const std::string& typed) {
    const size_t slash = typed.find_last_of('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = typed.find_last_of('.');
    if (dot == std::string::npos || dot <= base) return typed + ".xlsx";  // none, or a hidden file's dot
    // A trailing dot is reused: "report." becomes "report.xlsx".
    if (dot + 1 == typed.size()) return typed + "xlsx";
    if (strcasecmp(typed.c_str() + dot, ".xls") == 0) return typed.substr(0, dot) + ".xlsx";
    return typed;
}

bool ConfirmReplace(const std::string& path, const std::string& confirmedPath) {
    struct stat st {};
    // lstat looks at a symbolic link itself, so a link whose target is gone still counts as
    // existing and is asked about.
    if (lstat(path.c_str(), &st) != 0) return true;
    if (path == confirmedPath) return true;
    return Operator().MessageBox(path + " already exists.\nDo you want to replace it?", MsgButtons::YesNo,
                                 MsgIcon::Warning) == MsgResult::Yes;
}

void ShowCatchAll() { (void)Operator().CaptionedMessageBox("Catch-All", "General Exception caught."); }

void ShowCannotCreateWorkbook() { (void)Operator().MessageBox("Couldn't start Excel and get an application 0bject"); }
