// The body's roads between the host and the page: one read, one write, each in pieces when the body is large, and
// the host's copy of the body kept recent, so that a page whose renderer ends is opened again with it.
#include "ZiziruduEditor.h"

#include "ZiziruduEditorContentTexts.h"
#include "ZiziruduEditorEntry.h"
#include "ZiziruduEditorTexts.h"

#include <QScopeGuard>
#include <QTimer>

#include <utility>

namespace Texts = ZiziruduEditorTexts;

namespace {

// How long the page must have been quiet after a change report before the host reads the body, and how long after
// the first change report the read comes at the latest while the user goes on typing.
constexpr int QuietReadAfterMs = 1000;
constexpr qint64 QuietReadLatestMs = 2000;

} // namespace

// One read of the body as a series of questions to the page, whatever carries them and waits for the answers: the
// body in one answer, or when it is large in pieces of a bounded length.
class ZiziruduEditorBodyRead {
public:
    enum class Step { Ask, Done, Failed };

    ZiziruduEditorBodyRead(bool inPieces, qsizetype pieceLength)
        : mPieceLength(pieceLength), mState(inPieces ? State::Begin : State::Whole) {}

    QString question() const {
        switch (mState) {
        case State::Whole:
            return Texts::GetContentsQuery();
        case State::Begin:
            return Texts::ReadBeginQuery(mPieceLength);
        default:
            return Texts::ReadPieceQuery(mId, mText.size(), mPieceLength);
        }
    }

    // Takes the answer to the question: whether there is another one to ask.
    Step take(const std::optional<QVariant>& answer) {
        mLast = step(answer);
        return mLast;
    }
    bool succeeded() const { return mLast == Step::Done; }

    const QString& text() const { return mText; }
    // The page keeps a body read in pieces until the read ends.
    std::optional<QString> endScript() const {
        return mState == State::Pieces ? std::optional<QString>(Texts::ReadEndScript(mId)) : std::nullopt;
    }

private:
    enum class State { Whole, Begin, Pieces };

    Step step(const std::optional<QVariant>& answer) {
        if (!answer) {
            return Step::Failed;
        }
        switch (mState) {
        case State::Whole:
            mText = ZiziruduDesktopControl::TextOf(*answer);
            return Step::Done;
        case State::Begin: {
            const QVariantList head = answer->toList();
            if (head.size() < 2) {
                return Step::Failed;
            }
            if (head.size() > 2) {
                // The page found the body short after all.
                mText = head.at(2).toString();
                return Step::Done;
            }
            mId = head.at(0).toLongLong();
            mLength = head.at(1).toLongLong();
            mText.reserve(mLength);
            mState = State::Pieces;
            return mText.size() < mLength ? Step::Ask : Step::Done;
        }
        case State::Pieces: {
            const QString piece = answer->toString();
            if (piece.isEmpty()) {
                return Step::Failed;
            }
            mText += piece;
            return mText.size() < mLength ? Step::Ask : Step::Done;
        }
        }
        return Step::Failed;
    }

    qsizetype mPieceLength;
    Step mLast = Step::Ask;
    State mState;
    qint64 mId = 0;
    qsizetype mLength = 0;
    QString mText;
};

QString ZiziruduEditor::HTML() {
    return HTMLFromPage().value_or(QString());
}

std::optional<QString> ZiziruduEditor::HTMLFromPage() {
    return readBody(WaitInput::Queue);
}

std::optional<QString> ZiziruduEditor::ReadHTML() {
    return readBody(WaitInput::SetAside);
}

std::optional<QString> ZiziruduEditor::readBody(WaitInput input) {
    if (!isReady()) {
        return mHTML;
    }
    // The body last known tells whether to ask for pieces: a body that grew large since is read whole once.
    ZiziruduEditorBodyRead read(IsLargeText(mHTML.size()), mPieceLength);
    const quint64 version = mBodyVersion;
    const quint64 run = PageRun();
    for (;;) {
        // Every question waits by the control's one wait, which stops at once when the renderer ends.
        const std::optional<QVariant> answer = input == WaitInput::Queue
                                                   ? ExecuteJavaScriptSync(read.question())
                                                   : AskPage(read.question(), input, syncTimeout()).value;
        if (read.take(answer) != ZiziruduEditorBodyRead::Step::Ask) {
            break;
        }
    }
    return finishRead(read, version, run);
}

void ZiziruduEditor::readBodyLater() {
    if (!isReady() || mQuietReadRun == PageRun()) {
        return;
    }
    const quint64 run = PageRun();
    mQuietReadRun = run;
    const auto read = [this, run] {
        askBodyLater(std::make_shared<ZiziruduEditorBodyRead>(IsLargeText(mHTML.size()), mPieceLength), mBodyVersion,
                     run);
    };
    if (!std::exchange(mCodeViewChanged, false)) {
        read();
        return;
    }
    // What was typed in the code view goes into the body first, as leaving the code view takes it (through the
    // clean-up), and the code view stays open; the read then keeps it. A page that left its code view meanwhile
    // answers nothing, and its body is read as it is.
    AskPageLater(Texts::TakeCodeViewQuery(), [this, run, read](std::optional<QVariant> answer) {
        if (PageRun() != run) {
            return;
        }
        putTakenCodeView(answer);
        read();
    });
}

