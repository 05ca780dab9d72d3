// The scripts behind the editor's properties, the page pieces built from its cache and the order in which the
// cache is applied again when the page becomes ready; a recording double stands in for the page.
#include "RecordingSyntaxEditor.h"
#include "SyntaxEditorScripts.h"
#include "TestMain.h"
#include "ZiziruduSyntaxEditor.h"

#include <QTest>

#include <functional>

using Editor = ZiziruduSyntaxEditor;
using Setter = std::function<void(Editor&)>;
using SyntaxEditorScripts::selectRange;
using SyntaxEditorScripts::wrapped;
// QTest columns and QFETCH store their values in QVariant, so the std::function type must be
// registered as a metatype before addColumn<Setter> can hold the lambdas.
Q_DECLARE_METATYPE(Setter)

using RecordingEditor = RecordingSyntaxEditor;

// Each slot drives a RecordingSyntaxEditor: setters are checked by the exact script texts the
// editor records. Getters are checked against the answers table, keyed by script text.
// answerFirstProbe, answerSecondProbe and makeReady move the double through the page's start-up
// stages.
class TestProperties : public QObject {
    Q_OBJECT

private slots:
    void settersSendTheirScript_data();
    void settersSendTheirScript();
    void defaultsBeforeAnySetter();
    void modeAndThemeIdentifiers_data();
    void modeAndThemeIdentifiers();
    void selectionSettersSendTheWholeRange();
    void gettersWithoutAnAnswer();
    void gettersWithThePagesAnswer();
    void pageMarkupCarriesTheTextAsText();
    void pageScriptStartsFromTheCache();
    void readyReappliesTheCacheInOrder();
};

// Each row pairs one setter call with the exact script it must produce. Scripts with and without
// the window. prefix are both listed as they are expected verbatim.
void TestProperties::settersSendTheirScript_data() {
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<QString>("script");
    // Queued scripts wait for the page; the others are only sent to a ready page.
    QTest::addColumn<bool>("queued");

    // One setter turns off both the basic and the live completion in a single setOptions call.
    QTest::newRow("Autocomplete") << Setter([](Editor& e) { e.setAutocomplete(false); })
                                  << "window.editor.setOptions({enableBasicAutocompletion:false,"
                                     "enableLiveAutocompletion:false});"
                                  << true;
    QTest::newRow("AutoMatching") << Setter([](Editor& e) { e.setAutoMatching(false); })
                                  << "window.editor.setOptions({behavioursEnabled:false});" << true;
    QTest::newRow("DisplayIndentGuides") << Setter([](Editor& e) { e.setDisplayIndentGuides(false); })
                                         << "window.editor.setDisplayIndentGuides(false);" << true;
    // The property is inverted on its way to the page: disabling sends read-only true. The row is
    // not queued, so before the page exists it reaches the page only through the cache.
    QTest::newRow("Enabled false is read-only")
        << Setter([](Editor& e) { e.setEnabled(false); }) << "window.editor.setReadOnly(true);" << false;
    QTest::newRow("FadeFoldWidgets") << Setter([](Editor& e) { e.setFadeFoldWidgets(true); })
                                     << "window.editor.setFadeFoldWidgets(true);" << true;
    QTest::newRow("FontSize") << Setter([](Editor& e) { e.setFontSize(17); }) << "editor.setFontSize(17);" << true;
    QTest::newRow("Mode") << Setter([](Editor& e) { e.setMode(Editor::Modes::CSS); })
                          << "window.editor.getSession().setMode('ace/mode/css');" << true;
    // No range check: a negative column such as -3 goes into the script unchanged.
    QTest::newRow("PrintMarginColumn negative")
        << Setter([](Editor& e) { e.setPrintMarginColumn(-3); }) << "editor.setPrintMarginColumn(-3);" << true;
    QTest::newRow("ShowFoldWidgets") << Setter([](Editor& e) { e.setShowFoldWidgets(false); })
                                     << "editor.setShowFoldWidgets(false);" << true;
    QTest::newRow("ShowInvisibles") << Setter([](Editor& e) { e.setShowInvisibles(true); })
                                    << "editor.setShowInvisibles(true);" << true;
    QTest::newRow("ShowPrintMargin") << Setter([](Editor& e) { e.setShowPrintMargin(true); })
                                     << "editor.setShowPrintMargin(true);" << true;
    QTest::newRow("TabSize") << Setter([](Editor& e) { e.setTabSize(2); })
                             << "window.editor.getSession().setTabSize(2);" << false;
    QTest::newRow("Theme") << Setter([](Editor& e) { e.setTheme(Editor::Themes::Clouds); })
                           << "window.editor.setTheme('ace/theme/clouds');" << true;
    QTest::newRow("UseSoftTabs") << Setter([](Editor& e) { e.setUseSoftTabs(false); })
                                 << "window.editor.getSession().setUseSoftTabs(false);" << true;
    QTest::newRow("WordWrap") << Setter([](Editor& e) { e.setWordWrap(true); })
                              << "window.editor.getSession().setUseWrapMode(true);" << false;
    // Quote, double quote and backslash each gain a backslash, and the CR-LF pair reaches the
    // script as the single escape \r. window.settingValue is true only around setValue, which the
    // row's name ties to no change report being raised.
    QTest::newRow("Text escaped, without a change report")
        << Setter([](Editor& e) { e.setText(QStringLiteral("a'b\"c\\d\r\ne")); })
        << "window.settingValue = true;window.editor.setValue('a\\'b\\\"c\\\\d\\re');window.settingValue = false;"
        << false;
    // The escaped text replaces whatever range the page's selection holds at that moment.
    QTest::newRow("SelText replaces the selection")
        << Setter([](Editor& e) { e.setSelText(QStringLiteral("x'y")); })
        << "window.editor.getSession().replace(window.editor.getSelection().getRange(), 'x\\'y');" << false;
}

