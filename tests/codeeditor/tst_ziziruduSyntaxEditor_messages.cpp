// The editor's handling of its page's messages, fed as packets through the page bridge, without a page.
#include "TestMain.h"
#include "ZiziruduSyntaxEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

// Records scripts instead of sending them; the page answers no query.
class OfflineEditor : public ZiziruduSyntaxEditor {
public:
    // Each script the editor would have run on the page, in the order it was sent.
    QStringList scripts;
    // The signals raised, in order, with their arguments written into the text, so a test can
    // compare the whole sequence at once.
    QStringList events;
    // The time the editor reads through setTickCounter. Only send moves it forward.
    qint64 now = 1000;

    OfflineEditor() {
        // Each packet comes a little later than the one before, so identical ones are all taken.
        setTickCounter([this] { return now; });
        // Each connection below records one signal, which lets a test check both which signals
        // fired and in what order.
        connect(this, &ZiziruduSyntaxEditor::Change, [this] { events.append(QStringLiteral("Change")); });
        connect(this, &ZiziruduSyntaxEditor::SelChange, [this] { events.append(QStringLiteral("SelChange")); });
        connect(this, &ZiziruduDesktopControl::FocusReceived,
                [this] { events.append(QStringLiteral("FocusReceived")); });
        connect(this, &ZiziruduDesktopControl::FocusLost, [this] { events.append(QStringLiteral("FocusLost")); });
        connect(this, &ZiziruduSyntaxEditor::FoldAdded, [this](qint64 start, qint64 end) {
            events.append(QStringLiteral("FoldAdded %1 %2").arg(start).arg(end));
        });
        connect(this, &ZiziruduSyntaxEditor::FoldRemoved, [this](qint64 start, qint64 end) {
            events.append(QStringLiteral("FoldRemoved %1 %2").arg(start).arg(end));
        });
        connect(this, &ZiziruduSyntaxEditor::BreakpointAdded,
                [this](qint64 row) { events.append(QStringLiteral("BreakpointAdded %1").arg(row)); });
        connect(this, &ZiziruduSyntaxEditor::BreakpointRemoved,
                [this](qint64 row) { events.append(QStringLiteral("BreakpointRemoved %1").arg(row)); });
        connect(this, &ZiziruduSyntaxEditor::FileDropped, [this](const QString& name, const QString& contents) {
            events.append(QStringLiteral("FileDropped %1 %2").arg(name, contents));
        });
    }

    // Scripts are captured instead of run, and every synchronous query answers nothing. Getters
    // therefore fall back to the editor's cached values.
    void ExecuteJavaScript(const QString& script) override { scripts.append(script); }
    std::optional<QVariant> ExecuteJavaScriptSync(const QString&) override { return std::nullopt; }

    // The clock moves on by 20 before each packet, so two identical packets never share a
    // timestamp. The packet goes in as the only argument of an "event" request.
    void send(const QString& packet) {
        now += 20;
        JavaScriptRequest(QStringLiteral("event"), {packet});
    }
    // Sends a ready request and then a ui request. After them, Tab packets in html mode indent,
    // and without them they do not. The scripts these requests cause are dropped, so a test sees
    // only what later packets cause.
    void makeReady() {
        JavaScriptRequest(QStringLiteral("ready"), {});
        JavaScriptRequest(QStringLiteral("ui"), {});
        scripts.clear();
    }
};

// The content is inserted as it stands, so it must already be JSON. For example, packet("focus",
// "[]") gives {"name" : "focus","content" : []}.
QString packet(const QString& name, const QString& content) {
    return QStringLiteral("{\"name\" : \"%1\",\"content\" : %2}").arg(name, content);
}

// Encodes the UTF-8 bytes, so non-ASCII text and emoji survive the round trip.
QString base64(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// A one-element array holding the Base64 of the text.
QString encoded(const QString& text) {
    // The change and seltextchange packets carry their text this way; an empty text gives [""].
    return QStringLiteral("[\"%1\"]").arg(base64(text));
}

} // namespace

// Every test builds its own OfflineEditor, so no cached text, selection or focus state carries
// over from one row to the next.
class TestMessages : public QObject {
    Q_OBJECT

private slots:
    void dispatch_data();
    void dispatch();
    void changeKeepsTheTextWithHostLineEnds_data();
    void changeKeepsTheTextWithHostLineEnds();
    void selectionStateKeepsStartAndLength();
    void forCopyPutsTheTextOnTheClipboard();
    void tabPressIndentsInPhpAndHtmlOnly_data();
    void tabPressIndentsInPhpAndHtmlOnly();
};

