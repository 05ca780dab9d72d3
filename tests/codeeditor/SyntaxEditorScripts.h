#pragma once

#include "ZiziruduPageTexts.h"

#include <QString>

// Scripts as the editor sends them, written out for the tests to compare with.
namespace SyntaxEditorScripts {

// A script inside the base control's error-reporting wrapper.
inline QString wrapped(const QString& script) {
    QString text = ZiziruduPageTexts::ErrorWrapper();
    return text.replace(QStringLiteral("##JS##"), script);
}

// The selection of the character offsets from start to end.
inline QString selectRange(qint64 start, qint64 end) {
    return QStringLiteral("var rangeStart = window.editor.getSession().getDocument().indexToPosition(%1);"
                          "var rangeEnd = window.editor.getSession().getDocument().indexToPosition(%2);"
                          "window.editor.getSelection().setSelectionRange({start: {row: rangeStart.row,column: "
                          "rangeStart.column},end: {row: rangeEnd.row,column: rangeEnd.column}});")
        .arg(start)
        .arg(end);
}

} // namespace SyntaxEditorScripts
