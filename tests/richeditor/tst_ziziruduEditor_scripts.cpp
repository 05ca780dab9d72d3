// The exact scripts and markup that the rich text editor sends for its settings, view, zoom, content, insert
// builders and option updates, by channel, against a recording double.
#include "ScriptEditor.h"
#include "TestMain.h"
#include "ZiziruduEditorEntry.h"
#include "ZiziruduEditorFonts.h"
#include "ZiziruduEditorLineHeights.h"
#include "ZiziruduEditorStyles.h"
#include "ZiziruduEditorTemplates.h"
#include "ZiziruduEditorToolbar.h"

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using Languages = ZiziruduEditor::Languages;
using Views = ZiziruduEditor::Views;
using Rules = ZiziruduEditor::HorizontalRuleStyles;

namespace {

// Shared tail of both embed frames. It first closes the single-quoted src that youTube and vimeo
// open, then adds fixed frame attributes, so the id is spliced between the two literals.
const QString Frame = QStringLiteral("' frameborder='0' allow='accelerometer; autoplay; clipboard-write; "
                                     "encrypted-media; gyroscope; picture-in-picture'></iframe>");

// The id goes in as given, so a row passes it already HTML-escaped. For a watch address with
// "&t=5" the row passes "ID&amp;t=5".
QString youTube(const QString& id) {
    return QStringLiteral("<iframe width='500' height='300' src='https://www.youtube.com/embed/") + id + Frame;
}

// Expected Vimeo frame markup; the id is spliced in unchanged, as in youTube.
QString vimeo(const QString& id) {
    return QStringLiteral("<iframe width='500' height='300' src='https://player.vimeo.com/video/") + id + Frame;
}

// Fallback markup for an address that is taken as neither video service. The address goes in as
// given, so rows pass it escaped, e.g. "clip.mp4?a=1&amp;b=2".
QString video(const QString& address) {
    return QStringLiteral("<video controls><source src='") + address +
           QStringLiteral("'>Video Element Unsupported.</video>");
}

// Expected spell-check script. The flag appears twice: bare, as a script literal for the body's
// attribute, and in quotes for the editing area's attribute. The language is spliced inside single
// quotes, so a row with a quote in it passes the backslash-escaped form.
QString spellCheck(const QString& flag, const QString& language) {
    return QStringLiteral("(function() {document.body.setAttribute('spellcheck', ") + flag +
           QStringLiteral(");var $editor = $(editor.getContext().element.wysiwyg).attr('spellcheck', '") + flag +
           QStringLiteral("');$editor.attr('lang', '") + language +
           QStringLiteral("');$editor.focus();$editor.blur();})();");
}

// Expected zoom script; the factor is text exactly as the host formats it, so 100 percent arrives
// as "1.0", not "1".
QString zoom(const QString& factor) {
    return QStringLiteral("$(editor.getContext().element.editorArea).css('zoom', ") + factor + QStringLiteral(");");
}

} // namespace

// Each slot compares the exact lists the recording double keeps: direct scripts, queued scripts,
// synchronous queries and inserted fragments. Any extra or missing entry fails a row.
class TestEditorScripts : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and every data row, so each row starts with a
    // new double and empty recordings.
    void init() { mEditor = std::make_unique<ScriptEditor>(); }
    void cleanup() { mEditor.reset(); }

    void settingScripts_data();
    void settingScripts();
    void settingsReadBackWithoutAskingThePage();
    void insertBuilderMarkup_data();
    void insertBuilderMarkup();
    void insertImageFromFile();
    void contentBeforeAndAfterReady();
    void contentSetBetweenSetUpAndReadyIsQueued();
    void optionUpdateScripts_data();
    void optionUpdateScripts();
    void outsideContentIsCleanedOnItsWayIn_data();
    void outsideContentIsCleanedOnItsWayIn();
    void startingContentIsCleaned();

private:
    // Owned here and replaced per row; cleanup drops it so no recording leaks into the next row.
    std::unique_ptr<ScriptEditor> mEditor;
};

