// QtText.h - text between the program's std::string and Qt's QString.
//
// Program text is UTF-8; bytes that are not valid UTF-8 (older stored text in
// a single-byte code page) are taken as Latin-1 so that nothing is lost.
#ifndef TAVIMO_PLATFORM_QT_QTTEXT_H
#define TAVIMO_PLATFORM_QT_QTTEXT_H

#include <QString>
#include <QStringDecoder>

#include <string>

inline QString ToQString(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (utf8.hasError()) return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return s;
}

inline std::string ToStdString(const QString& text) { return text.toStdString(); }

#endif
