#include "PageText.h"

#include <QStringList>
#include <QStringMatcher>

namespace PageText {

QString EOL() {
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

QString Assemble(const QString& title, const QString& styleSheet, const QString& body) {
    const QStringList lines = {QStringLiteral("<!DOCTYPE html>"),
                               QStringLiteral("<html lang=\"en\">"),
                               QStringLiteral("<head>"),
                               QStringLiteral("<meta charset=\"utf-8\">"),
                               QStringLiteral("<title>") + title + QStringLiteral("</title>"),
                               QStringLiteral("<style type=\"text/css\">"),
                               styleSheet,
                               QStringLiteral("</style>"),
                               QStringLiteral("</head>"),
                               QStringLiteral("<body>"),
                               body,
                               QStringLiteral("</body>"),
                               QStringLiteral("</html>")};
    const QString eol = EOL();
    QString page;
    for (const QString& line : lines) {
        page += line + eol;
    }
    return page;
}

QString Trim(const QString& text) {
    auto isSpace = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
               c == QLatin1Char('\v') || c == QLatin1Char('\f');
    };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpace(text.at(start))) {
        ++start;
    }
    while (end > start && isSpace(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

namespace {

// The text from start up to end; empty when the end marker comes before the start.
QString piece(const QString& text, qsizetype start, qsizetype end) {
    if (start < 0 || end <= start || start > text.size()) {
        return QString();
    }
    return Trim(text.mid(start, end - start));
}

} // namespace

Parts Divide(const QString& text) {
    // Boyer-Moore matching: a plain case-insensitive search is slow over pages of megabytes.
    auto find = [&text](const char* marker) {
        return QStringMatcher(QString::fromLatin1(marker), Qt::CaseInsensitive).indexIn(text);
    };
    const qsizetype titleStart = find("<title>");
    const qsizetype titleEnd = find("</title>");
    const qsizetype styleStart = find("<style");
    const qsizetype styleEnd = find("</style>");
    const qsizetype bodyStart = find("<body>");
    const qsizetype bodyEnd = find("</body>");

    Parts parts;
    if (styleStart >= 0 && styleEnd >= 0) {
        const qsizetype tagEnd = text.indexOf(QLatin1Char('>'), styleStart);
        parts.styleSheet = tagEnd >= 0 ? piece(text, tagEnd + 1, styleEnd) : QString();
    }
    if (titleStart >= 0 && titleEnd >= 0) {
        parts.title = piece(text, titleStart + 7, titleEnd);
    }
    if (bodyStart >= 0 && bodyEnd >= 0) {
        parts.body = piece(text, bodyStart + 6, bodyEnd);
    } else {
        parts.body = text;
    }
    return parts;
}

} // namespace PageText