// Each row names an action and the scripts it must produce on each channel. A setter that writes
// directly must leave the queued list empty, and the other way round.
void TestEditorScripts::settingScripts_data() {
    QTest::addColumn<EditorAction>("action");
    QTest::addColumn<QVariant>("answer"); // the page's answer to a synchronous query; invalid for none
    QTest::addColumn<QStringList>("direct");
    QTest::addColumn<QStringList>("queued");
    QTest::addColumn<QStringList>("queries");

    // An invalid answer makes settingScripts leave the double's syncAnswer alone, so rows without
    // a page question need no answer.
    const QVariant none;
    // The synchronous read the relative zoom steps make. The "|| '1'" gives '1' when the page
    // reports no zoom.
    const QString zoomQuery = QStringLiteral("$(editor.getContext().element.editorArea).css('zoom') || '1';");

    // Custom CSS goes directly into the head element with id additionalCss.
    QTest::newRow("CustomCSS plain") << EditorAction([](ScriptEditor& e) {
        e.setCustomCSS("p { color: red; }");
    }) << none << QStringList{"$(document.head).children('#additionalCss').html('p { color: red; }');"}
                                     << QStringList{} << QStringList{};
    QTest::newRow("CustomCSS quotes, backslashes, line ends")
        << EditorAction([](ScriptEditor& e) { e.setCustomCSS("a::after { content: 'It\"s\\'; }\r\nb {}\nc {}"); })
        << none
        << QStringList{R"($(document.head).children('#additionalCss').html('a::after { content: \'It\"s\\\'; }\rb {}\rc {}');)"}
        << QStringList{} << QStringList{};
    // Enabling and disabling go through the queue, not directly.
    QTest::newRow("Enabled false") << EditorAction([](ScriptEditor& e) { e.setEnabled(false); }) << none
                                   << QStringList{} << QStringList{"editor.disabled();"} << QStringList{};
    QTest::newRow("Enabled true") << EditorAction([](ScriptEditor& e) { e.setEnabled(true); }) << none << QStringList{}
                                  << QStringList{"editor.enabled();"} << QStringList{};
    // The queue keeps both scripts in call order; a later call does not replace an earlier one.
    QTest::newRow("Enabled false then true queues both") << EditorAction([](ScriptEditor& e) {
        e.setEnabled(false);
        e.setEnabled(true);
    }) << none << QStringList{} << QStringList{"editor.disabled();", "editor.enabled();"}
                                                         << QStringList{};
    // Locales are sent directly as a setOptions call keyed into SUNEDITOR_LANG.
    QTest::newRow("Locale English") << EditorAction([](ScriptEditor& e) { e.setLocale(Languages::English); }) << none
                                    << QStringList{"editor.setOptions({lang: SUNEDITOR_LANG['en']});"} << QStringList{}
                                    << QStringList{};
    // The enum value 13 maps to the 'pt_br' key.
    QTest::newRow("Locale 13") << EditorAction([](ScriptEditor& e) { e.setLocale(Languages(13)); }) << none
                               << QStringList{"editor.setOptions({lang: SUNEDITOR_LANG['pt_br']});"} << QStringList{}
                               << QStringList{};
    QTest::newRow("Locale Ukrainian") << EditorAction([](ScriptEditor& e) { e.setLocale(Languages::Ukrainian); })
                                      << none << QStringList{"editor.setOptions({lang: SUNEDITOR_LANG['ua']});"}
                                      << QStringList{} << QStringList{};
    // The value 19 lies past the named languages and falls back to the 'en' key rather than
    // failing.
    QTest::newRow("Locale out of range") << EditorAction([](ScriptEditor& e) { e.setLocale(Languages(19)); }) << none
                                         << QStringList{"editor.setOptions({lang: SUNEDITOR_LANG['en']});"}
                                         << QStringList{} << QStringList{};
    // The padding is stored on the element's data and applied to the editing area, with px
    // appended to the number.
    QTest::newRow("Padding 16") << EditorAction([](ScriptEditor& e) { e.setPadding(16); }) << none
                                << QStringList{"(function() {var padding = '16px';$(element).data('padding', padding);"
                                               "$(editor.getContext().element.wysiwyg).css('padding', padding);})();"}
                                << QStringList{} << QStringList{};
    // A negative padding is passed on unchanged as '-5px'.
    QTest::newRow("Padding negative")
        << EditorAction([](ScriptEditor& e) { e.setPadding(-5); }) << none
        << QStringList{"(function() {var padding = '-5px';$(element).data('padding', padding);"
                       "$(editor.getContext().element.wysiwyg).css('padding', padding);})();"}
        << QStringList{} << QStringList{};
    // Read-only goes through the queue.
    QTest::newRow("ReadOnly true") << EditorAction([](ScriptEditor& e) { e.setReadOnly(true); }) << none
                                   << QStringList{} << QStringList{"editor.readOnly(true);"} << QStringList{};
    // Setting the same value twice queues two identical scripts; nothing compares with the stored
    // value.
    QTest::newRow("ReadOnly false, the same value again") << EditorAction([](ScriptEditor& e) {
        e.setReadOnly(false);
        e.setReadOnly(false);
    }) << none << QStringList{} << QStringList{"editor.readOnly(false);", "editor.readOnly(false);"}
                                                          << QStringList{};
    QTest::newRow("RTL true") << EditorAction([](ScriptEditor& e) { e.setRTL(true); }) << none << QStringList{}
                              << QStringList{"editor.setOptions({rtl: true});"} << QStringList{};
    // Spell check uses the stored language, which starts as en_US.
    QTest::newRow("SpellCheck false") << EditorAction([](ScriptEditor& e) { e.setSpellCheck(false); }) << none
                                      << QStringList{spellCheck("false", "en_US")} << QStringList{} << QStringList{};
    // clearAll between the setters drops the first script, so the row sees only the language
    // setter's script. That script carries the stored false flag.
    QTest::newRow("SpellCheckLanguage with the stored flag") << EditorAction([](ScriptEditor& e) {
        e.setSpellCheck(false);
        e.clearAll();
        e.setSpellCheckLanguage("de_DE");
    }) << none << QStringList{spellCheck("false", "de_DE")} << QStringList{}
                                                             << QStringList{};
    // The flag is the default true here. The quotes in the language come out backslash-escaped
    // inside the literal, so the text stays one string argument.
    QTest::newRow("SpellCheckLanguage escaped")
        << EditorAction([](ScriptEditor& e) { e.setSpellCheckLanguage("x'); alert('y"); }) << none
        << QStringList{spellCheck("true", "x\\'); alert(\\'y")} << QStringList{} << QStringList{};

    // A view change asks the page nothing: the page itself compares the view asked for with the one it shows.
    const QString toCode =
        QStringLiteral("if (editor.core._variable.isCodeView !== true) editor.core.toggleCodeView();");
    // Both view scripts are sent directly, and each guards its toggle so a page already in that
    // view stays in it.
    const QString toVisual =
        QStringLiteral("if (editor.core._variable.isCodeView !== false) editor.core.toggleCodeView();");
    QTest::newRow("View to Code") << EditorAction([](ScriptEditor& e) { e.setView(Views::Code); }) << none
                                  << QStringList{toCode} << QStringList{} << QStringList{};
    QTest::newRow("View to Visual") << EditorAction([](ScriptEditor& e) { e.setView(Views::Visual); }) << none
                                    << QStringList{toVisual} << QStringList{} << QStringList{};

    // Reset sends the factor 1 directly, with no page query.
    QTest::newRow("ZoomReset") << EditorAction([](ScriptEditor& e) { e.ZoomReset(); }) << none
                               << QStringList{"$(editor.getContext().element.editorArea).css('zoom', 1);"}
                               << QStringList{} << QStringList{};
    // Percent to factor, worked: 125 gives "1.25" and 100 gives "1.0". 5, 10 and -20 all give
    // "0.1", so absolute zoom never goes below 0.1.
    const QList<QPair<qint64, QString>> zooms{{5, "0.1"},    {10, "0.1"},  {100, "1.0"},
                                              {125, "1.25"}, {-20, "0.1"}, {333, "3.33"}};
    for (const auto& [percent, factor] : zooms) {
        QTest::addRow("ZoomText %lld", percent) << EditorAction([percent](ScriptEditor& e) { e.ZoomText(percent); })
                                                << none << QStringList{zoom(factor)} << QStringList{} << QStringList{};
    }
    // A relative step reads the current zoom with one synchronous query and adds 0.1 to it: "1"
    // gives "1.1", "1.5" gives "1.6".
    QTest::newRow("ZoomTextIn from 1") << EditorAction([](ScriptEditor& e) { e.ZoomTextIn(); }) << QVariant("1")
                                       << QStringList{zoom("1.1")} << QStringList{} << QStringList{zoomQuery};
    QTest::newRow("ZoomTextIn from 1.5") << EditorAction([](ScriptEditor& e) { e.ZoomTextIn(); }) << QVariant("1.5")
                                         << QStringList{zoom("1.6")} << QStringList{} << QStringList{zoomQuery};
    // The relative step out has no floor: "0.1" gives "0.0", unlike the absolute ZoomText.
    QTest::newRow("ZoomTextOut from 0.1") << EditorAction([](ScriptEditor& e) { e.ZoomTextOut(); }) << QVariant("0.1")
                                          << QStringList{zoom("0.0")} << QStringList{} << QStringList{zoomQuery};
    // An answer given as the number 0, not text, is read the same way and gives "-0.1".
    QTest::newRow("ZoomTextOut from 0") << EditorAction([](ScriptEditor& e) { e.ZoomTextOut(); }) << QVariant(0)
                                        << QStringList{zoom("-0.1")} << QStringList{} << QStringList{zoomQuery};

    QTest::newRow("SetFocus") << EditorAction([](ScriptEditor& e) { e.SetFocus(); }) << none
                              << QStringList{"editor.core.focus();"} << QStringList{} << QStringList{};
    // The code view theme goes directly as a CodeMirror option, 'lesser-dark' for dark and
    // 'default' for light.
    QTest::newRow("code view theme dark")
        << EditorAction([](ScriptEditor& e) { e.setThemeDark(true); }) << none
        << QStringList{"(function() {var options = {  codeMirror: {    src: CodeMirror,    options: {      theme: "
                       "'lesser-dark'    }  }};editor.setOptions(options);})();"}
        << QStringList{} << QStringList{};
    QTest::newRow("code view theme light")
        << EditorAction([](ScriptEditor& e) { e.setThemeDark(false); }) << none
        << QStringList{"(function() {var options = {  codeMirror: {    src: CodeMirror,    options: {      theme: "
                       "'default'    }  }};editor.setOptions(options);})();"}
        << QStringList{} << QStringList{};
}