void TestProperties::settersSendTheirScript() {
    QFETCH(Setter, setter);
    QFETCH(QString, script);
    QFETCH(bool, queued);

    // Before the page: nothing runs; a queued script waits and runs in the batch after the page script.
    RecordingEditor editor;
    setter(editor);
    QCOMPARE(editor.scripts, QStringList());
    // Index 0 of the recorded scripts is the direct run of the page script, so a queued setter's
    // batch is expected at index 1.
    editor.answerFirstProbe();
    // The direct run of the page script, the queued batch if any, the second probe.
    QCOMPARE(editor.scripts.size(), queued ? 3 : 2);
    if (queued) {
        QCOMPARE(editor.scripts.at(1), wrapped(script));
    }

    // Once ready, every setter sends at once, also when the value is the one already held.
    editor.answerSecondProbe();
    // Cleared so that only the two setter calls below are compared.
    editor.scripts.clear();
    setter(editor);
    // The same value twice still sends twice: setters do not skip a value equal to the cached one.
    setter(editor);
    QCOMPARE(editor.scripts, (QStringList{wrapped(script), wrapped(script)}));
}

// With no page and no setter, the getters read the cache's initial values.
void TestProperties::defaultsBeforeAnySetter() {
    RecordingEditor editor;
    QCOMPARE(editor.Mode(), Editor::Modes::Abap);
    QCOMPARE(editor.Theme(), Editor::Themes::Ambiance);
    QCOMPARE(editor.Enabled(), true);
    QCOMPARE(editor.TabSize(), 4);
    QCOMPARE(editor.FontSize(), 12);
    QCOMPARE(editor.PrintMarginColumn(), 80);
    QCOMPARE(editor.ShowFoldWidgets(), true);
    QCOMPARE(editor.UseSoftTabs(), true);
    QCOMPARE(editor.WordWrap(), false);
    QCOMPARE(editor.Autocomplete(), true);
    QCOMPARE(editor.AutoMatching(), true);
}

