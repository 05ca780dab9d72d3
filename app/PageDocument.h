#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class ZiziruduEditor;
class ZiziruduSyntaxEditor;

// The page the window edits, held in three controls: the title field, the style-sheet editor and the body editor.
// Each part has a clean mark, the state it was last opened, saved or copied in (or started in); the page is
// modified while any part differs from its mark, so an edit undone is no change. The title and the style sheet
// are compared on the host (the style sheet as the editor last reported it); the body's mark is noted in the body
// editor's page, which compares, so a body of megabytes never crosses to the host for it.
class PageDocument : public QObject {
    Q_OBJECT

public:
    PageDocument(QLineEdit* title, ZiziruduSyntaxEditor* styleSheet, ZiziruduEditor* body, QObject* parent);

    // Modified as far as the host knows without asking a page: the body as its last change report left it, and the
    // style sheet as its editor last reported it (both come a moment after an edit).
    bool Modified() const;
    // The next change report of the body is the echo of the window's own replacement of it.
    bool ReplacementPending() const { return mEcho; }
    // Modified, asking the pages how things stand now, the body's code view included; a page that gives no answer
    // counts as changed. For the questions before closing, opening and clearing.
    bool Unsaved();

    // The window put a new body in (clearing): that body is a clean one, beside the one last opened, saved or copied.
    void BodyReplaced();
    // The page as the controls now hold it is the clean state: it was saved or copied whole, or given up at a logout.
    void MarkClean();
    // The body alone was saved or copied (the template switch was off): the body as it now stands is clean, and the
    // title and the style sheet, which are in no saved page, stay as they were, unsaved where they differ.
    void MarkBodyClean();
    // An opened page: its body was just replaced and is the clean one, and title and style sheet as they now stand
    // are clean too.
    void Opened();

    // The body editor's reports.
    void BodyChanged();
    void BodyReady();

private:
    bool titleDiffers() const;
    bool styleSheetDiffers() const;
    void markTitleAndStyleSheet();
    // The window put a new body in; the page notes it as clean, alone or beside the body noted before.
    void replacedBody(bool besideEarlier);
    // Notes the body the page now holds as the clean one, alone or beside the first one noted before; it is the body
    // the editor keeps on the host (just set or read) unless told otherwise.
    void noteBody(bool besideEarlier, bool keptByTheHost = true);

    QPointer<QLineEdit> mTitle;
    QPointer<ZiziruduSyntaxEditor> mStyleSheet;
    QPointer<ZiziruduEditor> mBody;
    QString mTitleMark;
    QString mStyleSheetMark;
    // The style-sheet editor's page process ended since the mark was taken.
    bool mStyleSheetStopped = false;
    // The body's state as last learnt: from the page's answer, or from a change report while the page held no mark.
    bool mBodyDiffers = false;
    // Set while the body editor's page holds the body's clean mark (until its page process ends).
    bool mBodyNoted = false;
    // The body the page is next ready with is the clean one, unless an edit comes first: the body it starts with,
    // one the window put in or saved while it was not ready, or the noted body it is opened again with.
    bool mNoteWhenReady = true;
    // The page has been ready once.
    bool mStarted = false;
    bool mEcho = false;
    // Numbers the page's answers, so that only the newest counts.
    quint64 mAsked = 0;
};