// Runs one settingScripts row against the fresh double and compares all three recorded lists.
void TestEditorScripts::settingScripts() {
    QFETCH(EditorAction, action);
    QFETCH(QVariant, answer);
    QFETCH(QStringList, direct);
    QFETCH(QStringList, queued);
    QFETCH(QStringList, queries);
    // Only rows that give an answer override the double's answer to synchronous queries.
    if (answer.isValid()) {
        mEditor->syncAnswer = answer;
    }
    action(*mEditor);
    QCOMPARE(mEditor->direct, direct);
    QCOMPARE(mEditor->queued, queued);
    QCOMPARE(mEditor->syncQueries, queries);
}

// Getters return stored values and make no page traffic, both at their defaults and after every
// setter has run once.
void TestEditorScripts::settingsReadBackWithoutAskingThePage() {
    ScriptEditor& e = *mEditor;
    QCOMPARE(e.CustomCSS(), QString());
    QCOMPARE(e.Enabled(), true);
    QCOMPARE(e.Locale(), Languages::English);
    QCOMPARE(e.Padding(), 16);
    QCOMPARE(e.ReadOnly(), false);
    QCOMPARE(e.RTL(), false);
    QCOMPARE(e.SpellCheck(), true);
    QCOMPARE(e.SpellCheckLanguage(), QStringLiteral("en_US"));

    const QString css = QStringLiteral("p::after { content: 'a\\'b'; }\r\n");
    e.setCustomCSS(css);
    e.setEnabled(false);
    e.setLocale(Languages::Hebrew);
    e.setPadding(-3);
    e.setReadOnly(true);
    e.setRTL(true);
    e.setSpellCheck(false);
    e.setSpellCheckLanguage(QStringLiteral("he_IL"));
    // Clears the setters' own scripts, so the emptiness check that follows covers only the
    // getters.
    e.clearAll();
    QCOMPARE(e.CustomCSS(), css);
    QCOMPARE(e.Enabled(), false);
    QCOMPARE(e.Locale(), Languages::Hebrew);
    QCOMPARE(e.Padding(), -3);
    QCOMPARE(e.ReadOnly(), true);
    QCOMPARE(e.RTL(), true);
    QCOMPARE(e.SpellCheck(), false);
    QCOMPARE(e.SpellCheckLanguage(), QStringLiteral("he_IL"));
    QVERIFY(e.direct.isEmpty() && e.queued.isEmpty() && e.syncQueries.isEmpty());
    // The widget itself stays enabled: the setting is about editing inside the page.
    QVERIFY(e.isEnabled());
}