// Enum values are looked up by number. Mode 142 (yaml) is the last named mode and theme 33 (xcode)
// the last named theme. One past either end, or -1, yields an empty identifier, so the script ends
// in 'ace/mode/' or 'ace/theme/'.
void TestProperties::modeAndThemeIdentifiers_data() {
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<QString>("script");
    QTest::newRow("mode 0") << Setter([](Editor& e) { e.setMode(Editor::Modes(0)); })
                            << "window.editor.getSession().setMode('ace/mode/abap');";
    QTest::newRow("mode 19") << Setter([](Editor& e) { e.setMode(Editor::Modes(19)); })
                             << "window.editor.getSession().setMode('ace/mode/css');";
    QTest::newRow("mode 49") << Setter([](Editor& e) { e.setMode(Editor::Modes(49)); })
                             << "window.editor.getSession().setMode('ace/mode/html');";
    QTest::newRow("mode 69") << Setter([](Editor& e) { e.setMode(Editor::Modes(69)); })
                             << "window.editor.getSession().setMode('ace/mode/live_script');";
    QTest::newRow("mode 93") << Setter([](Editor& e) { e.setMode(Editor::Modes(93)); })
                             << "window.editor.getSession().setMode('ace/mode/php');";
    QTest::newRow("mode 140") << Setter([](Editor& e) { e.setMode(Editor::Modes(140)); })
                              << "window.editor.getSession().setMode('ace/mode/pelm');";
    QTest::newRow("mode 142") << Setter([](Editor& e) { e.setMode(Editor::Modes(142)); })
                              << "window.editor.getSession().setMode('ace/mode/yaml');";
    QTest::newRow("mode 143 names nothing") << Setter([](Editor& e) { e.setMode(Editor::Modes(143)); })
                                            << "window.editor.getSession().setMode('ace/mode/');";
    QTest::newRow("mode -1 names nothing") << Setter([](Editor& e) { e.setMode(Editor::Modes(-1)); })
                                           << "window.editor.getSession().setMode('ace/mode/');";
    QTest::newRow("theme 3") << Setter([](Editor& e) { e.setTheme(Editor::Themes(3)); })
                             << "window.editor.setTheme('ace/theme/clouds');";
    QTest::newRow("theme 15") << Setter([](Editor& e) { e.setTheme(Editor::Themes(15)); })
                              << "window.editor.setTheme('ace/theme/kuroir');";
    QTest::newRow("theme 33") << Setter([](Editor& e) { e.setTheme(Editor::Themes(33)); })
                              << "window.editor.setTheme('ace/theme/xcode');";
    QTest::newRow("theme 34 names nothing")
        << Setter([](Editor& e) { e.setTheme(Editor::Themes(34)); }) << "window.editor.setTheme('ace/theme/');";
}

void TestProperties::modeAndThemeIdentifiers() {
    QFETCH(Setter, setter);
    QFETCH(QString, script);
    RecordingEditor editor;
    // Made ready first so the setter sends at once and the single recorded script is the one
    // compared.
    editor.makeReady();
    setter(editor);
    QCOMPARE(editor.scripts, QStringList{wrapped(script)});
}

// Both selection setters send a whole range from start to start plus length rather than a single
// value.
void TestProperties::selectionSettersSendTheWholeRange() {
    RecordingEditor editor;
    // Before the page only the cache changes.
    editor.setSelStart(9);
    QCOMPARE(editor.scripts, QStringList());
    QCOMPARE(editor.SelStart(), 9);

    editor.makeReady();
    editor.setSelStart(5);
    editor.setSelLength(3);
    // The length is still 0 at the first call, so start 5 gives (5,5); length 3 then gives (5,
    // 5+3) = (5,8).
    QCOMPARE(editor.scripts, (QStringList{wrapped(selectRange(5, 5)), wrapped(selectRange(5, 8))}));
}

// No answers are entered, so the page answers nothing. Text, SelStart and SelLength then fall back
// to the cached values, while the rest read as empty, zero or false.
void TestProperties::gettersWithoutAnAnswer() {
    RecordingEditor editor;
    editor.setText(QStringLiteral("cached"));
    editor.setSelStart(4);
    editor.setSelLength(2);
    QCOMPARE(editor.Text(), QStringLiteral("cached"));
    QCOMPARE(editor.SelStart(), 4);
    QCOMPARE(editor.SelLength(), 2);
    QCOMPARE(editor.SelText(), QString());
    QCOMPARE(editor.CurrentLine(), 0);
    QCOMPARE(editor.CurrentColumn(), 0);
    QCOMPARE(editor.CanUndo(), false);
    QCOMPARE(editor.CanRedo(), false);
    QCOMPARE(editor.IsDirty(), false);
}

