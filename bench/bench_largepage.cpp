// Prints what large pages cost the user:
//  - open, save and clear of 1 MB and 10 MB pages through the main window (its own menus and file dialogs, answered
//    by the program): how long until the body is in the page, and the longest time user input waited meanwhile;
//  - typing in a 1 MB page: real key events through the editor view's focus proxy, each timed until the page's input
//    event has run (the median, the slowest, and the time until the page reports the change after the last key),
//    and the same in a bare editable element holding that body, for what the engine itself takes;
//  - plain-text paste of 64 KB and 1 MB with Ctrl+V into the body editor, until the text's last line is in the page;
//  - 5 MB HTML set and get through the editor (setHTML, HTML) against bare runJavaScript of the library's setContents
//    and getContents on the same page;
//  - entering and leaving the code view with 1 MB and 10 MB documentation-like bodies (headings, links, code,
//    emphasis, lists, tables, preformatted blocks), each until the page shows the other view's text: left once
//    without an edit (the body stays) and once after a line end typed in the middle (the body is made from the text);
//  - the script heap of the body editor's page after a forced collection, through 30 cycles of the main window's
//    open of a 1 MB page, a code-view trip with an edit, save and clear: what each trip leaves behind.
//
// Input waits are measured with a key queued the way the platform queues a real one, every 10 ms, to a window of the
// benchmark's own: it waits wherever real input would (a busy event loop, or a wait that holds user input back).
// The event loop's own longest stall is printed beside it.
//
// Usage: bench_largepage [keys, 20] [paste bound in s, 120] [5 MB trips on each side, 3] [parts, "wphcm": the window's
// figures, paste, HTML, code view, memory of code-view trips]
#include "App.h"
#include "DocumentDialogs.h"
#include "PageDocument.h"
#include "PageText.h"
#include "PreviewPage.h"
#include "Window_Main.h"
#include "ZiziruduEditor.h"
#include "ZiziruduSyntaxEditor.h"
#include "kqButton.h"
#include "kqToggle.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

#include "BenchSupport.h"

// Qt's entry point for the platform's input, exported by Qt GUI and declared in its platform headers, which Debian
// ships apart from the development package. A key handed to it is queued like a key from the window system.
class QWindowSystemInterface {
public:
    struct AsynchronousDelivery {};
    template <typename Delivery>
    static bool handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                               const QString& text, bool autorepeat, ushort count);
};

using Bench::median;
using Bench::waitFor;

namespace {

double sinceMs(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    waitFor([&timer, milliseconds] { return timer.elapsed() >= milliseconds; });
}

// Queues a key release for itself every 10 ms, one at a time, and notes how long each waited for delivery; the
// ticks also show how late the event loop runs.
class InputProbe : public QWindow {
public:
    InputProbe() {
        create();
        mTicks.setTimerType(Qt::PreciseTimer);
        mTicks.setInterval(IntervalMs);
        QObject::connect(&mTicks, &QTimer::timeout, this, [this] { tick(); });
    }

    void start() {
        longestInputWaitMs = 0;
        longestStallMs = 0;
        mPending = false;
        mClock.start();
        mLastTick = 0;
        mTicks.start();
    }

    void stop() {
        mTicks.stop();
        if (mPending) {
            longestInputWaitMs = std::max(longestInputWaitMs, sinceMs(mClock) - mSentAt);
        }
    }

    double longestInputWaitMs = 0;
    double longestStallMs = 0;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == ProbeKey && mPending) {
            mPending = false;
            longestInputWaitMs = std::max(longestInputWaitMs, sinceMs(mClock) - mSentAt);
            return true;
        }
        return QWindow::event(event);
    }

private:
    static constexpr int IntervalMs = 10;
    static constexpr int ProbeKey = Qt::Key_F35;

    void tick() {
        const double now = sinceMs(mClock);
        longestStallMs = std::max(longestStallMs, now - mLastTick - IntervalMs);
        mLastTick = now;
        if (!mPending) {
            mPending = true;
            mSentAt = now;
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                this, QEvent::KeyRelease, ProbeKey, Qt::NoModifier, QString(), false, 1);
        }
    }

    QTimer mTicks;
    QElapsedTimer mClock;
    double mLastTick = 0;
    double mSentAt = 0;
    bool mPending = false;
};