// Fragments are the builders' raw output. insertBuilderMarkup passes them through Clean before
// comparing, and an empty list means the call inserts nothing.
void TestEditorScripts::insertBuilderMarkup_data() {
    QTest::addColumn<EditorAction>("action");
    QTest::addColumn<QStringList>("fragments");

    QTest::newRow("audio") << EditorAction([](ScriptEditor& e) { e.InsertAudio("a.mp3"); })
                           << QStringList{"<audio controls src='a.mp3' > Audio Element Unsupported. </audio>"};
    // The builder escapes the address for its single-quoted attribute: ' becomes &#39; and &
    // becomes &amp;.
    QTest::newRow("audio, address escaped")
        << EditorAction([](ScriptEditor& e) { e.InsertAudio("a'b&c.mp3"); })
        << QStringList{"<audio controls src='a&#39;b&amp;c.mp3' > Audio Element Unsupported. </audio>"};
    // An empty address sends nothing at all.
    QTest::newRow("audio, empty address") << EditorAction([](ScriptEditor& e) { e.InsertAudio(""); }) << QStringList{};

    // Rule styles become __se__ classes. The enum value 1 gives dotted, and the value 7 falls back
    // to solid.
    QTest::newRow("rule solid") << EditorAction([](ScriptEditor& e) { e.InsertHorizontalRule(Rules::Solid); })
                                << QStringList{"<hr class='__se__solid'>"};
    QTest::newRow("rule 1") << EditorAction([](ScriptEditor& e) { e.InsertHorizontalRule(Rules(1)); })
                            << QStringList{"<hr class='__se__dotted'>"};
    QTest::newRow("rule dashed") << EditorAction([](ScriptEditor& e) { e.InsertHorizontalRule(Rules::Dashed); })
                                 << QStringList{"<hr class='__se__dashed'>"};
    QTest::newRow("rule 7") << EditorAction([](ScriptEditor& e) { e.InsertHorizontalRule(Rules(7)); })
                            << QStringList{"<hr class='__se__solid'>"};

    // A zero height is left out, and so is an empty alt; attributes are written in the order src,
    // width, height, alt.
    QTest::newRow("image, width only") << EditorAction([](ScriptEditor& e) { e.InsertImage("x.png", "", 10, 0); })
                                       << QStringList{"<img  src='x.png' width='10' ></img>"};
    QTest::newRow("image, all attributes")
        << EditorAction([](ScriptEditor& e) { e.InsertImage("x.png", "A picture", 640, 480); })
        << QStringList{"<img  src='x.png' width='640' height='480' alt='A picture' ></img>"};
    // Both 0 and -1 drop the size attribute; the quote in the alt is escaped.
    QTest::newRow("image, 0 and -1 leave out the size")
        << EditorAction([](ScriptEditor& e) { e.InsertImage("x.png", "It's", 0, -1); })
        << QStringList{"<img  src='x.png' alt='It&#39;s' ></img>"};
    // Angle brackets, ampersands and quotes are entity-escaped in both attributes, while the
    // backslash stays as it is.
    QTest::newRow("image, address and text escaped")
        << EditorAction([](ScriptEditor& e) { e.InsertImage("x'.png?a=1&b=<2>", "\"<b>\" \\ ", 1, 1); })
        << QStringList{"<img  src='x&#39;.png?a=1&amp;b=&lt;2&gt;' width='1' height='1' "
                       "alt='&quot;&lt;b&gt;&quot; \\ ' ></img>"};
    // An image with no address inserts nothing, even with an alt and a size.
    QTest::newRow("image, empty address")
        << EditorAction([](ScriptEditor& e) { e.InsertImage("", "alt", 1, 1); }) << QStringList{};

    // target is written only for a new window, and rel only when it is not empty.
    QTest::newRow("link, new window") << EditorAction([](ScriptEditor& e) { e.InsertLink("u", "T", true, ""); })
                                      << QStringList{"<a href='u' target='_blank'>T</a>"};
    QTest::newRow("link, rel") << EditorAction([](ScriptEditor& e) { e.InsertLink("u", "T", false, "nofollow"); })
                               << QStringList{"<a href='u' rel='nofollow'>T</a>"};
    QTest::newRow("link, everything escaped")
        << EditorAction([](ScriptEditor& e) {
               e.InsertLink("https://e.com/?a=1&b='2'", "Tom & \"Jerry\" <b>", true, "no'opener");
           })
        << QStringList{"<a href='https://e.com/?a=1&amp;b=&#39;2&#39;' target='_blank' rel='no&#39;opener'>Tom &amp; "
                       "&quot;Jerry&quot; &lt;b&gt;</a>"};
    // Unlike audio, image and video, an empty link is still inserted as an empty anchor.
    QTest::newRow("link, empty") << EditorAction([](ScriptEditor& e) { e.InsertLink("", "", false, ""); })
                                 << QStringList{"<a href=''></a>"};

    // Zero rows and columns still give a table with an empty tbody. Every cell holds a div with a
    // br, and a header row is added as th cells in a thead.
    QTest::newRow("table, nothing") << EditorAction([](ScriptEditor& e) { e.InsertTable(0, 0, false); })
                                    << QStringList{"<table>  <tbody>  </tbody></table>"};
    QTest::newRow("table, 1 by 1 with header")
        << EditorAction([](ScriptEditor& e) { e.InsertTable(1, 1, true); })
        << QStringList{"<table>  <thead>    <tr>      <th>        <div><br></div>      </th>    </tr>  </thead>  "
                       "<tbody>    <tr>      <td>        <div><br></div>      </td>    </tr>  </tbody></table>"};
    QTest::newRow("table, 2 by 2") << EditorAction([](ScriptEditor& e) { e.InsertTable(2, 2, false); })
                                   << QStringList{"<table>  <tbody>    <tr>      <td>        <div><br></div>      </td>"
                                                  "      <td>        <div><br></div>      </td>    </tr>    <tr>     "
                                                  " <td>        <div><br></div>      </td>      <td>        "
                                                  "<div><br></div>      </td>    </tr>  </tbody></table>"};

    // The id runs from v= to the end of the address, so the extra parameter stays in it and is
    // escaped.
    QTest::newRow("video, YouTube watch address with more parameters")
        << EditorAction([](ScriptEditor& e) { e.InsertVideo("https://www.youtube.com/watch?v=ID&t=5"); })
        << QStringList{youTube("ID&amp;t=5")};
    // The host is matched regardless of letter case, and the embed form keeps only the path's id.
    QTest::newRow("video, YouTube embed address")
        << EditorAction([](ScriptEditor& e) { e.InsertVideo("https://www.YouTube.com/embed/ID"); })
        << QStringList{youTube("ID")};
    // For the short host the query is dropped, so "?t=3" is lost.
    QTest::newRow("video, YouTube short address")
        << EditorAction([](ScriptEditor& e) { e.InsertVideo("https://youtu.be/ID?t=3"); })
        << QStringList{youTube("ID")};
    QTest::newRow("video, YouTube id escaped")
        << EditorAction([](ScriptEditor& e) { e.InsertVideo("https://www.youtube.com/watch?v=a'><script>"); })
        << QStringList{youTube("a&#39;&gt;&lt;script&gt;")};
    QTest::newRow("video, Vimeo") << EditorAction([](ScriptEditor& e) { e.InsertVideo("https://vimeo.com/123"); })
                                  << QStringList{vimeo("123")};
    // A closing slash is stripped from the Vimeo id.
    QTest::newRow("video, Vimeo with a closing slash")
        << EditorAction([](ScriptEditor& e) { e.InsertVideo("https://vimeo.com/123/"); }) << QStringList{vimeo("123")};
    // Without a scheme the address is not taken as a video service and falls back to a plain video
    // element.
    QTest::newRow("video, address that begins with youtu")
        << EditorAction([](ScriptEditor& e) { e.InsertVideo("youtu.be/x"); }) << QStringList{video("youtu.be/x")};
    QTest::newRow("video, other address") << EditorAction([](ScriptEditor& e) { e.InsertVideo("clip.mp4?a=1&b=2"); })
                                          << QStringList{video("clip.mp4?a=1&amp;b=2")};
    QTest::newRow("video, empty address") << EditorAction([](ScriptEditor& e) { e.InsertVideo(""); }) << QStringList{};
}

