#include "PageDocument.h"

#include "ZiziruduEditor.h"
#include "ZiziruduSyntaxEditor.h"

#include <QLineEdit>

#include <utility>

namespace {

// How long a question waits for the body editor's page to say whether the body is still the clean one.
constexpr int BodyCheckTimeoutMs = 5000;

} // namespace

PageDocument::PageDocument(QLineEdit* title, ZiziruduSyntaxEditor* styleSheet, ZiziruduEditor* body, QObject* parent)
    : QObject(parent), mTitle(title), mStyleSheet(styleSheet), mBody(body) {
    // The start state is clean: an empty title and the style sheet the window starts with.
    markTitleAndStyleSheet();
    // An editor whose page process ended opens again with what it last reported: edits made since are gone, and
    // what the page held cannot be told, so the part counts as changed until the page is saved; unless what the
    // body editor last reported is the body it noted as clean, which the page opened again then holds.
    connect(body, &ZiziruduDesktopControl::PageStopped, this, [this] {
        mBodyNoted = false;
        mNoteWhenReady = mBody && mBody->KeptBodyNoted();
        mBodyDiffers = !mNoteWhenReady;
        ++mAsked;
    });
    connect(styleSheet, &ZiziruduDesktopControl::PageStopped, this, [this] { mStyleSheetStopped = true; });
}

bool PageDocument::Modified() const {
    return mBodyDiffers || titleDiffers() || styleSheetDiffers();
}

bool PageDocument::Unsaved() {
    if (titleDiffers()) {
        return true;
    }
    // The style-sheet editor reports an edit a moment after it is made: its page tells the text as it is now.
    if (mStyleSheet && mStyleSheet->isReady()) {
        mStyleSheet->TextFromPage();
    }
    if (styleSheetDiffers()) {
        return true;
    }
    if (!mBody || !mBody->isReady() || !mBodyNoted) {
        // A page that is not there yet holds nothing typed; one that noted nothing goes by its reports.
        return mBodyDiffers;
    }
    // Edits still in the code view count as the body's; the page compares, so a large body stays where it is.
    mBody->TakeCodeView();
    ++mAsked;
    mBodyDiffers = !mBody->ReplacementKept(BodyCheckTimeoutMs).value_or(false);
    return mBodyDiffers;
}

void PageDocument::BodyReplaced() {
    // The body last opened, saved or copied still counts as clean beside the replacement: undoing a clear back to
    // it is no change.
    replacedBody(true);
}

void PageDocument::MarkClean() {
    markTitleAndStyleSheet();
    MarkBodyClean();
}

void PageDocument::MarkBodyClean() {
    mEcho = false;
    mBodyDiffers = false;
    if (mBody && mBody->isReady()) {
        noteBody(false);
    } else {
        mNoteWhenReady = true;
    }
}

void PageDocument::Opened() {
    markTitleAndStyleSheet();
    replacedBody(false);
}

void PageDocument::replacedBody(bool besideEarlier) {
    mEcho = true;
    if (mBody && mBody->isReady()) {
        // Scripts reach the page in order, so it notes the body as the replacement left it.
        noteBody(besideEarlier);
    } else {
        // A page not ready yet starts with this body.
        mNoteWhenReady = true;
    }
}

void PageDocument::BodyChanged() {
    const bool echo = mEcho;
    mEcho = false;
    if (!mBodyNoted || !mBody) {
        // Nothing to compare with: the window's own replacement is clean, anything else an edit.
        mBodyDiffers = !echo;
        mNoteWhenReady = mNoteWhenReady && echo;
        return;
    }
    // The library reports a replacement, sometimes more than once, and an undo as it reports an edit: the page
    // says whether the body is the clean one. Only the newest answer counts.
    const quint64 asked = ++mAsked;
    QPointer<PageDocument> self(this);
    mBody->AskReplacementKept([self, asked](std::optional<bool> kept) {
        if (self && self->mAsked == asked) {
            self->mBodyDiffers = !kept.value_or(false);
        }
    });
}

void PageDocument::BodyReady() {
    // The body the page starts with is the clean state when it is the one the window started it with or last
    // replaced, saved or noted, unless an edit came first; otherwise the page notes nothing, so its answers count
    // the body as changed.
    // The first body comes partly from the page itself (what the window inserts as it opens), so the body the host
    // keeps is not known to be it; later ones are set up from the host's.
    const bool first = !std::exchange(mStarted, true);
    if (std::exchange(mNoteWhenReady, false) && !mBodyDiffers) {
        noteBody(false, !first);
    }
}

void PageDocument::noteBody(bool besideEarlier, bool keptByTheHost) {
    ++mAsked;
    mBodyNoted = true;
    mBodyDiffers = false;
    mBody->NoteReplacement(besideEarlier, keptByTheHost);
}

bool PageDocument::titleDiffers() const {
    return mTitle && mTitle->text() != mTitleMark;
}

bool PageDocument::styleSheetDiffers() const {
    return mStyleSheetStopped || (mStyleSheet && mStyleSheet->KeptText() != mStyleSheetMark);
}

void PageDocument::markTitleAndStyleSheet() {
    mTitleMark = mTitle ? mTitle->text() : QString();
    mStyleSheetStopped = false;
    if (mStyleSheet) {
        // The text as it now stands: the page's own when it answers.
        if (mStyleSheet->isReady()) {
            mStyleSheet->TextFromPage();
        }
        mStyleSheetMark = mStyleSheet->KeptText();
    }
}