// Each row sends its packets in order to a fresh editor and lists the exact signals expected, in
// order.
void TestMessages::dispatch_data() {
    QTest::addColumn<QStringList>("packets");
    QTest::addColumn<QStringList>("events");

    const QString abc = encoded(QStringLiteral("abc"));
    QTest::newRow("change raises Change")
        << QStringList{packet(QStringLiteral("change"), abc)} << QStringList{QStringLiteral("Change")};
    // The second packet matches the text already cached, so it raises no second Change.
    QTest::newRow("change to the cached text raises nothing")
        << QStringList{packet(QStringLiteral("change"), abc), packet(QStringLiteral("change"), abc)}
        << QStringList{QStringLiteral("Change")};
    // The text is compared with letter case, so "ABC" after "abc" is a new text.
    QTest::newRow("change of letter case alone is a change")
        << QStringList{packet(QStringLiteral("change"), abc),
                       packet(QStringLiteral("change"), encoded(QStringLiteral("ABC")))}
        << QStringList{QStringLiteral("Change"), QStringLiteral("Change")};
    // Packet names, unlike the text, are matched without regard to letter case.
    QTest::newRow("names in any letter case")
        << QStringList{packet(QStringLiteral("CHANGE"), abc), packet(QStringLiteral("FoCuS"), QStringLiteral("[]"))}
        << QStringList{QStringLiteral("Change"), QStringLiteral("FocusReceived")};
    // An empty array, an object or a null content raises nothing.
    QTest::newRow("empty array ignored") << QStringList{packet(QStringLiteral("change"), QStringLiteral("[]"))}
                                         << QStringList{};
    QTest::newRow("object content ignored")
        << QStringList{packet(QStringLiteral("change"), QStringLiteral("{\"0\":\"YWJj\"}"))} << QStringList{};
    QTest::newRow("null content ignored")
        << QStringList{packet(QStringLiteral("selectionstate"), QStringLiteral("null"))} << QStringList{};
    QTest::newRow("unknown name ignored") << QStringList{packet(QStringLiteral("changed"), abc)} << QStringList{};

    // The first report differs from the starting selection and the second moves it. The third
    // repeats the second, so only two SelChange signals fire.
    QTest::newRow("selection moves, then the same report again")
        << QStringList{packet(QStringLiteral("selectionstate"), QStringLiteral("[0,5]")),
                       packet(QStringLiteral("selectionstate"), QStringLiteral("[5,5]")),
                       packet(QStringLiteral("selectionstate"), QStringLiteral("[5,5]"))}
        << QStringList{QStringLiteral("SelChange"), QStringLiteral("SelChange")};
    QTest::newRow("selectionstate with one offset ignored")
        << QStringList{packet(QStringLiteral("selectionstate"), QStringLiteral("[5]"))} << QStringList{};
    // An emptied selection counts as a change, like a new text.
    QTest::newRow("selected text, the same again, then emptied")
        << QStringList{packet(QStringLiteral("seltextchange"), abc), packet(QStringLiteral("seltextchange"), abc),
                       packet(QStringLiteral("seltextchange"), encoded(QString()))}
        << QStringList{QStringLiteral("SelChange"), QStringLiteral("SelChange")};
    QTest::newRow("selected text differing in letter case")
        << QStringList{packet(QStringLiteral("seltextchange"), abc),
                       packet(QStringLiteral("seltextchange"), encoded(QStringLiteral("aBc")))}
        << QStringList{QStringLiteral("SelChange"), QStringLiteral("SelChange")};

    // The range JSON is sent as a quoted string inside the content array, so its double quotes
    // must be escaped.
    auto fold = [](const QString& action, const QString& rangeJson) {
        // The range travels as a JSON text inside the array.
        QString quoted = rangeJson;
        quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
        return packet(QStringLiteral("changeFold"), QStringLiteral("[\"%1\",\"%2\"]").arg(action, quoted));
    };
    // Only the two rows, 3 and 8, reach the signals; the columns are dropped.
    const QString threeToEight = QStringLiteral(R"({"start":{"row":3,"column":4},"end":{"row":8,"column":0}})");
    QTest::newRow("fold added") << QStringList{fold(QStringLiteral("add"), threeToEight)}
                                << QStringList{QStringLiteral("FoldAdded 3 8")};
    QTest::newRow("fold action in capitals")
        << QStringList{fold(QStringLiteral("ADD"), threeToEight)} << QStringList{QStringLiteral("FoldAdded 3 8")};
    QTest::newRow("fold removed") << QStringList{fold(QStringLiteral("remove"), threeToEight)}
                                  << QStringList{QStringLiteral("FoldRemoved 3 8")};
    // Any action other than "add", in any letter case, is handled as a removal.
    QTest::newRow("any other fold action removes")
        << QStringList{fold(QStringLiteral("moved"), threeToEight)} << QStringList{QStringLiteral("FoldRemoved 3 8")};
    // A range without an end row, or one that is not JSON, raises nothing.
    QTest::newRow("fold range without end")
        << QStringList{fold(QStringLiteral("add"), QStringLiteral(R"({"start":{"row":3,"column":4}})"))}
        << QStringList{};
    QTest::newRow("fold range whose end has no row")
        << QStringList{fold(QStringLiteral("add"), QStringLiteral(R"({"start":{"row":3},"end":{"column":1}})"))}
        << QStringList{};
    QTest::newRow("fold range that is not JSON")
        << QStringList{fold(QStringLiteral("add"), QStringLiteral("3-8"))} << QStringList{};
    // A changeFold packet without a range raises nothing.
    QTest::newRow("fold with the action alone")
        << QStringList{packet(QStringLiteral("changeFold"), QStringLiteral("[\"add\"]"))} << QStringList{};

    // addBreakpoint keeps no record of rows already added, so the same row twice raises the signal
    // twice.
    QTest::newRow("breakpoint added twice")
        << QStringList{packet(QStringLiteral("addBreakpoint"), QStringLiteral("[4]")),
                       packet(QStringLiteral("addBreakpoint"), QStringLiteral("[4]"))}
        << QStringList{QStringLiteral("BreakpointAdded 4"), QStringLiteral("BreakpointAdded 4")};
    // A cleared row still raises BreakpointRemoved, even though no breakpoint was there.
    QTest::newRow("breakpoint cleared where there was none")
        << QStringList{packet(QStringLiteral("clearBreakpoint"), QStringLiteral("[7]"))}
        << QStringList{QStringLiteral("BreakpointRemoved 7")};
    // changeBreakpoint follows the editor's own record: the first packet adds row 2 and the second
    // removes it.
    QTest::newRow("changeBreakpoint toggles")
        << QStringList{packet(QStringLiteral("changeBreakpoint"), QStringLiteral("[2]")),
                       packet(QStringLiteral("changeBreakpoint"), QStringLiteral("[2]"))}
        << QStringList{QStringLiteral("BreakpointAdded 2"), QStringLiteral("BreakpointRemoved 2")};
    QTest::newRow("breakpoint without a row")
        << QStringList{packet(QStringLiteral("addBreakpoint"), QStringLiteral("[]"))} << QStringList{};

    // Every focus packet raises FocusReceived, but blur raises FocusLost only while the editor
    // holds focus, so a second blur is ignored.
    QTest::newRow("focus twice, then blur twice")
        << QStringList{packet(QStringLiteral("focus"), QStringLiteral("[]")),
                       packet(QStringLiteral("focus"), QStringLiteral("[]")),
                       packet(QStringLiteral("blur"), QStringLiteral("[]")),
                       packet(QStringLiteral("blur"), QStringLiteral("[]"))}
        << QStringList{QStringLiteral("FocusReceived"), QStringLiteral("FocusReceived"), QStringLiteral("FocusLost")};
    QTest::newRow("blur without focus") << QStringList{packet(QStringLiteral("blur"), QStringLiteral("[]"))}
                                        << QStringList{};

    // The file name and its contents arrive as the two elements of the array; with the contents
    // missing, nothing is raised.
    QTest::newRow("file dropped") << QStringList{packet(QStringLiteral("fileDrop"),
                                                        QStringLiteral("[\"site.css\",\"body{}\"]"))}
                                  << QStringList{QStringLiteral("FileDropped site.css body{}")};
    QTest::newRow("file drop without contents")
        << QStringList{packet(QStringLiteral("fileDrop"), QStringLiteral("[\"site.css\"]"))} << QStringList{};

    // These packets may update cached state, but none of them raises a signal.
    QTest::newRow("messages with no event of their own")
        << QStringList{packet(QStringLiteral("isDirty"), QStringLiteral("[true]")),
                       packet(QStringLiteral("historystate"), QStringLiteral("[true,false]")),
                       packet(QStringLiteral("historystate"), QStringLiteral("[true]")),
                       packet(QStringLiteral("cursorPos"), QStringLiteral("[1,2]")),
                       packet(QStringLiteral("focusShift"), QStringLiteral("[true]")),
                       packet(QStringLiteral("dragenter"), QStringLiteral("[]")),
                       packet(QStringLiteral("loadingfile"), QStringLiteral("[]"))}
        << QStringList{};
}