// Runs the action, brings the expected raw fragments through Clean, and checks what was inserted
// and queued.
void TestEditorScripts::insertBuilderMarkup() {
    QFETCH(EditorAction, action);
    QFETCH(QStringList, fragments);
    action(*mEditor);
    // The markup goes through the host's clean-up of every road in.
    for (QString& fragment : fragments) {
        fragment = ZiziruduEditorEntry::Clean(fragment);
    }
    QCOMPARE(mEditor->inserted, fragments);
    // Every fragment goes to the page through the one queued insert script, without the page's paste conversion.
    QStringList scripts;
    for (const QString& fragment : std::as_const(fragments)) {
        scripts.append(QStringLiteral("editor.insertHTML('") + ZiziruduDesktopControl::EscapeString(fragment) +
                       QStringLiteral("', true, true);"));
    }
    // One queued script per fragment, in the same order, and nothing is sent directly.
    QCOMPARE(mEditor->queued, scripts);
    QVERIFY(mEditor->direct.isEmpty());
}

void TestEditorScripts::insertImageFromFile() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Saved as JPEG: the page gets it re-encoded as PNG whatever the file's format.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The quotes and apostrophe in the file name test escaping, since the alt is built from the
    // file name.
    const QString path = folder.filePath(QStringLiteral("It's a \"red\" picture.jpg"));
    QVERIFY(picture.save(path, "JPG"));

    mEditor->InsertImage(QFileInfo(path));
    QCOMPARE(mEditor->inserted.size(), 1);
    const QString fragment = mEditor->inserted.first();
    // As the host's clean-up writes it.
    const QString prefix = QStringLiteral("<img src=\"data:image/png;base64,");
    QVERIFY2(fragment.startsWith(prefix), qPrintable(fragment));
    // The width and height are the picture's pixel size, 3 by 2. The attributes are double-quoted
    // as the clean-up rewrites them.
    QVERIFY(fragment.endsWith(
        QStringLiteral("\" width=\"3\" height=\"2\" alt=\"It&#39;s a &quot;red&quot; picture.jpg\"></img>")));
    // The base64 runs from the prefix to the next double quote. Decoding it as PNG and checking
    // its size shows the bytes were re-encoded rather than copied from the JPEG.
    const QByteArray png =
        QByteArray::fromBase64(fragment.mid(prefix.size()).section(QLatin1Char('"'), 0, 0).toLatin1());
    QImage decoded;
    QVERIFY(decoded.loadFromData(png, "PNG"));
    QCOMPARE(decoded.size(), QSize(3, 2));

    // No file, a missing file, a folder and a file that is no picture insert nothing.
    mEditor->clearAll();
    // A .png name holding text checks that the extension alone does not make a picture.
    const QString text = folder.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    mEditor->InsertImage(QFileInfo());
    mEditor->InsertImage(QFileInfo(folder.filePath(QStringLiteral("missing.png"))));
    mEditor->InsertImage(QFileInfo(folder.path()));
    mEditor->InsertImage(QFileInfo(text));
    QVERIFY(mEditor->inserted.isEmpty());
    QVERIFY(mEditor->queued.isEmpty());
}

