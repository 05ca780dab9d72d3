// Breakpoints, annotations and folds against the real page: what the commands leave in the page's session and
// gutter, read back from there, and the fold queries in both their forms.
#include "SyntaxEditorPage.h"
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduSyntaxEditor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Editor = ZiziruduSyntaxEditor;
using SyntaxEditorPage::ask;

namespace {

// Two rule blocks: rows 0 to 3 and 4 to 6.
const QString TwoBlocks = QStringLiteral("a {\n  color: red;\n  margin: 0;\n}\nb {\n  c: d;\n}\n");

// Flattens each fold into its start and end values, in the list's order, so a test can compare
// with a plain list of numbers. An absent list gives an empty result. For example, folds {start 0,
// end 4} and {start 4, end 7} give 0, 4, 4, 7.
QList<qint64> rowsOf(const std::optional<QList<QVariantMap>>& folds) {
    QList<qint64> rows;
    for (const QVariantMap& fold : folds.value_or(QList<QVariantMap>())) {
        rows << fold.value(QStringLiteral("start")).toLongLong() << fold.value(QStringLiteral("end")).toLongLong();
    }
    return rows;
}

} // namespace

// Most tests share one editor, built once with the two-block CSS text. Each test that adds
// breakpoints, annotations or folds removes them again before it ends, so the next test starts
// from a clean session.
class TestGutter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void breakpointsFromCodeReachTheGutter();
    void annotationsReachTheGutter();
    void foldAllAndUnfoldAll();
    void foldAndUnfoldAtTheCursor();
    void foldQueriesBeforeThePageIsReady();

private:
    // The rows of the session's breakpoints, in order.
    QString pageBreakpoints() {
        // The loop walks the keys of the breakpoints object, so each entry reads row:class, such
        // as "3:ace_breakpoint". A session without breakpoints gives an empty string.
        return ask(*mEditor, QStringLiteral("var b = window.editor.getSession().getBreakpoints();var rows = [];"
                                            "for (var r in b) {rows.push(r + ':' + b[r]);}rows.join(',')"));
    }
    // If the reply is not a JSON array, array() yields an empty array, which the empty-list checks
    // also accept.
    QJsonArray pageAnnotations() {
        return QJsonDocument::fromJson(
                   ask(*mEditor, QStringLiteral("JSON.stringify(window.editor.getSession().getAnnotations())"))
                       .toUtf8())
            .array();
    }
    // Forces a full redraw so the gutter cells read below show the latest breakpoints and
    // annotations, not an older frame.
    void renderGutter() {
        mEditor->ExecuteJavaScript(
            QStringLiteral("window.editor.resize(true);window.editor.renderer.updateFull(true);"));
    }

    std::unique_ptr<Editor> mEditor;
};

// Mode and text are set before show, so the page starts with them. The tests may query the page
// only once waitForReady returns.
void TestGutter::initTestCase() {
    mEditor = std::make_unique<Editor>();
    mEditor->resize(640, 480);
    mEditor->setMode(Editor::Modes::CSS);
    mEditor->setText(TwoBlocks);
    mEditor->show();
    QVERIFY(WebTest::waitForReady(mEditor.get()));
}

void TestGutter::cleanupTestCase() {
    mEditor.reset();
}