void ZiziruduEditor::askBodyLater(const std::shared_ptr<ZiziruduEditorBodyRead>& read, quint64 version, quint64 run) {
    AskPageLater(read->question(), [this, read, version, run](std::optional<QVariant> answer) {
        if (PageRun() != run) {
            // Its page is gone; the page opened again has the body the host kept.
            return;
        }
        if (read->take(answer) == ZiziruduEditorBodyRead::Step::Ask) {
            askBodyLater(read, version, run);
            return;
        }
        mQuietReadRun.reset();
        finishRead(*read, version, run);
    });
}

std::optional<QString> ZiziruduEditor::finishRead(const ZiziruduEditorBodyRead& read, quint64 version, quint64 run) {
    const bool samePage = PageRun() == run && HasLivePage();
    if (const std::optional<QString> end = read.endScript(); end && samePage) {
        ExecuteJavaScript(*end);
    }
    if (!read.succeeded()) {
        return std::nullopt;
    }
    // The last known body, unless a body set since has taken its place or one is on its way to the page, which
    // until its last script still shows the body before.
    if (samePage && version == mBodyVersion && !mWritingBody) {
        if (read.text() != mHTML) {
            mKeptBodyNoted = false;
        }
        mHTML = read.text();
    }
    return read.text();
}

void ZiziruduEditor::setHTML(const QString& html) {
    mHTML = html;
    mKeptBodyNoted = false;
    ++mBodyVersion;
    if (isReady() && IsLargeText(html.size())) {
        // One piece is quick to carry, while one script with a body of megabytes would hold the user-interface
        // thread for a noticeable time.
        mWritingBody = true;
        // A read that the page answered before the last script brings the body before, also when its answer comes
        // after the write.
        const auto written = qScopeGuard([this] {
            mWritingBody = false;
            ++mBodyVersion;
        });
        sendInPieces(html);
        return;
    }
    // Before the page set-up, that set-up takes the cached content; after it, the queue brings this one once the
    // page is ready.
    if (isReady() || mFrameworkBuilt) {
        ExecuteJS(Texts::SetContentsScript(EscapeString(ZiziruduEditorEntry::Clean(html))));
    }
}

void ZiziruduEditor::sendInPieces(const QString& html) {
    // Preparing a body of megabytes takes longer than a key should wait: it is prepared on a thread of its own.
    QStringList pieces;
    const qsizetype pieceLength = mPieceLength;
    WaitOffThread(this, [&html, &pieces, pieceLength] {
        const QString text = ZiziruduEditorEntry::Clean(html);
        for (qsizetype from = 0; from < text.size();) {
            qsizetype length = std::min(pieceLength, text.size() - from);
            if (from + length < text.size() && text.at(from + length - 1).isHighSurrogate()) {
                --length;
            }
            pieces.append(EscapeString(text.mid(from, length)));
            from += length;
        }
    });
    // Every piece waits until the page has it, so that a page whose renderer ends meanwhile gets no more: the page
    // opened again starts with the whole body the host keeps, and no last script there makes it the pieces that
    // page never had.
    const quint64 run = PageRun();
    const auto pageGone = [this, run](WaitEnd end) {
        return PageRun() != run || !isReady() || end == WaitEnd::PageEnded || end == WaitEnd::Quitting;
    };
    if (pageGone(WaitEnd::Answered)) {
        return;
    }
    const qint64 id = ++mPieceWrites;
    LoaderShow();
    bool waitForPage = true;
    for (const QString& piece : std::as_const(pieces)) {
        const QString script = Texts::WritePieceScript(id, piece);
        if (!waitForPage) {
            // No event is handled from here to the last script, so no page can end and open again in between.
            ExecuteJavaScript(script);
            continue;
        }
        const WaitEnd end = AskPage(script, WaitInput::SetAside, syncTimeout()).end;
        if (pageGone(end)) {
            return;
        }
        // A page too busy to answer within the bound still takes the pieces in order: the rest go without a wait for
        // each, which would hold the user up that long again.
        waitForPage = end == WaitEnd::Answered;
    }
    ExecuteJS(Texts::SetContentsFromPiecesScript(id));
    LoaderHide();
}

void ZiziruduEditor::noteChange() {
    if (!mUnreadSince.isValid()) {
        mUnreadSince.start();
    }
    const qint64 latest = QuietReadLatestMs - mUnreadSince.elapsed();
    mQuietRead->start(int(std::clamp<qint64>(latest, 0, QuietReadAfterMs)));
}

void ZiziruduEditor::quietReadDue() {
    if (mQuietReadRun == PageRun()) {
        // The read under way began before the latest changes: the next one follows it.
        mQuietRead->start(QuietReadAfterMs);
        return;
    }
    mUnreadSince.invalidate();
    readBodyLater();
}

void ZiziruduEditor::NoteReplacement(bool besideEarlier, bool keptByTheHost) {
    mKeptBodyNoted = keptByTheHost;
    ExecuteJavaScript(Texts::NoteReplacementScript(besideEarlier));
}

std::optional<bool> ZiziruduEditor::ReplacementKept(int timeoutMs) {
    if (!isReady()) {
        return std::nullopt;
    }
    const std::optional<QVariant> kept = AskPage(Texts::ReplacementKeptQuery(), WaitInput::SetAside, timeoutMs).value;
    return kept ? std::optional<bool>(kept->toBool()) : std::nullopt;
}

void ZiziruduEditor::AskReplacementKept(std::function<void(std::optional<bool>)> answer) {
    AskPageLater(Texts::ReplacementKeptQuery(), [answer = std::move(answer)](std::optional<QVariant> value) {
        answer(value ? std::optional<bool>(value->toBool()) : std::nullopt);
    });
}