// Content is cached until the page is ready; after that, reads go to the page and writes are
// queued.
void TestEditorScripts::contentBeforeAndAfterReady() {
    ScriptEditor& e = *mEditor;
    QCOMPARE(e.HTML(), QString());
    e.setHTML(QStringLiteral("<p>cached</p>"));
    QCOMPARE(e.HTML(), QStringLiteral("<p>cached</p>"));
    QCOMPARE(e.HTMLFromPage(), std::optional<QString>(QStringLiteral("<p>cached</p>")));
    QVERIFY(e.direct.isEmpty() && e.queued.isEmpty() && e.syncQueries.isEmpty());

    // Insert and Append queue their scripts whatever the page's state; Append sends nothing for empty text.
    e.Insert(QString());
    e.Append(QString());
    e.Append(QStringLiteral("<p>It's \"more\"\\</p>"));
    // Insert queues even empty text and wraps it in the page's paste clean-up. Append sends
    // nothing for empty text and escapes the rest straight into appendContents.
    QCOMPARE(e.queued, (QStringList{"editor.insertHTML(editor.core.cleanHTML('', "
                                    "editor.core.pasteTagsWhitelistRegExp), true, true);",
                                    R"(editor.appendContents('<p>It\'s \"more\"\\</p>');)"}));

    // Once ready, reads go to the page through the single query "editorContent.saved();".
    e.setIsReady(true);
    e.clearAll();
    e.syncAnswer = QVariant(QStringLiteral("<p>from the page</p>"));
    QCOMPARE(e.HTML(), QStringLiteral("<p>from the page</p>"));
    QCOMPARE(e.syncQueries, QStringList{"editorContent.saved();"});
    // An empty answer is still an answer, so HTMLFromPage gives an empty string, not nullopt.
    e.syncAnswer = QVariant(QString());
    QCOMPARE(e.HTMLFromPage(), std::optional<QString>(QString()));
    // No answer from a ready page: the getter reads empty text, the page question says so.
    e.syncAnswer.reset();
    QCOMPARE(e.HTML(), QString());
    QCOMPARE(e.HTMLFromPage(), std::nullopt);

    // On a ready page even empty content is queued. CR LF becomes one space, so "</p>\r\n<p>" goes
    // out as "</p> <p>".
    e.clearAll();
    e.setHTML(QString());
    e.setHTML(QStringLiteral("<p>It's</p>\r\n<p>a \"b\"\\c</p>"));
    QCOMPARE(e.queued,
             (QStringList{"editor.setContents('');", R"(editor.setContents('<p>It\'s</p> <p>a \"b\"\\c</p>');)"}));
    QVERIFY(e.direct.isEmpty());
    // The host keeps the content last set or read, for a page that has to be opened again.
    e.setIsReady(false);
    QCOMPARE(e.HTML(), QStringLiteral("<p>It's</p>\r\n<p>a \"b\"\\c</p>"));
}

// Content set before set-up is put into the framework's JSON "value". Content set after set-up but
// before ready must still be queued, not only cached.
void TestEditorScripts::contentSetBetweenSetUpAndReadyIsQueued() {
    ScriptEditor& e = *mEditor;
    e.setHTML(QStringLiteral("<p>first</p>"));
    const QString framework = e.SetupJavascriptFramework();
    QVERIFY(framework.contains(QStringLiteral("\"value\":\"<p>first</p>\"")));
    e.clearAll();
    // The page set-up has taken the first content; the second must still reach the page.
    e.setHTML(QStringLiteral("<p>second</p>"));
    QCOMPARE(e.HTML(), QStringLiteral("<p>second</p>"));
    QCOMPARE(e.queued, QStringList{"editor.setContents('<p>second</p>');"});
}