// The window's questions, answered by the benchmark.
class BenchDialogs : public DocumentDialogs {
public:
    std::deque<QString> menuChoices;
    QString openFile;
    QString saveFile;

    SaveAnswer AskToSave(QWidget*, const QString&) override { return SaveAnswer::DontSave; }
    QString ChooseFileToOpen(QWidget*) override { return openFile; }
    QString ChooseFileToSave(QWidget*, const QString&, const QString&) override { return saveFile; }
    void ShowMessage(QWidget*, const QString& message) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
    }
    QString ChooseFromMenu(QWidget*, const QStringList&, const QPoint&) override {
        if (menuChoices.empty()) {
            return QString();
        }
        const QString choice = menuChoices.front();
        menuChoices.pop_front();
        return choice;
    }
    void Print(QWebEngineView*, std::function<void(const PageFile::WriteResult&)>) override {}
};

// A page's answer to a script, waited for without holding anything back; nothing after the bound, or once the page's
// renderer has ended.
std::optional<QVariant> ask(QWebEngineView* view, const QString& script, int timeoutMs = 600000) {
    auto answer = std::make_shared<std::optional<QVariant>>();
    bool ended = false;
    const QMetaObject::Connection end =
        QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated, [&ended] { ended = true; });
    view->page()->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
    const bool answered = waitFor([&answer, &ended] { return answer->has_value() || ended; }, timeoutMs);
    QObject::disconnect(end);
    if (!answered || !answer->has_value()) {
        return std::nullopt;
    }
    return **answer;
}

// Polls the page until the script answers true; the milliseconds on the timer then, or nothing after the bound.
std::optional<double> pollUntil(QWebEngineView* view, const QString& script, const QElapsedTimer& since,
                                int timeoutMs = 600000) {
    QElapsedTimer bound;
    bound.start();
    while (bound.elapsed() < timeoutMs) {
        const std::optional<QVariant> answer = ask(view, script, timeoutMs);
        if (!answer) {
            return std::nullopt;
        }
        if (answer->toBool()) {
            return sinceMs(since);
        }
    }
    return std::nullopt;
}

struct BodySize {
    const char* label;
    qsizetype bytes;
};

// The part, numbered in its "%1", again and again to about the given size, and a paragraph with the marker last.
QString repeatedTo(qsizetype bytes, const QString& part, const QString& marker) {
    QString body;
    body.reserve(bytes + part.size());
    for (int i = 0; body.size() < bytes; ++i) {
        body += part.arg(i);
    }
    return body + QStringLiteral("<p>") + marker + QStringLiteral("</p>");
}

// A body of about the given size, one paragraph a line as files hold them, with markup, quotes and letters outside
// ASCII; its last paragraph ends with the marker.
QString bodyOf(qsizetype bytes, const QString& marker) {
    return repeatedTo(bytes,
                      QString::fromUtf8("<p>Line %1 of the page, with <strong>bold</strong> and <em>it's "
                                        "\"quoted\"</em> text, Größe 日本語 &amp; more.</p>\n"),
                      marker);
}

// Plain text of about the given size, lines of about 64 characters with the characters that markup must escape;
// its last line is the marker.
QString plainTextOf(qsizetype bytes, const QString& marker) {
    QString text;
    text.reserve(bytes + 128);
    for (int i = 0; text.size() < bytes; ++i) {
        text += QStringLiteral("Plain line %1: a < b && c > d, \"quoted\" and 'single'.\n").arg(i, 6);
    }
    return text + marker;
}

QString lastParagraphHolds(const QString& marker) {
    return QStringLiteral("(function() { var area = editor.getContext().element.wysiwyg; var last = "
                          "area.lastElementChild; return !!last && last.textContent.indexOf('") +
           marker + QStringLiteral("') >= 0; })();");
}

const QString CaretToEnd = QStringLiteral(
    "(function() { var area = editor.getContext().element.wysiwyg; area.focus(); var range = document.createRange(); "
    "range.selectNodeContents(area.lastElementChild || area); range.collapse(false); var selection = "
    "window.getSelection(); selection.removeAllRanges(); selection.addRange(range); return true; })();");