// Answers are keyed by the exact script text, so each key must match what the getter sends
// character for character.
void TestProperties::gettersWithThePagesAnswer() {
    RecordingEditor editor;
    editor.setText(QStringLiteral("cached"));
    const QString offsets = QStringLiteral(
        "var selRange = window.editor.selection.getRange();JSON.stringify(window.rangeToCharPos(selRange));");

    // The page's line breaks come back as the host's.
    editor.answers[QStringLiteral("window.editor.getValue();")] = QStringLiteral("a\rb\r\nc");
    // Both the lone CR and the CR-LF pair come back as LF.
    QCOMPARE(editor.Text(), QStringLiteral("a\nb\nc"));
    // An emptied editor reads as empty, not as the text it held before.
    editor.answers[QStringLiteral("window.editor.getValue();")] = QString();
    QCOMPARE(editor.Text(), QString());
    editor.answers.clear();
    // After the empty answer, a read with no answer at all gives the empty text too, not the
    // earlier "cached".
    QCOMPARE(editor.Text(), QString());

    // The page answers a JSON pair of character offsets. For [5,8] the start is 5 and the length
    // is 8 - 5 = 3.
    editor.answers[offsets] = QStringLiteral("[5,8]");
    QCOMPARE(editor.SelStart(), 5);
    QCOMPARE(editor.SelLength(), 3);
    // An array without exactly two entries leaves the previous values in place: start stays 5 and
    // length stays 3.
    editor.answers[offsets] = QStringLiteral("[]");
    QCOMPARE(editor.SelStart(), 5);
    editor.answers[offsets] = QStringLiteral("[1,2,3]");
    QCOMPARE(editor.SelLength(), 3);

    editor.answers[QStringLiteral("window.editor.getSelectedText();")] = QStringLiteral("x\ry");
    QCOMPARE(editor.SelText(), QStringLiteral("x\ny"));
    // The row of the selection start is read as a base-10 string and returned as the line.
    editor
        .answers[QStringLiteral("var selRange = window.editor.selection.getRange();selRange.start.row.toString(10);")] =
        QStringLiteral("12");
    QCOMPARE(editor.CurrentLine(), 12);
    // CanUndo follows the page's undo history, and IsDirty follows it too. setIsDirty(false) below
    // cannot clear it while the page still reports an undo step.
    editor.answers[QStringLiteral("window.editor.getSession().getUndoManager().hasUndo();")] = true;
    QCOMPARE(editor.CanUndo(), true);
    QCOMPARE(editor.IsDirty(), true);
    editor.setIsDirty(false);
    QCOMPARE(editor.IsDirty(), true);
}

// The text is put into the editor div as text. <, > and & become entities, so a script tag in it
// cannot run, and an existing &amp; becomes &amp;amp;. CR-LF becomes LF.
void TestProperties::pageMarkupCarriesTheTextAsText() {
    RecordingEditor editor;
    editor.setText(QStringLiteral("a\r\n</div><script>window.injected = 1;</script>&amp;"));
    QCOMPARE(
        editor.pageMarkup(),
        QStringLiteral("<div id='dropzone'><div id='dropzone-caption'></div><div id='dropzone-overlay'></div></div>"
                       "<div id='editor' style='z-index:1;position:absolute;left:0;top:0;width:100%;height:100%;'>"
                       "a\n&lt;/div&gt;&lt;script&gt;window.injected = 1;&lt;/script&gt;&amp;amp;</div>"));
    // The page was built from the text with the host's line ends.
    QCOMPARE(editor.Text(), QStringLiteral("a\n</div><script>window.injected = 1;</script>&amp;"));
}