void TestMessages::dispatch() {
    QFETCH(QStringList, packets);
    QFETCH(QStringList, events);
    OfflineEditor editor;
    for (const QString& text : packets) {
        editor.send(text);
    }
    QCOMPARE(editor.events, events);
}

void TestMessages::changeKeepsTheTextWithHostLineEnds_data() {
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("kept");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
    QTest::newRow("CR") << QStringLiteral("a\rb\r") << QStringLiteral("a\nb\n");
    QTest::newRow("mixed") << QStringLiteral("a\rb\nc\r\nd") << QStringLiteral("a\nb\nc\nd");
    QTest::newRow("non-ASCII and emoji") << QString::fromUtf8("ünï 😀\r") << QString::fromUtf8("ünï 😀\n");
    QTest::newRow("letter case kept") << QStringLiteral("ABC") << QStringLiteral("ABC");
}

void TestMessages::changeKeepsTheTextWithHostLineEnds() {
    QFETCH(QString, reported);
    QFETCH(QString, kept);
    OfflineEditor editor;
    // The cached "abc" differs from every reported text, including "ABC", so each packet is taken
    // as a change.
    editor.setText(QStringLiteral("abc"));
    editor.send(packet(QStringLiteral("change"), encoded(reported)));
    // Without a page the getter answers from the cache.
    QCOMPARE(editor.Text(), kept);
}

