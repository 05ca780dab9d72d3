// Find, replace and go to line against the real page: search texts taken literally whatever quotes and pattern
// characters they hold, replacements, the go-to-line prompt answered in a Qt input dialog, and the library's
// search box, settings panel and shortcut list.
#include "SyntaxEditorPage.h"
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduSyntaxEditor.h"

#include <QApplication>
#include <QInputDialog>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using Editor = ZiziruduSyntaxEditor;
using SyntaxEditorPage::ask;

namespace {

// Answers the next input dialog that opens: with a text, or cancels it when the answer is null.
class DialogAnswerer : public QObject {
public:
    explicit DialogAnswerer(const QString& answer) : mAnswer(answer) {
        // The dialog runs its own event loop, so look for it from a timer.
        mPoll.setInterval(20);
        connect(&mPoll, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QInputDialog*>(widget);
                if (!dialog || !dialog->isVisible()) {
                    continue;
                }
                label = dialog->labelText();
                if (mAnswer.isNull()) {
                    dialog->reject();
                } else {
                    dialog->setTextValue(mAnswer);
                    dialog->accept();
                }
                mPoll.stop();
            }
        });
        mPoll.start();
    }
    // The prompt the dialog showed; null until a dialog was answered.
    QString label;

private:
    QString mAnswer;
    QTimer mPoll;
};

// A text in which every search text below stands once literally, beside look-alikes that a pattern would match.
const QString Haystack = QStringLiteral("a.b axb a*b aab .* xx it's \"q\" 'q' (x)+? x [^a] b a\\b a\\\\b $1 {2} end");

} // namespace

class TestSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void findTakesTheTextLiterally_data();
    void findTakesTheTextLiterally();
    void findOptions();
    void findAllNextAndPrevious();
    void replaceAllWithQuotesAndPatternCharacters_data();
    void replaceAllWithQuotesAndPatternCharacters();
    void replaceOneMatch();
    void gotoLine_data();
    void gotoLine();
    void gotoLinePromptIsAQtInputDialog_data();
    void gotoLinePromptIsAQtInputDialog();
    void searchBoxOpens();
    void menusOpenOnceThePageIsReady();

private:
    // Scripts reach the page in order: whatever the test sends or asks next finds the text and the caret set.
    void setText(const QString& text) {
        mEditor->setText(text);
        mEditor->NavigateStart();
    }

    std::unique_ptr<Editor> mEditor;
};

void TestSearch::initTestCase() {
    mEditor = std::make_unique<Editor>();
    mEditor->resize(640, 480);
    mEditor->setMode(Editor::Modes::CSS);
    mEditor->show();
    QVERIFY(WebTest::waitForReady(mEditor.get()));
}

void TestSearch::cleanupTestCase() {
    mEditor.reset();
}

void TestSearch::findTakesTheTextLiterally_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("full stop") << "a.b";
    QTest::newRow("full stop and asterisk") << ".*";
    QTest::newRow("asterisk") << "a*b";
    QTest::newRow("apostrophe") << "it's";
    QTest::newRow("double quotes") << "\"q\"";
    QTest::newRow("single quotes") << "'q'";
    QTest::newRow("group and quantifiers") << "(x)+?";
    QTest::newRow("character class") << "[^a]";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("two backslashes") << "a\\\\b";
    QTest::newRow("dollar") << "$1";
    QTest::newRow("braces") << "{2}";
}

void TestSearch::findTakesTheTextLiterally() {
    QFETCH(QString, text);
    setText(Haystack);
    mEditor->Find(text, false, true, true, false);
    QVERIFY(WebTest::waitUntil([&] { return mEditor->SelText() == text; }, 3000));
    QCOMPARE(mEditor->SelStart(), Haystack.indexOf(text));
}

void TestSearch::findOptions() {
    setText(QStringLiteral("Word word words sword word"));
    // Case-sensitive, whole words, forwards from the start.
    mEditor->Find(QStringLiteral("word"), false, false, true, true);
    QVERIFY(WebTest::waitUntil([&] { return mEditor->SelStart() == 5; }, 3000));
    mEditor->FindNext();
    QVERIFY(WebTest::waitUntil([&] { return mEditor->SelStart() == 22; }, 3000));
    // Without wrapping the search stops at the last match: the answer comes after the search has run.
    mEditor->FindNext();
    QCOMPARE(mEditor->SelStart(), 22);
    // Backwards, wrapping, any case, parts of words: from the start it wraps to the last match.
    mEditor->NavigateStart();
    mEditor->Find(QStringLiteral("WORD"), true, true, false, false);
    QVERIFY(WebTest::waitUntil([&] { return mEditor->SelStart() == 22; }, 3000));
    QCOMPARE(
        ask(*mEditor, QStringLiteral("var o = window.editor.$search.$options;"
                                     "JSON.stringify([o.backwards, o.wrap, o.caseSensitive, o.wholeWord, o.regExp])")),
        QStringLiteral("[true,true,false,false,false]"));
}

void TestSearch::findAllNextAndPrevious() {
    setText(QStringLiteral("x.y\nxzy x.y\nx.y"));
    mEditor->FindAll(QStringLiteral("x.y"));
    QVERIFY(WebTest::waitUntil(
        [&] { return ask(*mEditor, QStringLiteral("String(window.editor.selection.getAllRanges().length)")) == "3"; },
        3000));
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.exitMultiSelectMode();"));
    mEditor->NavigateStart();
    mEditor->Find(QStringLiteral("x.y"), false, true, false, false);
    QVERIFY(WebTest::waitUntil([&] { return mEditor->SelStart() == 0; }, 3000));
    mEditor->FindNext();
    QVERIFY(WebTest::waitUntil([&] { return mEditor->CurrentLine() == 1; }, 3000));
    QCOMPARE(mEditor->CurrentColumn(), 4);
    mEditor->FindPrev();
    QVERIFY(WebTest::waitUntil([&] { return mEditor->CurrentLine() == 0; }, 3000));
}

