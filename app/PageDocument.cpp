#include "PageDocument.h"

#include "ZiziruduEditor.h"
#include "ZiziruduSyntaxEditor.h"

#include <QLineEdit>

namespace {

// How long a question waits for the body editor's page to say whether the body is still the clean one.
constexpr int BodyCheckTimeoutMs = 5000;

} // namespace

PageDocument::PageDocument(QLineEdit* title, ZiziruduSyntaxEditor* styleSheet, ZiziruduEditor* body, QObject* parent)
    : QObject(parent), mTitle(title), mStyleSheet(styleSheet), mBody(body) {
    // The start state is clean: an empty title and the style sheet the window starts with.
    markTitleAndStyleSheet();
    // An editor whose page process ended opens again with what it last reported: edits made since are gone, and
    // what the page held cannot be told, so the part counts as changed until the page is saved.
    connect(body, &ZiziruduDesktopControl::PageStopped, this, [this] {
        mBodyNoted = false;
        mBodyDiffers = true;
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
    mEcho = true;
    if (mBody && mBody->isReady()) {
        // Scripts reach the page in order, so it notes the body as the replacement left it.
        noteBody();
    }
}

void PageDocument::MarkClean() {
    markTitleAndStyleSheet();
    mEcho = false;
    mBodyDiffers = false;
    if (mBody && mBody->isReady()) {
        noteBody();
    }
}

void PageDocument::Opened() {
    markTitleAndStyleSheet();
    BodyReplaced();
}

void PageDocument::BodyChanged() {
    const bool echo = mEcho;
    mEcho = false;
    if (!mBodyNoted || !mBody) {
        // Nothing to compare with: the window's own replacement is clean, anything else an edit.
        mBodyDiffers = !echo;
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
    // The body the page starts with is the clean state, unless an edit came first; a page loaded again after its
    // renderer ended has noted nothing, so its answers count it as changed.
    if (mStarted) {
        return;
    }
    mStarted = true;
    if (!mBodyDiffers) {
        noteBody();
    }
}

void PageDocument::noteBody() {
    ++mAsked;
    mBodyNoted = true;
    mBodyDiffers = false;
    mBody->NoteReplacement();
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
