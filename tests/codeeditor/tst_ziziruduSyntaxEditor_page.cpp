// The editor against its real page: readiness, text and selection round trips, the page's reports and the
// settings applied again when the page becomes ready.
#include "SyntaxEditorPage.h"
#include "SyntaxEditorScripts.h"
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduSyntaxEditor.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using Editor = ZiziruduSyntaxEditor;
using SyntaxEditorPage::MutableEditor;

namespace {

// How long after the last edit the page reports a change.
constexpr int ChangeReportDelayMs = 1000;

// Keeps every script that reaches the page, in order.
class TracedEditor : public ZiziruduSyntaxEditor {
public:
    QStringList scripts;

    void ExecuteJavaScript(const QString& script) override {
        scripts.append(script);
        ZiziruduSyntaxEditor::ExecuteJavaScript(script);
    }
};

struct TextCase {
    const char* name;
    QString text;
    // What the page gives back: every line end as the host's.
    QString read;
};

std::vector<TextCase> textCases() {
    return {
        {"quotes", QStringLiteral("a 'single' and \"double\" quote"),
         QStringLiteral("a 'single' and \"double\" quote")},
        {"backslashes", QStringLiteral("\\ \\\\ \\n \\' \\r"), QStringLiteral("\\ \\\\ \\n \\' \\r")},
        {"line feeds", QStringLiteral("a\nb\n\nc\n"), QStringLiteral("a\nb\n\nc\n")},
        {"carriage returns", QStringLiteral("a\rb\r\rc"), QStringLiteral("a\nb\n\nc")},
        {"CR LF pairs", QStringLiteral("a\r\nb\r\n"), QStringLiteral("a\nb\n")},
        {"mixed line ends", QStringLiteral("a\r\nb\rc\nd"), QStringLiteral("a\nb\nc\nd")},
        {"tabs", QStringLiteral("\tindented\t\ttext\t"), QStringLiteral("\tindented\t\ttext\t")},
        {"non-ASCII letters", QString::fromUtf8("Ærøskøbing, naïve, Grüße, Ελληνικά, 日本語"),
         QString::fromUtf8("Ærøskøbing, naïve, Grüße, Ελληνικά, 日本語")},
        {"emoji", QString::fromUtf8("😀 👍🏽 🇩🇪 👨‍👩‍👧"),
         QString::fromUtf8("😀 👍🏽 🇩🇪 👨‍👩‍👧")},
        {"markup", QStringLiteral("</div><script>window.injected = 1;</script>&lt; <!-- x -->"),
         QStringLiteral("</div><script>window.injected = 1;</script>&lt; <!-- x -->")},
        {"one space", QStringLiteral(" "), QStringLiteral(" ")},
    };
}

} // namespace

class TestPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void textSetBeforeReadyRoundTrips();
    void textSetAfterReadyRoundTrips_data();
    void textSetAfterReadyRoundTrips();
    void aChangeInThePageRaisesChange();
    void anEmptiedEditorReadsAsEmpty();
    void selectionOffsets_data();
    void selectionOffsets();
    void aSelectionPastTheEndStopsAtTheEnd();
    void aSelectionInThePageReachesTheHost();
    void settingsSetBeforeReadyAreAppliedAgainInOrder();
    void foldsInThePageReachTheHost();
    void undoStateComesFromThePage();
    void tabReleaseIndentsInPhpAndHtml_data();
    void tabReleaseIndentsInPhpAndHtml();
    void focusInThePageReachesTheHost();
    void gutterPressesToggleBreakpoints();
    void searchFieldClipboardHelpers();

private:
    bool focusTheEditor() {
        mEditor->show();
        mEditor->activateWindow();
        mEditor->setFocus();
        return WebTest::waitUntil(
            [&] { return query(QStringLiteral("window.editor.focus(); String(window.editor.isFocused())")) == "true"; },
            3000);
    }
    QString query(const QString& script) { return mEditor->ExecuteJavaScriptSyncText(script).value_or(QString()); }

    std::unique_ptr<MutableEditor> mEditor;
};

void TestPage::initTestCase() {
    mEditor = std::make_unique<MutableEditor>();
    mEditor->resize(640, 480);
    mEditor->setMode(Editor::Modes::CSS);
    QVERIFY(WebTest::waitForReady(mEditor.get()));
}