void TestSearch::replaceAllWithQuotesAndPatternCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    QTest::newRow("pattern characters in the search") << "a.b axb a.b"
                                                      << "a.b"
                                                      << "it's \"q\""
                                                      << "it's \"q\" axb it's \"q\"";
    QTest::newRow("quotes in both") << "say 'hi' and \"hi\""
                                    << "'hi'"
                                    << "\"bye\""
                                    << "say \"bye\" and \"hi\"";
    QTest::newRow("backslashes and line breaks in the replacement") << "x(1) x(2) x(1)"
                                                                    << "x(1)"
                                                                    << "a\\b\nc"
                                                                    << "a\\b\nc x(2) a\\b\nc";
    QTest::newRow("pattern characters in the replacement") << "one two one"
                                                           << "one"
                                                           << ".* [^a] (x)+? $1"
                                                           << ".* [^a] (x)+? $1 two .* [^a] (x)+? $1";
    QTest::newRow("markup") << "<b>x</b> y"
                            << "</b>"
                            << "</script>"
                            << "<b>x</script> y";
}

void TestSearch::replaceAllWithQuotesAndPatternCharacters() {
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    setText(text);
    mEditor->Find(search, false, true, true, false);
    mEditor->ReplaceAll(replacement);
    QVERIFY(WebTest::waitUntil([&] { return mEditor->Text() == result; }, 3000));
}

void TestSearch::replaceOneMatch() {
    setText(QStringLiteral("b-b-b"));
    mEditor->Find(QStringLiteral("b"), false, true, true, false);
    // Replaces the current match and moves on to the next.
    mEditor->Replace(QStringLiteral("'X'"));
    QVERIFY(WebTest::waitUntil([&] { return mEditor->Text() == QStringLiteral("'X'-b-b"); }, 3000));
    mEditor->Replace(QStringLiteral("\"Y\""));
    QVERIFY(WebTest::waitUntil([&] { return mEditor->Text() == QStringLiteral("'X'-\"Y\"-b"); }, 3000));
}

void TestSearch::gotoLine_data() {
    QTest::addColumn<qint64>("line");
    QTest::addColumn<qint64>("row");
    QTest::addColumn<qint64>("column");
    QTest::newRow("line 1 is the first row") << qint64(1) << qint64(0) << qint64(0);
    QTest::newRow("line 3") << qint64(3) << qint64(2) << qint64(0);
    QTest::newRow("past the end: the end") << qint64(99) << qint64(4) << qint64(2);
}

void TestSearch::gotoLine() {
    QFETCH(qint64, line);
    QFETCH(qint64, row);
    QFETCH(qint64, column);
    setText(QStringLiteral("l1\nl2\nl3\nl4\nl5"));
    mEditor->NavigateTo(1, 1);
    mEditor->GotoLine(line);
    QVERIFY(WebTest::waitUntil([&] { return mEditor->CurrentLine() == row; }, 3000));
    QCOMPARE(mEditor->CurrentColumn(), column);
}

void TestSearch::gotoLinePromptIsAQtInputDialog_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<qint64>("row");
    QTest::newRow("a number") << "4" << qint64(3);
    QTest::newRow("leading digits count") << "3abc" << qint64(2);
    QTest::newRow("no digits: nothing") << "abc" << qint64(1);
    QTest::newRow("cancelled: nothing") << QString() << qint64(1);
}

void TestSearch::gotoLinePromptIsAQtInputDialog() {
    QFETCH(QString, answer);
    QFETCH(qint64, row);
    setText(QStringLiteral("l1\nl2\nl3\nl4\nl5"));
    mEditor->NavigateTo(1, 1);

    DialogAnswerer answerer(answer);
    // As the Edit menu's Go To Line command asks.
    QVERIFY(mEditor->EditGotoLine_Action());
    QVERIFY(WebTest::waitUntil([&] { return !answerer.label.isNull(); }, 5000));
    QCOMPARE(answerer.label, QStringLiteral("Enter line number: "));
    // The page's script goes on from the answered prompt before it takes the next question.
    QCOMPARE(mEditor->CurrentLine(), row);
}

void TestSearch::searchBoxOpens() {
    auto visible = [&](const char* selector) {
        return ask(*mEditor, QStringLiteral("String($('%1').is(':visible'))").arg(QLatin1String(selector)));
    };
    mEditor->ShowFind();
    QVERIFY(WebTest::waitUntil([&] { return visible(".ace_search") == "true"; }, 3000));
    QCOMPARE(visible(".ace_replace_form"), QStringLiteral("false"));
    mEditor->ShowReplace();
    QVERIFY(WebTest::waitUntil([&] { return visible(".ace_replace_form") == "true"; }, 3000));
    mEditor->ExecuteJavaScript(QStringLiteral("window.editor.searchBox.hide();"));
}

void TestSearch::menusOpenOnceThePageIsReady() {
    Editor editor;
    editor.resize(500, 400);
    editor.show();
    // Asked for before the page is ready: both open when it is.
    editor.ShowSettingsMenu();
    editor.ShowShortcutsMenu();
    QVERIFY(WebTest::waitForReady(&editor));
    QVERIFY(WebTest::waitUntil(
        [&] {
            return ask(editor, QStringLiteral("String($('#ace_settingsmenu').length + $('#kbshortcutmenu').length)")) ==
                   "2";
        },
        3000));
}

LUMIVRA_TEST_MAIN(TestSearch)
#include "tst_ziziruduSyntaxEditor_search.moc"