void TestGutter::breakpointsFromCodeReachTheGutter() {
    QSignalSpy added(mEditor.get(), &Editor::BreakpointAdded);
    mEditor->AddBreakpoint(0);
    mEditor->AddBreakpoint(3);
    // Adding row 3 a second time leaves a single entry, as the readback below shows.
    mEditor->AddBreakpoint(3);
    QCOMPARE(pageBreakpoints(), QStringLiteral("0:ace_breakpoint,3:ace_breakpoint"));
    QVERIFY(mEditor->IsBreakpoint(0));
    QVERIFY(mEditor->IsBreakpoint(3));

    // The gutter tints the cells of those rows.
    renderGutter();
    // Rows 0 and 3 carry breakpoints and row 1 does not, so the computed backgrounds of cells 0
    // and 3 match and cell 1 stays transparent.
    QCOMPARE(
        ask(*mEditor, QStringLiteral("var cells = document.querySelectorAll('.ace_gutter-cell');"
                                     "[0, 1, 3].map(function(i) {return getComputedStyle(cells[i]).backgroundColor;})"
                                     ".join(';')")),
        QStringLiteral("rgba(255, 0, 0, 0.35);rgba(0, 0, 0, 0);rgba(255, 0, 0, 0.35)"));

    mEditor->RemoveBreakpoint(0);
    QCOMPARE(pageBreakpoints(), QStringLiteral("3:ace_breakpoint"));
    QVERIFY(!mEditor->IsBreakpoint(0));
    mEditor->ClearBreakpoints();
    QCOMPARE(pageBreakpoints(), QString());
    QVERIFY(!mEditor->IsBreakpoint(3));
    // The spy covers the whole test: breakpoints set from code raise no BreakpointAdded.
    QCOMPARE(added.size(), 0);
}

void TestGutter::annotationsReachTheGutter() {
    // The message mixes quotes, a literal backslash-n, a closing tag and a real line break, to
    // check that each survives the trip into the page's script.
    mEditor->AddAnnotation(0, QStringLiteral("it's \"bad\"\\n</div>\nreally"), Editor::AnnotationTypes::Error);
    mEditor->AddAnnotation(2, QStringLiteral("first note"), Editor::AnnotationTypes::Info);
    mEditor->AddAnnotation(2, QStringLiteral("second note"), Editor::AnnotationTypes::Warning);
    auto entry = [](qint64 row, const QString& text, const QString& type) {
        return QJsonObject{{QStringLiteral("row"), row},
                           {QStringLiteral("column"), 1},
                           {QStringLiteral("text"), text},
                           {QStringLiteral("type"), type}};
    };
    // The line break reaches the page as a carriage return; every other character as it was.
    const QJsonObject bad = entry(0, QStringLiteral("it's \"bad\"\\n</div>\rreally"), QStringLiteral("error"));
    // The entries come back in the order they were added, each with column 1.
    QCOMPARE(pageAnnotations(), (QJsonArray{bad, entry(2, QStringLiteral("first note"), QStringLiteral("info")),
                                            entry(2, QStringLiteral("second note"), QStringLiteral("warning"))}));
    renderGutter();
    // Row 2 holds both an info and a warning entry; the check only asks that ace_warning is among
    // the classes of its cell.
    QCOMPARE(ask(*mEditor, QStringLiteral("var cells = document.querySelectorAll('.ace_gutter-cell');"
                                          "String(cells[0].className.indexOf('ace_error') >= 0) + ',' + "
                                          "String(cells[2].className.indexOf('ace_warning') >= 0)")),
             QStringLiteral("true,true"));

    // The row's first entry goes.
    mEditor->RemoveAnnotation(2);
    // Of the two entries on row 2, the info note added first is the one removed.
    QCOMPARE(pageAnnotations(), (QJsonArray{bad, entry(2, QStringLiteral("second note"), QStringLiteral("warning"))}));
    mEditor->RemoveAnnotation(0);
    // A second removal on row 2 takes the remaining warning, which empties the list.
    mEditor->RemoveAnnotation(2);
    QCOMPARE(pageAnnotations(), QJsonArray());

    mEditor->AddAnnotation(5, QStringLiteral("x"), Editor::AnnotationTypes::Info);
    mEditor->ClearAnnotations();
    QCOMPARE(pageAnnotations(), QJsonArray());
    // The list was emptied too: the next change sends only the new entry.
    mEditor->AddAnnotation(1, QStringLiteral("y"), Editor::AnnotationTypes::Info);
    QCOMPARE(pageAnnotations(), QJsonArray{entry(1, QStringLiteral("y"), QStringLiteral("info"))});
    mEditor->ClearAnnotations();
}