void TestPage::cleanupTestCase() {
    mEditor.reset();
}

void TestPage::init() {
    mEditor->muted = false;
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.getSession().setNewLineMode('auto');"));
}

void TestPage::textSetBeforeReadyRoundTrips() {
    // One editor per case, opened together: the text goes into the page markup and again at readiness.
    const std::vector<TextCase> cases = textCases();
    std::vector<std::unique_ptr<Editor>> editors;
    for (const TextCase& textCase : cases) {
        editors.push_back(std::make_unique<Editor>());
        editors.back()->setText(textCase.text);
    }
    for (auto& editor : editors) {
        QVERIFY(WebTest::waitForReady(editor.get()));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        Editor& editor = *editors[i];
        QVERIFY2(editor.Text() == cases[i].read, cases[i].name);
        // Text that looks like markup stayed text in the page file as well.
        QCOMPARE(editor.ExecuteJavaScriptSyncText(QStringLiteral("typeof window.injected")),
                 QStringLiteral("undefined"));
    }
    QFile page(editors.back()->PageFilePath());
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(!page.readAll().contains("<script>window.injected"));
}

void TestPage::textSetAfterReadyRoundTrips_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    for (const TextCase& textCase : textCases()) {
        QTest::newRow(textCase.name) << textCase.text << textCase.read;
    }
}

void TestPage::textSetAfterReadyRoundTrips() {
    QFETCH(QString, text);
    QFETCH(QString, read);
    // The text the host keeps at each change report.
    QStringList reported;
    const QMetaObject::Connection reports =
        connect(mEditor.get(), &Editor::Change, this, [&] { reported << mEditor->KeptText(); });
    const auto disconnect = qScopeGuard([&] { QObject::disconnect(reports); });
    mEditor->setText(text);
    QCOMPARE(mEditor->Text(), read);
    QCOMPARE(query(QStringLiteral("typeof window.injected")), QStringLiteral("undefined"));
    // The host's own replacement is no change of the page's. An edit that the page's timers make after the moment
    // a report of the replacement would have been sent is reported after it: once the edit's report is in, the
    // replacement's would be too.
    mEditor->ExecuteJavaScript(QStringLiteral("setTimeout(function() { window.editor.navigateFileEnd();"
                                              "window.editor.insert('/*edited*/'); }, 1200);"));
    QTRY_VERIFY_WITH_TIMEOUT(!reported.isEmpty(), 10000);
    QCOMPARE(reported, QStringList{read + QStringLiteral("/*edited*/")});
}

void TestPage::aChangeInThePageRaisesChange() {
    mEditor->setText(QStringLiteral("a {}"));
    QSignalSpy changes(mEditor.get(), &Editor::Change);
    // Typing: several edits in a row are reported once, a second after the last.
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.navigateFileEnd();window.editor.insert('\\n');"
                                              "window.editor.insert('b');window.editor.insert('{}');"));
    QVERIFY(changes.wait(5000));
    // Nothing more: not even an edit the report itself might make, whose report would come a second later.
    QVERIFY(WebTest::pageCaughtUp(mEditor.get(), ChangeReportDelayMs));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(mEditor->Text(), QStringLiteral("a {}\nb{}"));
}

void TestPage::anEmptiedEditorReadsAsEmpty() {
    mEditor->setText(QStringLiteral("body { color: red; }"));
    QCOMPARE(mEditor->Text(), QStringLiteral("body { color: red; }"));
    // The user clears the editor: before its report and after it, the text reads empty.
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.selectAll();window.editor.remove('right');"));
    QCOMPARE(mEditor->Text(), QString());
    QVERIFY(WebTest::pageCaughtUp(mEditor.get(), ChangeReportDelayMs));
    // What the report left, before the page is asked again.
    mEditor->muted = true;
    QCOMPARE(mEditor->Text(), QString());
    mEditor->muted = false;
    QCOMPARE(mEditor->Text(), QString());
}

void TestPage::selectionOffsets_data() {
    QTest::addColumn<QString>("newLineMode");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<qint64>("column");
    QTest::newRow("line feed") << "unix"
                               << "efg" << qint64(1);
    QTest::newRow("carriage return") << "auto"
                                     << "efg" << qint64(1);
    QTest::newRow("CR LF counts two") << "windows"
                                      << "def" << qint64(0);
}

