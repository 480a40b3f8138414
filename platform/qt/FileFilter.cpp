// FileFilter.cpp - filter string conversion.
#include "FileFilter.h"

#include "QtText.h"

#include <QRegularExpression>
#include <QStringList>

// Splits the filter at '|' and rebuilds it pair by pair; without a usable pair the result is
// empty.
QString ConvertFileFilter(const std::string& filter) {
    const QStringList parts = ToQString(filter).split('|');
    QStringList out;
    // "Text (*.a)|*.a||" splits into four parts, so i takes 0 and 2, and the second pair is the
    // empty end. An unpaired last part is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            const QString t = p.trimmed();
            if (!t.isEmpty()) patterns << (t == "*.*" ? QStringLiteral("*") : t);
        }
        if (description.isEmpty() && patterns.isEmpty()) break;  // the closing "||"
        if (patterns.isEmpty()) continue;
        description.remove(QRegularExpression("\\s*\\([^()]*\\)\\s*$"));
        if (description.isEmpty()) description = patterns.join(' ');
        out << QString("%1 (%2)").arg(description, patterns.join(' '));
    }
    return out.join(";;");
}