// Types keys into the view's focused editable element, about eight a second or as soon as the last one shows when
// the page is slower; the milliseconds from each key until the page's input event for it had run.
std::vector<double> typeKeys(QWebEngineView* view, int keys, const std::function<void()>& beforeKey = {}) {
    ask(view, QStringLiteral("window.benchInputs = window.benchInputs || 0; if (!window.benchCounting) { "
                             "window.benchCounting = true; document.addEventListener('input', function() { "
                             "window.benchInputs++; }, true); } window.benchInputs;"));
    const int first = ask(view, QStringLiteral("window.benchInputs;")).value_or(QVariant()).toInt();
    std::vector<double> latencies;
    QElapsedTimer typing;
    typing.start();
    double lastSent = -1000;
    for (int i = 0; i < keys; ++i) {
        waitFor([&] { return sinceMs(typing) >= lastSent + 120; });
        if (beforeKey) {
            beforeKey();
        }
        QElapsedTimer key;
        key.start();
        lastSent = sinceMs(typing);
        QTest::keyClick(view->focusProxy(), Qt::Key(Qt::Key_A + i % 26));
        const std::optional<double> shown =
            pollUntil(view, QStringLiteral("window.benchInputs >= %1;").arg(first + i + 1), key, 60000);
        latencies.push_back(shown.value_or(60000));
    }
    return latencies;
}

struct Figures {
    double doneMs = 0;
    double inputWaitMs = 0;
    double stallMs = 0;
};

void printFigures(const char* what, const Figures& figures) {
    std::printf("%-28s %10.0f %14.0f %14.0f\n", what, figures.doneMs, figures.inputWaitMs, figures.stallMs);
}

// Runs a window command with the probe on, until the page says done, then a little longer for what follows.
Figures measure(InputProbe& probe, const std::function<void()>& command, const std::function<bool()>& done) {
    Figures figures;
    QElapsedTimer timer;
    probe.start();
    timer.start();
    command();
    waitFor(done, 600000);
    figures.doneMs = sinceMs(timer);
    settle(2000);
    probe.stop();
    figures.inputWaitMs = probe.longestInputWaitMs;
    figures.stallMs = probe.longestStallMs;
    return figures;
}

// The same typing in a plain view whose page holds only an editable element with the body: what the engine itself
// takes per key for a body of that size.
std::vector<double> bareTyping(const QString& body, int keys) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bare.html"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write((QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
                                   "<div id=\"area\" contenteditable=\"true\" spellcheck=\"true\" "
                                   "style=\"height: 560px; overflow: auto\">") +
                    body + QStringLiteral("</div></body></html>"))
                       .toUtf8()) < 0) {
        return {0};
    }
    file.close();
    QWebEngineView view;
    view.resize(1000, 640);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&loaded](bool) { loaded = true; });
    view.load(QUrl::fromLocalFile(path));
    waitFor([&loaded] { return loaded; });
    view.activateWindow();
    view.setFocus();
    ask(&view, QStringLiteral("(function() { var area = document.getElementById('area'); area.focus(); var range = "
                              "document.createRange(); range.selectNodeContents(area.lastElementChild || area); "
                              "range.collapse(false); var selection = window.getSelection(); "
                              "selection.removeAllRanges(); selection.addRange(range); return true; })();"));
    settle(1000);
    return typeKeys(&view, keys);
}

// Shows the window with the benchmark's answers to its questions, once its editors are ready.
BenchDialogs& showReady(Window_Main& window) {
    auto owned = std::make_unique<BenchDialogs>();
    BenchDialogs& dialogs = *owned;
    window.setDialogs(std::move(owned));
    window.show();
    waitFor([&window] { return window.ZiziruduEditor1->isReady() && window.ZiziruduSyntaxEditor_CSS->isReady(); });
    return dialogs;
}

