#pragma once

#include <QtGlobal>

// A selection of the rich text editor's page as the page counts it: the offset of the end where the selection
// began, and the distance to its other end (0 for a caret, negative for a selection made backwards).
struct ZiziruduEditorSelectionRange {
    ZiziruduEditorSelectionRange() = default;
    ZiziruduEditorSelectionRange(qint64 start, qint64 length) : Start(start), Length(length) {}

    qint64 Start = 0;
    qint64 Length = 0;

    friend bool operator==(const ZiziruduEditorSelectionRange&, const ZiziruduEditorSelectionRange&) = default;
};
