/*
 * Builds the scripts and queries the host sends for large bodies. Seven functions return a page
 * file, read through ZiziruduPageTexts::ResourceText from a fixed ':/richeditor/page/' path. The
 * rest each write one call on the page object editorContent, with only numbers or a fixed word
 * filled in. A read goes begin, piece, end under one id; a write goes put for each piece, then
 * take inside setContents under that same id.
 */
#include "ZiziruduEditorContentTexts.h"

#include "ZiziruduPageTexts.h"

namespace ZiziruduEditorTexts {

QString ShownContentScript() {
    return ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/shownContent.js"));
}

QString EditorMarksScript() {
    return ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/editorMarks.js"));
}

QString ContentRoadScript() {
    return ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/contentRoad.js"));
}

QString CaretInsertsScript() {
    return ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/caretInserts.js"));
}

QString BodyCopyScript() {
    return ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/bodyCopy.js"));
}

QString UndoStepsScript() {
    return ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/undoSteps.js"));
}

QString TypingScript() {
    return ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/typing.js"));
}

QString ReadBeginQuery(qsizetype pieceLength) {
    return QStringLiteral("editorContent.begin(%1);").arg(pieceLength);
}

// Each arg fills the lowest remaining placeholder in turn, so ReadPieceQuery(3, 4096, 2048) gives
// "editorContent.piece(3, 4096, 2048);".
QString ReadPieceQuery(qint64 id, qsizetype from, qsizetype length) {
    return QStringLiteral("editorContent.piece(%1, %2, %3);").arg(id).arg(from).arg(length);
}

QString ReadEndScript(qint64 id) {
    return QStringLiteral("editorContent.end(%1);").arg(id);
}

// The piece is joined on rather than passed to arg, so any "%1"-like text inside it is never
// replaced; it goes between single quotes as given, so it must already be escaped.
QString WritePieceScript(qint64 id, const QString& escapedPiece) {
    return QStringLiteral("editorContent.put(%1, '").arg(id) + escapedPiece + QStringLiteral("');");
}

QString SetContentsFromPiecesScript(qint64 id) {
    return QStringLiteral("editor.setContents(editorContent.take(%1));").arg(id);
}

// The flag becomes one of two fixed texts, writing the literal true or false.
QString NoteReplacementScript(bool besideEarlier) {
    return besideEarlier ? QStringLiteral("editorContent.noteReplacement(true);")
                         : QStringLiteral("editorContent.noteReplacement(false);");
}

QString ReplacementKeptQuery() {
    return QStringLiteral("editorContent.replacementKept();");
}

} // namespace ZiziruduEditorTexts
