#pragma once

#include "ZiziruduEditorFormat.h"
#include "ZiziruduEditorLink.h"
#include "ZiziruduEditorSelectionRange.h"

#include <QString>

#include <memory>
#include <optional>

// The rich text editor's selection and clipboard companion; it owns the formatting companion. The editor creates
// it and sets both back-links.
//
// It keeps no selection of its own: every operation is a script on the linked editor's page, run at once whether
// or not the page is ready, or a clipboard access. While unlinked it sends nothing: queries answer no range or
// the empty text, Copy and Cut fail, everything else does nothing.
class ZiziruduEditorSelection : public ZiziruduEditorLink {
public:
    ZiziruduEditorSelection();
    virtual ~ZiziruduEditorSelection();
    ZiziruduEditorSelection(const ZiziruduEditorSelection&) = delete;
    ZiziruduEditorSelection& operator=(const ZiziruduEditorSelection&) = delete;

    // The formatter, the same object for the companion's life.
    ZiziruduEditorFormat* Format() const { return mFormat.get(); }
    // Accepted and ignored: the formatter stays.
    void setFormat(ZiziruduEditorFormat*) {}

    // The selected text; "" when unlinked or when the page gives no answer.
    QString Text() const;
    // Replaces the selection with the text, as text.
    void setText(const QString& text);

    // The selection as the page counts it; (0, 0) for an answer that cannot be read, nothing when unlinked.
    virtual std::optional<ZiziruduEditorSelectionRange> Get();
    // Selects the stretch of the editing area's text from Start to Start + Length (each at least 0); a selection
    // made backwards keeps its direction. Nothing for no range.
    virtual void Set(const std::optional<ZiziruduEditorSelectionRange>& range);

    // The selection to the clipboard as HTML and as text; an empty selection leaves the clipboard as it was.
    // The page is not changed. Throws ZiziruduNilObjectError when unlinked.
    virtual void Copy();
    // Copy, then Delete; a failed Copy deletes nothing.
    virtual void Cut();
    virtual void Delete();
    // The clipboard at the caret: its HTML cleaned of what could run or embed, else its text as text.
    virtual void Paste();
    virtual void SelectAll();
    virtual void DeselectAll();

    // The body of HTML that another program put on the clipboard, with its divs' attributes moved to spans
    // inside them and font elements turned into spans. Public for its tests; not part of the interface.
    static QString ParseClipboardHTML(const QString& html);

private:
    std::unique_ptr<ZiziruduEditorFormat> mFormat;
};