void TestMessages::selectionStateKeepsStartAndLength() {
    OfflineEditor editor;
    editor.send(packet(QStringLiteral("selectionstate"), QStringLiteral("[3,10]")));
    // The packet holds a start and an end offset. The length kept is 10 − 3 = 7.
    QCOMPARE(editor.SelStart(), 3);
    QCOMPARE(editor.SelLength(), 7);
}

void TestMessages::forCopyPutsTheTextOnTheClipboard() {
    OfflineEditor editor;
    QGuiApplication::clipboard()->clear();
    // CR LF becomes LF on the clipboard. The empty packet that follows leaves the clipboard as it
    // was.
    editor.send(packet(QStringLiteral("forCopy"), QStringLiteral("[\"one\\r\\ntwo\"]")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
    editor.send(packet(QStringLiteral("forCopy"), QStringLiteral("[]")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
}

void TestMessages::tabPressIndentsInPhpAndHtmlOnly_data() {
    QTest::addColumn<ZiziruduSyntaxEditor::Modes>("mode");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("indents");
    QTest::newRow("php") << ZiziruduSyntaxEditor::Modes::PHP << true << true;
    QTest::newRow("html") << ZiziruduSyntaxEditor::Modes::HTML << true << true;
    QTest::newRow("css") << ZiziruduSyntaxEditor::Modes::CSS << true << false;
    QTest::newRow("html before the page is ready") << ZiziruduSyntaxEditor::Modes::HTML << false << false;
}

void TestMessages::tabPressIndentsInPhpAndHtmlOnly() {
    QFETCH(ZiziruduSyntaxEditor::Modes, mode);
    QFETCH(bool, ready);
    QFETCH(bool, indents);
    OfflineEditor editor;
    editor.setMode(mode);
    if (ready) {
        editor.makeReady();
    }
    // Drops the scripts caused by setMode and readiness, so only what the tabPress packet causes
    // is checked.
    editor.scripts.clear();
    editor.send(packet(QStringLiteral("tabPress"), QStringLiteral("[]")));
    // Indenting shows up as an indent() call sent to the page. In css mode, or before the page is
    // ready, no such script is sent.
    QCOMPARE(editor.scripts.join(QString()).contains(QStringLiteral("window.editor.indent();")), indents);
}

LUMIVRA_TEST_MAIN(TestMessages)
#include "tst_ziziruduSyntaxEditor_messages.moc"