void windowFigures(InputProbe& probe, int keys) {
    QTemporaryDir dir;
    Window_Main window;
    BenchDialogs& dialogs = showReady(window);
    window.kqToggle1->setValue(true);
    settle(1000);
    ZiziruduEditor* editor = window.ZiziruduEditor1;

    std::printf("main window (ms)             %10s %14s %14s\n", "done", "input waited", "loop stalled");
    const BodySize sizes[] = {{"1 MB", 1024 * 1024}, {"10 MB", 10 * 1024 * 1024}};
    for (const auto& size : sizes) {
        const QString marker = QStringLiteral("END-OF-%1").arg(size.bytes);
        const QString page =
            PageText::Assemble(QStringLiteral("Large"), QStringLiteral("p { margin: 0; }"), bodyOf(size.bytes, marker));
        const QString path = dir.filePath(QStringLiteral("page.html"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(page.toUtf8()) < 0) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return;
        }
        file.close();

        std::optional<bool> holds;
        const QString holdsScript = lastParagraphHolds(marker);
        const auto bodyHolds = [&](bool wanted) {
            return [&, wanted] {
                const std::optional<QVariant> answer = ask(editor, holdsScript);
                return answer && answer->toBool() == wanted;
            };
        };

        dialogs.menuChoices = {QStringLiteral("From File")};
        dialogs.openFile = path;
        bool returned = false;
        const Figures open = measure(
            probe,
            [&] {
                QMetaObject::invokeMethod(window.kqButton_Open, "Action");
                returned = true;
            },
            [&] { return returned && bodyHolds(true)(); });
        printFigures(qPrintable(QStringLiteral("open %1").arg(QLatin1String(size.label))), open);

        const QString savePath = dir.filePath(QStringLiteral("saved.html"));
        QFile::remove(savePath);
        dialogs.menuChoices = {QStringLiteral("To File")};
        dialogs.saveFile = savePath;
        returned = false;
        const Figures save = measure(
            probe,
            [&] {
                QMetaObject::invokeMethod(window.kqButton_Save, "Action");
                returned = true;
            },
            [&] { return returned && QFileInfo(savePath).size() >= size.bytes; });
        printFigures(qPrintable(QStringLiteral("save %1").arg(QLatin1String(size.label))), save);

        if (size.bytes == 1024 * 1024 && keys > 0) {
            window.activateWindow();
            editor->SetFocus();
            ask(editor, CaretToEnd);
            settle(1000);
            bool changed = false;
            QObject::connect(editor, &ZiziruduEditor::Changed, editor, [&changed] { changed = true; });
            QElapsedTimer typing;
            probe.start();
            typing.start();
            const std::vector<double> latencies = typeKeys(editor, keys, [&changed] { changed = false; });
            QElapsedTimer report;
            report.start();
            waitFor([&changed] { return changed; }, 60000);
            const double reportMs = sinceMs(report);
            const double allMs = sinceMs(typing);
            settle(1000);
            probe.stop();
            std::printf("typing in the 1 MB page: %d keys, per key median %.0f ms, slowest %.0f ms, all shown after "
                        "%.0f ms; change reported %.0f ms after the last key; input waited at most %.0f ms, loop "
                        "stalled at most %.0f ms\n",
                        keys, median(latencies), *std::max_element(latencies.begin(), latencies.end()), allMs, reportMs,
                        probe.longestInputWaitMs, probe.longestStallMs);
            const std::vector<double> bare = bareTyping(editor->HTML(), keys);
            std::printf("typing in a bare editable element of a plain view holding the same body: per key median %.0f "
                        "ms, slowest %.0f ms\n",
                        median(bare), *std::max_element(bare.begin(), bare.end()));
        }

        const Figures clear = measure(
            probe, [&] { QMetaObject::invokeMethod(window.kqButton_Clear, "Action"); },
            [&] { return bodyHolds(false)(); });
        printFigures(qPrintable(QStringLiteral("clear after %1").arg(QLatin1String(size.label))), clear);
    }
    window.Document().MarkClean();
}

// A fresh editor, ready; nothing after a minute.
std::unique_ptr<ZiziruduEditor> readyEditor() {
    auto editor = std::make_unique<ZiziruduEditor>();
    editor->resize(1000, 640);
    editor->setSyncTimeout(600000);
    editor->show();
    if (!waitFor([&editor] { return editor->isReady(); })) {
        return nullptr;
    }
    settle(500);
    return editor;
}