void TestPage::selectionOffsets() {
    QFETCH(QString, newLineMode);
    QFETCH(QString, selected);
    QFETCH(qint64, column);
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.getSession().setNewLineMode('%1');").arg(newLineMode));
    mEditor->setText(QStringLiteral("abc\ndefgh"));
    mEditor->setSelStart(5);
    mEditor->setSelLength(3);

    QCOMPARE(mEditor->SelText(), selected);
    QCOMPARE(mEditor->CurrentLine(), 1);
    QCOMPARE(mEditor->CurrentColumn(), column);
    QCOMPARE(mEditor->SelStart(), 5);
    QCOMPARE(mEditor->SelLength(), 3);
}

void TestPage::aSelectionPastTheEndStopsAtTheEnd() {
    mEditor->setText(QStringLiteral("abc\nde"));
    QSignalSpy selectionChanges(mEditor.get(), &Editor::SelChange);
    mEditor->setSelLength(0);
    mEditor->setSelStart(100);
    // The page's report puts what it really selected into the cache.
    QVERIFY(WebTest::waitUntil([&] { return !selectionChanges.isEmpty(); }, 3000));
    mEditor->muted = true;
    QCOMPARE(mEditor->SelStart(), 6);
    QCOMPARE(mEditor->SelLength(), 0);
    mEditor->muted = false;
    QCOMPARE(mEditor->SelStart(), 6);
    QCOMPARE(mEditor->CurrentLine(), 1);
    QCOMPARE(mEditor->CurrentColumn(), 2);
}

void TestPage::aSelectionInThePageReachesTheHost() {
    mEditor->setText(QStringLiteral("abc\ndefgh"));
    // The host's cache starts from a selection of its own.
    mEditor->setSelLength(0);
    mEditor->setSelStart(0);
    mEditor->muted = true;
    QCOMPARE(mEditor->SelStart(), 0);
    QCOMPARE(mEditor->SelLength(), 0);
    mEditor->muted = false;
    // Selected upwards: the start is the earlier end. The page's reports bring it into the cache.
    mEditor->ExecuteJavaScript(QStringLiteral(
        "window.editor.selection.setSelectionRange({start: {row: 1, column: 2}, end: {row: 0, column: 1}}, true);"));
    mEditor->muted = true;
    QTRY_VERIFY_WITH_TIMEOUT(mEditor->SelStart() == 1 && mEditor->SelLength() == 5, 3000);
    mEditor->muted = false;
    QCOMPARE(mEditor->SelText(), QStringLiteral("bc\nde"));
    QCOMPARE(mEditor->CurrentLine(), 0);
}

void TestPage::settingsSetBeforeReadyAreAppliedAgainInOrder() {
    TracedEditor editor;
    editor.setText(QStringLiteral("built into the page"));
    editor.setEnabled(false);
    editor.setMode(Editor::Modes::CSS);
    editor.setSelStart(2);
    editor.setSelLength(3);
    editor.setTabSize(2);
    editor.setTheme(Editor::Themes::Kuroir);
    editor.setWordWrap(true);
    // The owner's Opening handler runs after the page was built.
    connect(&editor, &ZiziruduDesktopControl::Opening, &editor,
            [&editor] { editor.setText(QStringLiteral("a {\n\tcolor: red;\n}")); });
    QVERIFY(WebTest::waitForReady(&editor));

    using SyntaxEditorScripts::wrapped;
    const QString select = SyntaxEditorScripts::selectRange(2, 5);
    const QStringList expected = {
        wrapped(QStringLiteral("window.settingValue = true;window.editor.setValue('a {\\r\tcolor: red;\\r}');"
                               "window.settingValue = false;")),
        wrapped(QStringLiteral("window.editor.setReadOnly(true);")),
        wrapped(QStringLiteral("window.editor.getSession().setMode('ace/mode/css');")),
        wrapped(select),
        wrapped(select),
        wrapped(QStringLiteral("window.editor.getSession().setTabSize(2);")),
        wrapped(QStringLiteral("window.editor.setTheme('ace/theme/kuroir');")),
        wrapped(QStringLiteral("window.editor.getSession().setUseWrapMode(true);")),
    };
    const qsizetype first = editor.scripts.indexOf(expected.first());
    QVERIFY(first > 0);
    QCOMPARE(editor.scripts.mid(first, expected.size()), expected);

    // And the page holds them.
    auto ask = [&editor](const QString& script) {
        return editor.ExecuteJavaScriptSyncText(script).value_or(QString());
    };
    QCOMPARE(editor.Text(), QStringLiteral("a {\n\tcolor: red;\n}"));
    QCOMPARE(editor.SelText(), QStringLiteral("{\n\t"));
    QCOMPARE(ask(QStringLiteral("window.editor.getReadOnly()")), QStringLiteral("true"));
    QCOMPARE(ask(QStringLiteral("window.editor.getSession().getMode().$id")), QStringLiteral("ace/mode/css"));
    QCOMPARE(ask(QStringLiteral("window.editor.getSession().getTabSize()")), QStringLiteral("2"));
    QCOMPARE(ask(QStringLiteral("window.editor.getTheme()")), QStringLiteral("ace/theme/kuroir"));
    QCOMPARE(ask(QStringLiteral("window.editor.getSession().getUseWrapMode()")), QStringLiteral("true"));
}

