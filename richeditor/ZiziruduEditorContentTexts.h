#pragma once

#include <QString>

// The page side of large bodies in the rich text editor, and the scripts and queries the host sends for it: the part
// of the page's protocol that keeps a body of megabytes from holding the user up (see ZiziruduEditorTexts.h for the
// rest).
namespace ZiziruduEditorTexts {

// Added to the framework script once the library's editor exists, in this order; together they make the page object
// "editorContent".
// Defines it, with what a part of the body shows a reader (an empty line, a caret at a line's edge, a range holding
// all the body shows) and the editing area.
QString ShownContentScript();

// Adds the editor's marks of the moment (the caret's placeholders, the selected link or rule, the library's records
// on pictures and wrappers): left out of what the host reads and the code view shows, and marked again when an undo
// step or new options bring the body back.
QString EditorMarksScript();

// Adds the body's road:
//  - The library serialises the whole editing area, and parses the result once more, for every undo step and again
//    for every change report; the text is kept while the area does not change, and its walks over the parsed copy
//    take linear time.
//  - A body read, and written, in pieces of a bounded length.
//  - The body that the host's last replacement left, to tell that replacement's change report from an edit.
//  - Selection reports made once the page has dealt with the input in hand.
QString ContentRoadScript();

// Installs the inserts at the caret: an insert of many lines or paragraphs (a paste) placed at once, where the library
// would move the document selection, and lay the page out again, for every node; a node placed where it goes,
// leaving no empty line; a caret on a line read where it stands.
QString CaretInsertsScript();

// Added after it: what is copied, cut or dragged from the body is the body's own HTML of the selection (cells
// selected across a table as a table of those cells), without the marks and the engine's computed style.
QString BodyCopyScript();

// Added after it: one undo step is one change the user sees, also in each history the library makes again.
QString UndoStepsScript();

// Added after it: typing below a last table or code block lands in a new line, Enter leaving a list or a code block
// gives a paragraph, a drop deletes nothing a caret stands in, and the table's selection of cells never leaves the
// editing area disabled.
QString TypingScript();

// Answers [0, length, text] when the body is not longer than pieceLength, else [id, length] for the pieces.
QString ReadBeginQuery(qsizetype pieceLength);
// Answers the body's text from "from", at most length characters (one fewer where the piece would end between
// the two halves of a surrogate pair); null when the read is gone.
QString ReadPieceQuery(qint64 id, qsizetype from, qsizetype length);
QString ReadEndScript(qint64 id);

// A body of many pieces: each piece is escaped for a single-quoted literal; the last script hands the joined pieces
// to the library's setContents.
QString WritePieceScript(qint64 id, const QString& escapedPiece);
QString SetContentsFromPiecesScript(qint64 id);

// Notes the body as it is now as the one a replacement left, alone or beside the one noted before it (the first of
// the earlier marks); the query answers whether the body is still a noted one.
QString NoteReplacementScript(bool besideEarlier);
QString ReplacementKeptQuery();

} // namespace ZiziruduEditorTexts