void pasteFigures(int boundSeconds) {
    const struct {
        const char* label;
        qsizetype bytes;
    } sizes[] = {{"64 KB", 64 * 1024}, {"1 MB", 1024 * 1024}};
    for (const auto& size : sizes) {
        std::unique_ptr<ZiziruduEditor> editor = readyEditor();
        if (!editor) {
            std::fprintf(stderr, "the editor did not become ready\n");
            return;
        }
        editor->activateWindow();
        editor->setHTML(QStringLiteral("<p>Paste here: </p>"));
        editor->HTML();
        editor->SetFocus();
        ask(editor.get(), CaretToEnd);
        const QString marker = QStringLiteral("PASTE-END-%1").arg(size.bytes);
        QGuiApplication::clipboard()->setText(plainTextOf(size.bytes, marker));
        settle(500);
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(editor->focusProxy(), Qt::Key_V, Qt::ControlModifier);
        const std::optional<double> shown =
            pollUntil(editor.get(),
                      QStringLiteral("editor.getContext().element.wysiwyg.textContent.indexOf('") + marker +
                          QStringLiteral("') >= 0;"),
                      timer, boundSeconds * 1000);
        if (shown) {
            std::printf("plain-text paste of %s: %.0f ms\n", size.label, *shown);
        } else {
            std::printf("plain-text paste of %s: not in the page after %d s\n", size.label, boundSeconds);
            // The page is still at it; its renderer would hold up every page that follows.
            if (const qint64 pid = editor->page()->renderProcessPid(); pid > 0) {
                ::kill(pid_t(pid), SIGKILL);
            }
        }
    }
}

void htmlFigures(int trips) {
    std::unique_ptr<ZiziruduEditor> editor = readyEditor();
    if (!editor) {
        std::fprintf(stderr, "the editor did not become ready\n");
        return;
    }
    QString html = bodyOf(5 * 1024 * 1024, QStringLiteral("HTML-END"));
    html.remove(QLatin1Char('\n'));
    const auto control = [&] {
        editor->setHTML(html);
        return editor->HTML();
    };
    const auto bare = [&] {
        editor->page()->runJavaScript(QStringLiteral("editor.setContents('") +
                                      ZiziruduDesktopControl::EscapeString(html) + QStringLiteral("');"));
        return ask(editor.get(), QStringLiteral("editor.getContents(true);")).value_or(QVariant()).toString();
    };
    std::vector<double> controlMs, bareMs;
    for (int i = 0; i < trips; ++i) {
        for (const bool isControl : {i % 2 == 0, i % 2 != 0}) {
            QElapsedTimer timer;
            timer.start();
            const QString read = isControl ? control() : bare();
            (isControl ? controlMs : bareMs).push_back(sinceMs(timer));
            if (read != html) {
                std::fprintf(stderr, "5 MB: the content did not come back as it was set\n");
                return;
            }
            settle(300);
        }
    }
    std::printf("HTML set and get 5 MB (ms, median of %d): editor %.0f, bare runJavaScript %.0f, "
                "ratio %.2f\n",
                trips, median(controlMs), median(bareMs), median(controlMs) / median(bareMs));
}

// A body of about the given size as documentation generators write one: sections with headings and anchors,
// paragraphs dense with links, code, emphasis and strong words, lists, a table and a preformatted block.
QString documentationBodyOf(qsizetype bytes, const QString& marker) {
    const QString section = QStringLiteral(
        "<h2 id=\"s%1\">%1. Section <code>name_%1</code></h2>\n"
        "<p>The <a href=\"#s%1\">option <code>--level</code></a> sets the <em>level</em> of <strong>every</strong> "
        "call; see <a class=\"reference internal\" href=\"#t%1\"><span class=\"std\">the table</span></a> and "
        "<a href=\"https://example.com/doc/%1.html\" title=\"a &quot;page&quot;\">the page</a>, <kbd>Ctrl</kbd>+"
        "<kbd>K</kbd>, <var>n</var> &lt; 10 &amp; more.</p>\n"
        "<ul><li><p><code>first</code> takes <em>one</em> value.</p></li><li><a href=\"#s%1\">second</a> "
        "<strong>two</strong></li><li>third <code>x = 1</code></li></ul>\n"
        "<table id=\"t%1\"><thead><tr><th>Name</th><th>Meaning</th></tr></thead><tbody><tr><td><code>a</code></td>"
        "<td>The <em>first</em> one</td></tr><tr><td><code>b</code></td><td><a href=\"#s%1\">Back</a></td></tr>"
        "</tbody></table>\n"
        "<pre>int main() {\n    return call(&quot;%1&quot;) &lt; 0;\n}</pre>\n"
        "<blockquote><p>Note: <em>quoted</em> words.</p></blockquote>\n");
    return repeatedTo(bytes, section, marker);
}