// Each row ends with one update call after clearAll. Only that call's script is compared; the
// toolbar goes directly, and every other option is queued.
void TestEditorScripts::optionUpdateScripts_data() {
    QTest::addColumn<EditorAction>("action");
    QTest::addColumn<QStringList>("direct");
    QTest::addColumn<QStringList>("queued");

    // Font names go out as a JSON array, so the apostrophe needs no escaping inside the
    // double-quoted string.
    QTest::newRow("fonts") << EditorAction([](ScriptEditor& e) {
        e.Fonts()->RemoveAll();
        e.Fonts()->Add("It's");
        e.clearAll();
        e.updateFonts();
    }) << QStringList{} << QStringList{R"(editor.setOptions({font: ["It's"]});)"};
    QTest::newRow("font sizes") << EditorAction([](ScriptEditor& e) {
        // Assigning the sizes records nothing, so this row needs no clearAll before the update.
        e.Fonts()->Sizes = {9, 33};
        e.updateFontSizes();
    }) << QStringList{} << QStringList{"editor.setOptions({fontSize: [9,33]});"};
    // An empty line-height list goes out as an empty object, not an array.
    QTest::newRow("line heights") << EditorAction([](ScriptEditor& e) {
        e.Fonts()->LineHeights()->RemoveAll();
        e.clearAll();
        e.updateLineHeights();
    }) << QStringList{} << QStringList{"editor.setOptions({lineHeights: {}});"};
    // The style's class is sent with the __se__ prefix, so "p" becomes "__se__p", and the quotes
    // in its name are JSON-escaped.
    QTest::newRow("paragraph styles")
        << EditorAction([](ScriptEditor& e) {
               e.Styles()->Add(std::make_shared<ZiziruduEditorStyle>(ZiziruduEditorStyle::Types::Paragraph, "p",
                                                                     "P \"1\"", "margin: 0"));
               e.clearAll();
               e.updateParagraphStyles();
           })
        << QStringList{}
        << QStringList{R"(editor.setOptions({paragraphStyles: [{"name":"P \"1\"","class":"__se__p"}]});)"};
    QTest::newRow("text styles") << EditorAction([](ScriptEditor& e) { e.updateTextStyles(); }) << QStringList{}
                                 << QStringList{"editor.setOptions({textStyles: {}});"};
    QTest::newRow("templates") << EditorAction([](ScriptEditor& e) {
        e.Templates()->Add(std::make_shared<ZiziruduEditorTemplate>("T", "<p>t</p>"));
        e.clearAll();
        e.updateTemplates();
    }) << QStringList{} << QStringList{R"(editor.setOptions({templates: [{"name":"T","html":"<p>t</p>"}]});)"};
    // A toolbar of built-in items sends an empty plugins list and nested button arrays.
    QTest::newRow("toolbar without custom entries") << EditorAction([](ScriptEditor& e) {
        e.Toolbar()->RemoveAll();
        e.Toolbar()->Add(std::make_shared<ZiziruduEditorToolbarSection>(
            "S", std::initializer_list<ZiziruduEditorToolbarSection::ItemPointer>{
                     std::make_shared<ZiziruduEditorToolbarItem>(ZiziruduEditorToolbarItem::Types::Bold)}));
        e.clearAll();
        e.updateToolbar();
    }) << QStringList{R"(editor.setOptions({  plugins: [],  buttonList: [["bold"]]});)"}
                                                    << QStringList{};
}

// Runs one option row and compares both channels exactly.
void TestEditorScripts::optionUpdateScripts() {
    QFETCH(EditorAction, action);
    QFETCH(QStringList, direct);
    QFETCH(QStringList, queued);
    action(*mEditor);
    QCOMPARE(mEditor->direct, direct);
    QCOMPARE(mEditor->queued, queued);
}

namespace {

// A data: frame, a handler and a script link around what must stay: text and a video frame with a web address.
const QString Hostile =
    QStringLiteral("<p onclick=\"x()\">kept</p><iframe src=\"data:text/html,<script>x()</script>\"></iframe>"
                   "<a href=\"javascript:x()\">a</a><iframe src='https://v.example/embed/1'></iframe>");
// The same, cleaned and escaped for the script literal.
const QString Cleaned = QStringLiteral(R"(<p>kept</p><a>a</a><iframe src=\"https://v.example/embed/1\"></iframe>)");

} // namespace