// The fold signals carry the last row of a fold, while GetFolds reports one past it.
void TestGutter::foldAllAndUnfoldAll() {
    QSignalSpy added(mEditor.get(), &Editor::FoldAdded);
    QSignalSpy removed(mEditor.get(), &Editor::FoldRemoved);
    // No folds: no list rather than an empty one.
    QVERIFY(!mEditor->GetFolds());

    mEditor->FoldAll();
    // FoldAll folds both rule blocks, and the test waits for both FoldAdded reports before it
    // queries.
    QVERIFY(WebTest::waitUntil([&] { return added.size() == 2; }, 3000));
    // The events carry the last row, the list one past it.
    QCOMPARE(added.at(0), (QVariantList{qint64(0), qint64(3)}));
    QCOMPARE(added.at(1), (QVariantList{qint64(4), qint64(6)}));
    QCOMPARE(rowsOf(mEditor->GetFolds()), (QList<qint64>{0, 4, 4, 7}));
    // Rows 0 through 6 count as folded, including the header rows 0 and 4 where the folds start.
    // Row 7, the empty row after the final newline, is not.
    for (qint64 row = 0; row <= 6; ++row) {
        QVERIFY2(mEditor->IsRowFolded(row), qPrintable(QString::number(row)));
    }
    QVERIFY(!mEditor->IsRowFolded(7));

    mEditor->UnfoldAll();
    QVERIFY(WebTest::waitUntil([&] { return removed.size() == 2; }, 3000));
    QVERIFY(!mEditor->GetFolds());
    QVERIFY(!mEditor->IsRowFolded(0));
}

void TestGutter::foldAndUnfoldAtTheCursor() {
    QSignalSpy added(mEditor.get(), &Editor::FoldAdded);
    QSignalSpy removed(mEditor.get(), &Editor::FoldRemoved);
    // Column 3 of row 4 is just past "b {", so Fold closes the second block, rows 4 to 6.
    mEditor->NavigateTo(4, 3);
    mEditor->Fold();
    QVERIFY(WebTest::waitUntil([&] { return added.size() == 1; }, 3000));
    QCOMPARE(rowsOf(mEditor->GetFolds()), (QList<qint64>{4, 7}));
    QVERIFY(!mEditor->IsRowFolded(3));
    QVERIFY(mEditor->IsRowFolded(4));

    // With nothing selected, Unfold toggles the same fold open again.
    mEditor->Unfold();
    QVERIFY(WebTest::waitUntil([&] { return removed.size() == 1; }, 3000));
    // The removal event carries the fold's last row, 6, not the 7 that the list showed.
    QCOMPARE(removed.at(0), (QVariantList{qint64(4), qint64(6)}));
    QVERIFY(!mEditor->GetFolds());

    // A selection without folds is folded as one block by either.
    mEditor->setSelStart(4);
    // Offset 4 is the start of row 1, just after "a {\n". 4 + 26 = 30 is the end of row 2's text.
    // The fold therefore covers rows 1 and 2, and the list reports 1 and 3.
    mEditor->setSelLength(26);
    mEditor->Unfold();
    QVERIFY(WebTest::waitUntil([&] { return added.size() == 2; }, 3000));
    QCOMPARE(rowsOf(mEditor->GetFolds()), (QList<qint64>{1, 3}));
    // Unfolds everything so the shared editor carries no folds into later tests.
    mEditor->UnfoldAll();
    QVERIFY(WebTest::waitUntil([&] { return removed.size() == 2; }, 3000));
}

void TestGutter::foldQueriesBeforeThePageIsReady() {
    // This editor is never shown, so its page never loads and the fold queries must answer without
    // it.
    Editor editor;
    editor.setText(TwoBlocks);
    // No page to ask: no list, and no row folded.
    QVERIFY(!editor.GetFolds());
    QVERIFY(!editor.IsRowFolded(0));
}

LUMIVRA_TEST_MAIN(TestGutter)
#include "tst_ziziruduSyntaxEditor_gutter.moc"
