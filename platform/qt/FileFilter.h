// FileFilter.h - file dialog filters from the "Text (*.a)|*.a|All (*.*)|*.*||"
// form to Qt's "Text (*.a);;All (*)" form.
//
// The filter is a list of description|pattern pairs ended by an empty entry.
// Each pair becomes "description (patterns)": a "(...)" already at the end of
// the description is replaced by the pattern, ';' between patterns becomes a
// blank, and "*.*" (every file) becomes "*". Blanks around entries are
// dropped; a description without a pattern is skipped.
#ifndef TAVIMO_PLATFORM_QT_FILEFILTER_H
#define TAVIMO_PLATFORM_QT_FILEFILTER_H

#include <QString>

#include <string>

QString ConvertFileFilter(const std::string& filter);

#endif