// Enters the code view and answers the milliseconds until it shows the body's text, or nothing.
std::optional<double> enterCodeView(ZiziruduEditor* editor, const QString& marker) {
    QElapsedTimer timer;
    timer.start();
    editor->setView(ZiziruduEditor::Views::Code);
    return pollUntil(editor,
                     QStringLiteral("editor.core._variable.isCodeView && "
                                    "editor.core.options.codeMirrorEditor.getValue().indexOf('") +
                         marker + QStringLiteral("') >= 0;"),
                     timer);
}

// Leaves the code view, after a line end typed in the middle of its middle line when edited, and answers the
// milliseconds until the body shows (after an edit: the body made from the code view's text), or nothing.
std::optional<double> leaveCodeView(ZiziruduEditor* editor, const QString& marker, bool edited) {
    ask(editor, (edited ? QStringLiteral("var code = editor.core.options.codeMirrorEditor; "
                                         "var line = Math.floor(code.lineCount() / 2); "
                                         "code.replaceRange('\\n', {line: line, "
                                         "ch: Math.floor(code.getLine(line).length / 2)}); true;")
                        : QStringLiteral("true;")));
    QElapsedTimer timer;
    timer.start();
    editor->setView(ZiziruduEditor::Views::Visual);
    return pollUntil(editor,
                     QStringLiteral("(function() { var area = editor.getContext().element.wysiwyg; return "
                                    "!editor.core._variable.isCodeView && area.style.contentVisibility !== 'hidden' "
                                    "&& area.textContent.indexOf('") +
                         marker + QStringLiteral("') >= 0 && area.getBoundingClientRect().height > 0; })();"),
                     timer);
}

void codeViewFigures() {
    std::printf("code view (ms)               %10s %10s %10s %10s %14s\n", "body KB", "enter", "leave", "enter",
                "leave edited");
    const BodySize sizes[] = {{"1 MB", 1024 * 1024}, {"10 MB", 10 * 1024 * 1024}};
    for (const auto& size : sizes) {
        std::unique_ptr<ZiziruduEditor> editor = readyEditor();
        if (!editor) {
            std::fprintf(stderr, "the editor did not become ready\n");
            return;
        }
        const QString marker = QStringLiteral("CODE-END-%1").arg(size.bytes);
        editor->setHTML(documentationBodyOf(size.bytes, marker));
        const qsizetype bodySize = editor->HTML().size();
        std::printf("code view %-18s %10lld", size.label, static_cast<long long>(bodySize / 1024));
        // Without an edit the body stays as it is; after one, it is made again from the code view's text.
        for (const bool edited : {false, true}) {
            const std::optional<double> entered = enterCodeView(editor.get(), marker);
            if (!entered) {
                std::printf(": the page did not show the code view's text (its renderer ended or it did not answer)\n");
                break;
            }
            std::printf(" %10.0f", *entered);
            settle(500);
            const std::optional<double> left = leaveCodeView(editor.get(), marker, edited);
            if (!left) {
                std::printf(": the page did not show the body again (its renderer ended or it did not answer)\n");
                break;
            }
            std::printf(edited ? " %14.0f\n" : " %10.0f", *left);
            settle(500);
        }
    }
}