// Every setter is called before any page exists, so the page script must take each value from the
// cache.
void TestProperties::pageScriptStartsFromTheCache() {
    RecordingEditor editor;
    editor.setTheme(Editor::Themes::Kuroir);
    editor.setMode(Editor::Modes::CSS);
    editor.setEnabled(false);
    editor.setWordWrap(true);
    editor.setTabSize(2);
    editor.setUseSoftTabs(false);
    editor.setDisplayIndentGuides(false);
    editor.setAutocomplete(false);
    editor.setAutoMatching(false);
    // Fixed order: create the editor, then theme, mode, read-only, wrap, tab size, soft tabs,
    // guides, completion, matching, then drop the ctrl-, and command-, bindings. startsWith allows
    // more to follow.
    const QString start = QStringLiteral(
        "window.editor = ace.edit('editor');window.editor.$blockScrolling = Infinity;"
        "window.editor.setTheme('ace/theme/kuroir');window.editor.getSession().setMode('ace/mode/css');"
        "window.editor.setReadOnly(true);window.editor.getSession().setUseWrapMode(true);"
        "window.editor.getSession().setTabSize(2);window.editor.getSession().setUseSoftTabs(false);"
        "window.editor.setDisplayIndentGuides(false);"
        "window.editor.setOptions({enableBasicAutocompletion:false,enableLiveAutocompletion:false});"
        "window.editor.setOptions({behavioursEnabled:false});"
        "window.editor.commands.bindKeys({'ctrl-,':null});window.editor.commands.bindKeys({'command-,':null});");
    QVERIFY(editor.pageScript().startsWith(start));
}

// Queued and unqueued setters are mixed, and the theme is set twice, to tell the queued batch
// apart from the later reapplication of the cache.
void TestProperties::readyReappliesTheCacheInOrder() {
    RecordingEditor editor;
    editor.setText(QStringLiteral("body {}"));
    editor.setEnabled(false);
    editor.setMode(Editor::Modes::CSS);
    editor.setSelStart(1);
    editor.setSelLength(2);
    editor.setTabSize(8);
    editor.setTheme(Editor::Themes::Clouds);
    editor.setTheme(Editor::Themes::Kuroir);
    editor.setWordWrap(true);

    // The batch holds only the queued setters (mode and both theme calls) in call order. Text,
    // enabled, selection, tab size and wrap are absent from it.
    editor.answerFirstProbe();
    // Queued setters run in their order, after the page script.
    QCOMPARE(editor.scripts.at(1), wrapped(QStringLiteral("window.editor.getSession().setMode('ace/mode/css');"
                                                          "window.editor.setTheme('ace/theme/clouds');"
                                                          "window.editor.setTheme('ace/theme/kuroir');")));
    editor.scripts.clear();
    // The second probe sends each cached value once more. The theme now goes out once, as the last
    // value, kuroir.
    editor.answerSecondProbe();
    // Start 1 and length 2 give selectRange(1, 1+2) = (1,3), sent twice, once for the start and
    // once for the length.
    const QStringList expected = {
        wrapped(QStringLiteral("window.settingValue = true;window.editor.setValue('body {}');"
                               "window.settingValue = false;")),
        wrapped(QStringLiteral("window.editor.setReadOnly(true);")),
        wrapped(QStringLiteral("window.editor.getSession().setMode('ace/mode/css');")),
        wrapped(selectRange(1, 3)),
        wrapped(selectRange(1, 3)),
        wrapped(QStringLiteral("window.editor.getSession().setTabSize(8);")),
        wrapped(QStringLiteral("window.editor.setTheme('ace/theme/kuroir');")),
        wrapped(QStringLiteral("window.editor.getSession().setUseWrapMode(true);")),
    };
    // Only the leading scripts are compared; the one extra script after them is checked by count.
    QCOMPARE(editor.scripts.mid(0, expected.size()), expected);
    // Then the base hides the loader.
    QCOMPARE(editor.scripts.size(), expected.size() + 1);
}

LUMIVRA_TEST_MAIN(TestProperties)
#include "tst_ziziruduSyntaxEditor_properties.moc"
