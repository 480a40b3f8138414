// ExportFileName.h - the names the exports write to, the replace question and
// the messages both exports share.
#ifndef TAVIMO_REPORTS_EXPORTFILENAME_H
#define TAVIMO_REPORTS_EXPORTFILENAME_H

#include <string>

/// The workbook file for a name as typed: ".xls" (any case) becomes ".xlsx",
/// a name without an extension gets ".xlsx".
std::string WorkbookFileName(const std::string& typed);

/// True when path may be written: no file is there, the file dialog has
/// already confirmed this very path, or the operator answers Yes to
/// "<path> already exists. Do you want to replace it?".
bool ConfirmReplace(const std::string& path, const std::string& confirmedPath);

/// "General Exception caught." with the caption "Catch-All".
void ShowCatchAll();
/// "Couldn't start Excel and get an application 0bject".
void ShowCannotCreateWorkbook();

#endif