// The body editor's script heap in MB once a forced collection has run (the program starts the engine with the
// collector exposed and precise memory figures), or nothing.
std::optional<double> collectedHeapMb(QWebEngineView* view) {
    const std::optional<QVariant> used =
        ask(view, QStringLiteral("(function() { for (var i = 0; i < 3; ++i) { gc(); } return "
                                 "performance.memory.usedJSHeapSize; })();"));
    if (!used || !used->isValid()) {
        return std::nullopt;
    }
    return used->toDouble() / (1024 * 1024);
}

void codeViewMemoryFigures(int cycles) {
    QTemporaryDir dir;
    Window_Main window;
    BenchDialogs& dialogs = showReady(window);
    settle(1000);
    ZiziruduEditor* editor = window.ZiziruduEditor1;
    const QString marker = QStringLiteral("TRIP-END");
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(PageText::Assemble(QStringLiteral("Trips"), QString(), bodyOf(1024 * 1024, marker)).toUtf8()) < 0) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return;
    }
    file.close();
    const QString savePath = dir.filePath(QStringLiteral("saved.html"));
    const QString holdsScript = lastParagraphHolds(marker);
    const auto bodyHolds = [&](bool wanted) {
        const std::optional<QVariant> answer = ask(editor, holdsScript);
        return answer && answer->toBool() == wanted;
    };
    const auto heap = [&] {
        const std::optional<double> mb = collectedHeapMb(editor);
        return mb ? QString::number(*mb, 'f', 1) : QStringLiteral("?");
    };

    std::printf("body page's script heap after a forced collection (MB), cycles of open 1 MB / code-view trip with an "
                "edit / save / clear:\n");
    std::printf("  before the first: %s\n", qPrintable(heap()));
    QElapsedTimer all;
    all.start();
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        dialogs.menuChoices = {QStringLiteral("From File")};
        dialogs.openFile = path;
        QMetaObject::invokeMethod(window.kqButton_Open, "Action");
        const bool opened = waitFor([&] { return bodyHolds(true); }, 120000);
        const bool entered = opened && enterCodeView(editor, marker).has_value();
        const bool left = entered && leaveCodeView(editor, marker, true).has_value();
        QFile::remove(savePath);
        dialogs.menuChoices = {QStringLiteral("To File")};
        dialogs.saveFile = savePath;
        QMetaObject::invokeMethod(window.kqButton_Save, "Action");
        const bool savedFile = left && waitFor([&] { return QFileInfo(savePath).size() >= 1024 * 1024; }, 120000);
        QMetaObject::invokeMethod(window.kqButton_Clear, "Action");
        if (!savedFile || !waitFor([&] { return bodyHolds(false); }, 120000)) {
            std::printf("  cycle %d did not finish (opened %d, code view %d, left %d, saved %d)\n", cycle, opened,
                        entered, left, savedFile);
            break;
        }
        if (cycle % 5 == 0 || cycle == 1) {
            std::printf("  after %d: %s (%.0f s so far)\n", cycle, qPrintable(heap()), sinceMs(all) / 1000);
        }
    }
    window.Document().MarkClean();
}

} // namespace

int main(int argc, char* argv[]) {
    const QString parts = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("wphcm");
    if (parts.contains(QLatin1Char('m'))) {
        // The memory figures force a collection in the page and read its heap exactly; the program never does.
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        flags += " --js-flags=--expose-gc --enable-precise-memory-info";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int keys = argc > 1 ? std::max(0, atoi(argv[1])) : 20;
    const int pasteBound = argc > 2 ? std::max(1, atoi(argv[2])) : 120;
    const int trips = argc > 3 ? std::max(1, atoi(argv[3])) : 3;

    InputProbe probe;
    if (parts.contains(QLatin1Char('w'))) {
        windowFigures(probe, keys);
        settle(1000);
    }
    if (parts.contains(QLatin1Char('p'))) {
        pasteFigures(pasteBound);
        settle(1000);
    }
    if (parts.contains(QLatin1Char('h'))) {
        htmlFigures(trips);
        settle(1000);
    }
    if (parts.contains(QLatin1Char('c'))) {
        codeViewFigures();
        settle(1000);
    }
    if (parts.contains(QLatin1Char('m'))) {
        codeViewMemoryFigures(30);
    }
    return 0;
}