void TestPage::foldsInThePageReachTheHost() {
    mEditor->setText(QStringLiteral("a {\n  color: red;\n}\nb {}"));
    QSignalSpy added(mEditor.get(), &Editor::FoldAdded);
    QSignalSpy removed(mEditor.get(), &Editor::FoldRemoved);
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.getSession().foldAll();"));
    QVERIFY(WebTest::waitUntil([&] { return !added.isEmpty(); }, 3000));
    QCOMPARE(added.first(), (QVariantList{qint64(0), qint64(2)}));
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.getSession().unfold();"));
    QVERIFY(WebTest::waitUntil([&] { return !removed.isEmpty(); }, 3000));
    QCOMPARE(removed.first(), (QVariantList{qint64(0), qint64(2)}));
}

void TestPage::undoStateComesFromThePage() {
    // Ace hands its changes to the undo history a moment after they happen: from an empty history, the text's
    // change is in it once it can be undone, and none comes in after the history is emptied again.
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.getSession().getUndoManager().reset();"));
    mEditor->setText(QStringLiteral("x"));
    QVERIFY(WebTest::waitUntil([&] { return mEditor->CanUndo(); }, 3000));
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.getSession().getUndoManager().reset();"));
    QCOMPARE(mEditor->CanUndo(), false);
    QCOMPARE(mEditor->IsDirty(), false);
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.insert('y');"));
    QVERIFY(WebTest::waitUntil([&] { return mEditor->CanUndo(); }, 3000));
    QCOMPARE(mEditor->IsDirty(), true);
    QCOMPARE(mEditor->CanRedo(), false);
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.undo();"));
    QVERIFY(WebTest::waitUntil([&] { return mEditor->CanRedo(); }, 3000));
}

void TestPage::tabReleaseIndentsInPhpAndHtml_data() {
    QTest::addColumn<Editor::Modes>("mode");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("text");
    QTest::newRow("css: nothing") << Editor::Modes::CSS << false << "a";
    QTest::newRow("php: one indent") << Editor::Modes::PHP << false << "    a";
    QTest::newRow("html: one indent") << Editor::Modes::HTML << false << "    a";
    QTest::newRow("html with Shift: nothing") << Editor::Modes::HTML << true << "a";
}

void TestPage::tabReleaseIndentsInPhpAndHtml() {
    QFETCH(Editor::Modes, mode);
    QFETCH(bool, shift);
    QFETCH(QString, text);
    mEditor->setMode(mode);
    mEditor->setText(QStringLiteral("a"));
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.navigateFileStart();"
                                              "$('#editor').trigger($.Event('keyup', {keyCode: 9, shiftKey: %1}));")
                                   .arg(shift ? QStringLiteral("true") : QStringLiteral("false")));
    QCOMPARE(mEditor->Text(), text);
    mEditor->setMode(Editor::Modes::CSS);
}

void TestPage::focusInThePageReachesTheHost() {
    QVERIFY(focusTheEditor());
    QSignalSpy lost(mEditor.get(), &ZiziruduDesktopControl::FocusLost);
    QSignalSpy received(mEditor.get(), &ZiziruduDesktopControl::FocusReceived);
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.blur();"));
    QVERIFY(WebTest::waitUntil([&] { return !lost.isEmpty(); }, 3000));
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.focus();"));
    QVERIFY(WebTest::waitUntil([&] { return !received.isEmpty(); }, 3000));
}