// Every road in runs content through the same clean-up before it is queued; only the script that
// wraps it differs.
void TestEditorScripts::outsideContentIsCleanedOnItsWayIn_data() {
    QTest::addColumn<EditorAction>("action");
    QTest::addColumn<QStringList>("queued");
    QTest::newRow("set") << EditorAction([](ScriptEditor& e) { e.setHTML(Hostile); })
                         << QStringList{"editor.setContents('" + Cleaned + "');"};
    QTest::newRow("appended") << EditorAction([](ScriptEditor& e) { e.Append(Hostile); })
                              << QStringList{"editor.appendContents('" + Cleaned + "');"};
    // The first array element is the paste's serial; the paste script does not use it, and the
    // text is wrapped again in the page's own paste clean-up.
    QTest::newRow("pasted or dropped in the page")
        << EditorAction([](ScriptEditor& e) {
               e.onExecuteEvent("onPasteHTML", QJsonArray{7, Hostile});
           })
        << QStringList{"editor.insertHTML(editor.core.cleanHTML('" + Cleaned +
                       "', editor.core.pasteTagsWhitelistRegExp), true, true);"};
    // Content that is only a script and a blank leaves nothing after clean-up, and nothing is
    // queued.
    QTest::newRow("pasted with nothing left") << EditorAction([](ScriptEditor& e) {
        e.onExecuteEvent("onPasteHTML", QJsonArray{8, "<script>x</script> "});
    }) << QStringList();
    QTest::newRow("pasted with nothing at all") << EditorAction([](ScriptEditor& e) {
        e.onExecuteEvent("onPasteHTML", QJsonArray{10, ""});
    }) << QStringList();
    // A message with only its serial queues nothing.
    QTest::newRow("message without its HTML")
        << EditorAction([](ScriptEditor& e) { e.onExecuteEvent("onPasteHTML", QJsonArray{9}); }) << QStringList();
    // Back from the code view the text goes to the page with its message's serial, for the page's conversion to
    // make the content of it, a line end a blank as on every road in; an empty text empties it.
    QTest::newRow("back from the code view") << EditorAction([](ScriptEditor& e) {
        // The event name is taken with either capital or small first letter. The trailing line end
        // becomes a blank inside the literal.
        e.onExecuteEvent("OnCodeViewHTML", QJsonArray{12, Hostile + "\n"});
    }) << QStringList{"codeViewReturned(12, '" + Cleaned + " ');"};
    QTest::newRow("back from an empty code view") << EditorAction([](ScriptEditor& e) {
        e.onExecuteEvent("onCodeViewHTML", QJsonArray{2, ""});
    }) << QStringList{"codeViewReturned(2, '');"};
    // The piece of the text the page makes again on its own is cleaned by itself and goes back beside the whole;
    // bounds outside the text name no piece.
    QTest::newRow("back from the code view with a piece") << EditorAction([](ScriptEditor& e) {
        // "<p>a</p>" is 8 characters, so the bounds 8 and 8 plus Hostile's length cover exactly
        // the Hostile part. That piece goes through clean-up on its own and is sent as a third
        // argument.
        e.onExecuteEvent("onCodeViewHTML", QJsonArray{13, "<p>a</p>" + Hostile, 8, 8 + Hostile.size()});
    }) << QStringList{"codeViewReturned(13, '<p>a</p>" + Cleaned + "', '" + Cleaned + "');"};
    QTest::newRow("a piece past the text's end") << EditorAction([](ScriptEditor& e) {
        // The end bound 9 is past the text's 8 characters, so the script gets only the serial and
        // the whole text.
        e.onExecuteEvent("onCodeViewHTML", QJsonArray{14, "<p>a</p>", 4, 9});
    }) << QStringList{"codeViewReturned(14, '<p>a</p>');"};
    QTest::newRow("a piece ending before it starts") << EditorAction([](ScriptEditor& e) {
        e.onExecuteEvent("onCodeViewHTML", QJsonArray{15, "<p>a</p>", 4, 3});
    }) << QStringList{"codeViewReturned(15, '<p>a</p>');"};
    QTest::newRow("a piece before the text's start") << EditorAction([](ScriptEditor& e) {
        e.onExecuteEvent("onCodeViewHTML", QJsonArray{16, "<p>a</p>", -1, 3});
    }) << QStringList{"codeViewReturned(16, '<p>a</p>');"};
    // Only a number goes back into the script; the page takes none for 0.
    QTest::newRow("a serial that is no number") << EditorAction([](ScriptEditor& e) {
        // A serial that is not a number becomes 0, so no text from the message reaches the script
        // outside its escaped literal.
        e.onExecuteEvent("onCodeViewHTML", QJsonArray{"1); x(", "<p>a</p>"});
    }) << QStringList{"codeViewReturned(0, '<p>a</p>');"};
}

// The page is marked ready and the recordings cleared first, so setHTML queues rather than caches;
// the direct channel must stay empty.
void TestEditorScripts::outsideContentIsCleanedOnItsWayIn() {
    QFETCH(EditorAction, action);
    QFETCH(QStringList, queued);
    ScriptEditor& e = *mEditor;
    e.setIsReady(true);
    e.clearAll();
    action(e);
    QCOMPARE(e.queued, queued);
    QVERIFY(e.direct.isEmpty());
}

// The getter returns what was set, uncleaned, while the framework's starting value is the Cleaned
// text.
void TestEditorScripts::startingContentIsCleaned() {
    ScriptEditor& e = *mEditor;
    e.setHTML(Hostile);
    // What was set reads back as it was; the page starts from the cleaned content.
    QCOMPARE(e.HTML(), Hostile);
    const QString framework = e.SetupJavascriptFramework();
    QVERIFY2(framework.contains(
                 QStringLiteral(R"("value":"<p>kept</p><a>a</a><iframe src=\"https://v.example/embed/1\"></iframe>")")),
             qPrintable(framework.left(600)));
    QVERIFY(!framework.contains(QLatin1String("data:text/html")));
    // Content that is all unsafe leaves the page its empty start.
    e.setHTML(QStringLiteral("<script>x()</script>"));
    // If nothing survives clean-up, the starting value is an empty paragraph rather than empty
    // text.
    QVERIFY(e.SetupJavascriptFramework().contains(QLatin1String("\"value\":\"<p></p>\"")));
}

LUMIVRA_TEST_MAIN(TestEditorScripts)
#include "tst_ziziruduEditor_scripts.moc"