void TestPage::gutterPressesToggleBreakpoints() {
    mEditor->setText(QStringLiteral("a {}\nb {}\nc {}"));
    QSignalSpy added(mEditor.get(), &Editor::BreakpointAdded);
    QSignalSpy removed(mEditor.get(), &Editor::BreakpointRemoved);
    // A press with the main button on the second row's cell, near its left edge (or further in).
    // The press comes in the same task of the page as the check of the focus it needs (or the blur), so no focus
    // the host gives the editor meanwhile (as after an earlier test's focus) can come between them.
    const QString press =
        QStringLiteral("(function() {%3"
                       "if (window.editor.isFocused() !== %4) return 'focus not as needed';"
                       "window.editor.resize(true);window.editor.renderer.updateFull(true);"
                       "var cell = document.querySelectorAll('.ace_gutter-cell')[1];"
                       "var box = cell.getBoundingClientRect();"
                       "cell.dispatchEvent(new MouseEvent('mousedown', {bubbles: true, cancelable: true, button: %1,"
                       "clientX: box.left + %2, clientY: box.top + box.height / 2}));"
                       "return String(window.editor.getSession().getBreakpoints()[1] !== undefined);"
                       "})()");
    // A press on the focused editor, which the host gives the focus again while the page says it lost it.
    auto pressAt = [&](int button, int x) {
        QString answer;
        WebTest::waitUntil(
            [&] {
                answer = focusTheEditor() ? query(press.arg(button).arg(x).arg(QString(), QStringLiteral("true")))
                                          : QStringLiteral("no focus");
                return answer != QLatin1String("focus not as needed");
            },
            5000);
        return answer;
    };

    QCOMPARE(query(press.arg(0).arg(5).arg(QStringLiteral("window.editor.blur();"), QStringLiteral("false"))),
             QStringLiteral("false"));
    // Only a focused editor takes gutter presses.
    QCOMPARE(pressAt(2, 5), QStringLiteral("false"));
    QCOMPARE(pressAt(0, 26), QStringLiteral("false"));
    QCOMPARE(pressAt(0, 25), QStringLiteral("true"));
    QVERIFY(WebTest::waitUntil([&] { return !added.isEmpty(); }, 3000));
    QCOMPARE(added.first().first(), QVariant(qint64(1)));
    QVERIFY(mEditor->IsBreakpoint(1));
    QCOMPARE(pressAt(1, 0), QStringLiteral("false"));
    QVERIFY(WebTest::waitUntil([&] { return !removed.isEmpty(); }, 3000));
    QCOMPARE(removed.first().first(), QVariant(qint64(1)));
    QVERIFY(!mEditor->IsBreakpoint(1));
    QCOMPARE(added.size(), 1);
}

void TestPage::searchFieldClipboardHelpers() {
    // A field like the ones of Ace's search box, which its own commands open later.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    mEditor->ExecuteJavaScript(QStringLiteral(
        "var field = document.createElement('input');field.className = 'ace_search_field';field.id = 'probe';"
        "document.body.appendChild(field);field.value = 'find this text';field.focus();"
        "field.setSelectionRange(5, 9);window.copyFocusedElement();"));
    QVERIFY(WebTest::waitUntil([] { return QGuiApplication::clipboard()->text() == QStringLiteral("this"); }, 3000));
    mEditor->ExecuteJavaScript(
        QStringLiteral("var field = document.getElementById('probe');"
                       "field.focus();field.setSelectionRange(0, 5);window.cutFocusedElement();"));
    QVERIFY(WebTest::waitUntil([] { return QGuiApplication::clipboard()->text() == QStringLiteral("find "); }, 3000));
    QCOMPARE(query(QStringLiteral("document.getElementById('probe').value")), QStringLiteral("this text"));
    // Elsewhere the helpers do nothing.
    mEditor->ExecuteJavaScript(QStringLiteral("document.getElementById('probe').remove();window.editor.focus();"
                                              "window.copyFocusedElement();window.cutFocusedElement();"));
    QVERIFY(WebTest::pageCaughtUp(mEditor.get(), 0));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("find "));
}

LUMIVRA_TEST_MAIN(TestPage)
#include "tst_ziziruduSyntaxEditor_page.moc"
