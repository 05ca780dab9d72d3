// The file drop zone: its page pieces and settings, the drag timer against a pointer the test moves (short real
// runs of the 100 ms timer), and real drops of local files on the real page.
#include "RecordingSyntaxEditor.h"
#include "SyntaxEditorPage.h"
#include "SyntaxEditorScripts.h"
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduSyntaxEditor.h"
#include "ZiziruduSyntaxEditorTexts.h"

#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using Editor = ZiziruduSyntaxEditor;
using SyntaxEditorPage::ask;
using SyntaxEditorScripts::wrapped;
using Setter = std::function<void(Editor&)>;
Q_DECLARE_METATYPE(Setter)

namespace {

const QString Hide = wrapped(QStringLiteral("hideDropZone();"));

// A recording double whose pointer the test places, in the editor's own coordinates; it counts the drag timer's
// ticks by its questions for the pointer.
class PointerEditor : public RecordingSyntaxEditor {
public:
    QPoint pointer;
    mutable int ticks = 0;

    int hides() const { return int(scripts.count(Hide)); }
    // The timer has ticked that many more times, with no hide meanwhile; false at the first hide.
    bool ticksWithoutHide(int more) const {
        const int from = ticks;
        const int hidden = hides();
        return WebTest::waitUntil([&] { return ticks >= from + more || hides() != hidden; }, 3000) && hides() == hidden;
    }
    // The timer rests: neither a tick nor a hide for a while, a few of its intervals.
    bool rests() const {
        const int from = ticks;
        const int hidden = hides();
        return !WebTest::waitUntil([&] { return ticks != from || hides() != hidden; }, 350);
    }

protected:
    QPoint PointerPosition() const override {
        ++ticks;
        return mapToGlobal(pointer);
    }
};

// The real editor, with the pointer over it while a drag runs, as it is when the user drags onto it.
class DropEditor : public ZiziruduSyntaxEditor {
protected:
    QPoint PointerPosition() const override { return mapToGlobal(rect().center()); }
};

} // namespace

class TestDrop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    // Pieces, settings and the timer, against the recording double.
    void pagePiecesCarryTheZone();
    void settersWaitForThePage_data();
    void settersWaitForThePage();
    void timerHidesTheZoneOnceThePointerHasLeft();
    void timerCountsTheEdgesAsInside();
    void timerLeavesTheZoneWhileAFileLoads();
    void aFailedDropClearsTheDragState();

    // Real drops on the real page.
    void aDroppedFileIsReadAndReported_data();
    void aDroppedFileIsReadAndReported();
    void aDropWithoutAFileHidesTheZone();
    void leavingThePageHidesTheZone();
    void dragsAreIgnoredUnlessAllowed();

private:
    using End = WebTest::DragEnd;
    void drag(QMimeData& mime, End end) { WebTest::drag(mEditor.get(), mime, end); }
    QString zoneDisplay() { return ask(*mEditor, QStringLiteral("window.dropZone.style.display")); }
    bool zoneHides() {
        return WebTest::waitUntil([&] { return zoneDisplay() == QStringLiteral("none"); }, 3000);
    }

    QTemporaryDir mFiles;
    std::unique_ptr<DropEditor> mEditor;
};

void TestDrop::initTestCase() {
    QVERIFY(mFiles.isValid());
    mEditor = std::make_unique<DropEditor>();
    mEditor->resize(600, 400);
    mEditor->setMode(Editor::Modes::CSS);
    mEditor->setFileDropAllowed(true);
    mEditor->setFileDropCaption(QStringLiteral("<b>Drop</b> 'it' \"here\""));
    mEditor->setFileDropCaptionWorking(QStringLiteral("Loading file..."));
    mEditor->show();
    QVERIFY(WebTest::waitForReady(mEditor.get()));
}

void TestDrop::cleanupTestCase() {
    mEditor.reset();
}

void TestDrop::pagePiecesCarryTheZone() {
    RecordingSyntaxEditor editor;
    editor.setFileDropCaption(QStringLiteral("Drop 'it'"));
    const QString rules = QStringLiteral(
        "#dropzone{box-sizing: border-box;display: none;position: fixed;width: 100%;height: 100%;left: 0;top: 0;"
        "z-index: 99998;background: rgba(0, 0, 0, 0.8);border: 11px dashed rgba(96, 167, 220, 0.8);"
        "line-height: 100%;}"
        "#dropzone-caption{color: #fff;font-weight: 400;margin: 0;position: absolute;top: 50%;left: 50%;"
        "transform: translate(-50%, -50%);font-family: Verdana;}"
        "#dropzone-overlay{left: 0;top: 0;width: 100%;height: 100%;position: fixed;}");
    QVERIFY(editor.pageHeader().startsWith(
        editor.pagePolicy() +
        QStringLiteral("<style>.ace_gutter-cell.ace_breakpoint{background: rgba(255, 0, 0, 0.35);}") + rules +
        QStringLiteral("</style>\n") + editor.pageScriptOpen()));
    QVERIFY(editor.pageMarkup().startsWith(
        QStringLiteral("<div id='dropzone'><div id='dropzone-caption'>Drop \\'it\\'</div>"
                       "<div id='dropzone-overlay'></div></div><div id='editor' ")));
    QVERIFY(editor.pageScript().endsWith(ZiziruduSyntaxEditorTexts::DropZoneScript()));
}

void TestDrop::settersWaitForThePage_data() {
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<QString>("script");
    QTest::newRow("FileDropAllowed") << Setter([](Editor& e) { e.setFileDropAllowed(true); })
                                     << "window.allowFileDrop = true;";
    QTest::newRow("FileDropAllowed false")
        << Setter([](Editor& e) { e.setFileDropAllowed(false); }) << "window.allowFileDrop = false;";
    QTest::newRow("FileDropCaption") << Setter([](Editor& e) { e.setFileDropCaption(QStringLiteral("It's \"here\"")); })
                                     << "window.fdCaption = 'It\\'s \\\"here\\\"';";
    QTest::newRow("FileDropCaptionWorking")
        << Setter([](Editor& e) { e.setFileDropCaptionWorking(QStringLiteral("a\\b\nc")); })
        << "window.fdWorking = 'a\\\\b\\rc';";
}

void TestDrop::settersWaitForThePage() {
    QFETCH(Setter, setter);
    QFETCH(QString, script);
    RecordingSyntaxEditor editor;
    setter(editor);
    editor.answerFirstProbe();
    QCOMPARE(editor.scripts.at(1), wrapped(script));
    editor.answerSecondProbe();
    editor.scripts.clear();
    setter(editor);
    QCOMPARE(editor.scripts, QStringList{wrapped(script)});
}

void TestDrop::timerHidesTheZoneOnceThePointerHasLeft() {
    PointerEditor editor;
    editor.resize(300, 200);
    editor.show();
    editor.makeReady();
    editor.pointer = QPoint(150, 100);
    editor.send(QStringLiteral("dragenter"), QStringLiteral("[]"));
    QVERIFY(editor.ticksWithoutHide(3));
    QCOMPARE(editor.hides(), 0);

    // Out of the editor: hidden at the next tick, and then the timer rests.
    editor.pointer = QPoint(301, 100);
    QVERIFY(WebTest::waitUntil([&] { return editor.hides() == 1; }, 1000));
    QVERIFY(editor.rests());
    QCOMPARE(editor.hides(), 1);

    // The next drag starts it again; a hidden editor counts as left.
    editor.pointer = QPoint(10, 10);
    editor.send(QStringLiteral("dragenter"), QStringLiteral("[]"));
    editor.hide();
    QVERIFY(WebTest::waitUntil([&] { return editor.hides() == 2; }, 1000));
}

void TestDrop::timerCountsTheEdgesAsInside() {
    PointerEditor editor;
    editor.resize(300, 200);
    editor.show();
    editor.makeReady();
    editor.send(QStringLiteral("dragenter"), QStringLiteral("[]"));
    for (const QPoint& edge : {QPoint(0, 0), QPoint(300, 200), QPoint(300, 0), QPoint(0, 200)}) {
        editor.pointer = edge;
        QVERIFY2(editor.ticksWithoutHide(1), qPrintable(QStringLiteral("%1,%2").arg(edge.x()).arg(edge.y())));
    }
    QCOMPARE(editor.hides(), 0);
    editor.pointer = QPoint(-1, 0);
    QVERIFY(WebTest::waitUntil([&] { return editor.hides() == 1; }, 1000));
}

void TestDrop::timerLeavesTheZoneWhileAFileLoads() {
    PointerEditor editor;
    editor.resize(300, 200);
    editor.show();
    editor.makeReady();
    QStringList dropped;
    connect(&editor, &Editor::FileDropped,
            [&dropped](const QString& name, const QString& contents) { dropped << name << contents; });
    editor.pointer = QPoint(150, 100);
    editor.send(QStringLiteral("dragenter"), QStringLiteral("[]"));
    editor.send(QStringLiteral("loadingfile"), QStringLiteral("[]"));
    // Reading the file takes a while and the pointer moves on meanwhile: the zone stays with its working caption.
    editor.pointer = QPoint(500, 500);
    editor.send(QStringLiteral("dragenter"), QStringLiteral("[]"));
    QVERIFY(editor.ticksWithoutHide(3));
    QCOMPARE(editor.hides(), 0);

    // Too short a report changes nothing.
    editor.send(QStringLiteral("fileDrop"), QStringLiteral("[\"site.css\"]"));
    QCOMPARE(editor.hides(), 0);
    editor.send(QStringLiteral("fileDrop"), QStringLiteral("[\"site.css\",\"body {}\"]"));
    QCOMPARE(dropped, (QStringList{QStringLiteral("site.css"), QStringLiteral("body {}")}));
    QCOMPARE(editor.hides(), 1);
    QVERIFY(editor.rests());
    QCOMPARE(editor.hides(), 1);

    // The drop is over: the next drag that leaves is hidden by the timer again.
    editor.send(QStringLiteral("dragenter"), QStringLiteral("[]"));
    QVERIFY(WebTest::waitUntil([&] { return editor.hides() == 2; }, 1000));
}

void TestDrop::aFailedDropClearsTheDragState() {
    PointerEditor editor;
    editor.resize(300, 200);
    editor.show();
    editor.makeReady();
    int dropped = 0;
    connect(&editor, &Editor::FileDropped, [&dropped] { ++dropped; });
    editor.pointer = QPoint(150, 100);
    editor.send(QStringLiteral("dragenter"), QStringLiteral("[]"));
    editor.send(QStringLiteral("loadingfile"), QStringLiteral("[]"));
    editor.send(QStringLiteral("fileDropFailed"), QStringLiteral("[]"));
    // The page has hidden the zone itself; the timer rests.
    editor.pointer = QPoint(500, 500);
    QVERIFY(editor.rests());
    QCOMPARE(editor.hides(), 0);
    // And the next drag that leaves is hidden again, which a drop still counted as loading would prevent.
    editor.send(QStringLiteral("dragenter"), QStringLiteral("[]"));
    QVERIFY(WebTest::waitUntil([&] { return editor.hides() == 1; }, 1000));
    QCOMPARE(dropped, 0);
}

void TestDrop::aDroppedFileIsReadAndReported_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("contents");
    QTest::newRow("style sheet") << "site.css" << QByteArray("body { color: red; }\n") << "body { color: red; }\n";
    QTest::newRow("non-ASCII name and contents")
        << QString::fromUtf8("naïve – 日本.css") << QString::fromUtf8("p::after { content: \"Grüße 😀\"; }\r\n").toUtf8()
        << QString::fromUtf8("p::after { content: \"Grüße 😀\"; }\r\n");
    QTest::newRow("quotes and markup") << "it's \"x\".html" << QByteArray("<script>alert('x')</script>\\")
                                       << "<script>alert('x')</script>\\";
    QTest::newRow("empty file") << "empty.css" << QByteArray() << "";
}

void TestDrop::aDroppedFileIsReadAndReported() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, contents);
    const QString path = mFiles.filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    QSignalSpy dropped(mEditor.get(), &Editor::FileDropped);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    drag(mime, End::None);
    // The zone covers the editor with the caption shown as markup.
    QVERIFY(WebTest::waitUntil([&] { return zoneDisplay() == QStringLiteral("block"); }, 3000));
    QCOMPARE(ask(*mEditor, QStringLiteral("window.dropZoneLabel.innerHTML")),
             QStringLiteral("<b>Drop</b> 'it' \"here\""));
    QCOMPARE(ask(*mEditor, QStringLiteral("document.elementFromPoint(300, 200).id")),
             QStringLiteral("dropzone-overlay"));

    drag(mime, End::Drop);
    QVERIFY(WebTest::waitUntil([&] { return dropped.size() == 1; }, 5000));
    QCOMPARE(dropped.first().at(0).toString(), name);
    QCOMPARE(dropped.first().at(1).toString(), contents);
    QVERIFY(zoneHides());
    // The page's text is the owner's to change; the drop left it alone.
    QVERIFY(mEditor->Text() != contents || contents.isEmpty());
}

void TestDrop::aDropWithoutAFileHidesTheZone() {
    QSignalSpy dropped(mEditor.get(), &Editor::FileDropped);
    QMimeData mime;
    mime.setText(QStringLiteral("just text"));
    drag(mime, End::None);
    QVERIFY(WebTest::waitUntil([&] { return zoneDisplay() == QStringLiteral("block"); }, 3000));
    drag(mime, End::Drop);
    QVERIFY(zoneHides());
    // A report of a file would come after the page has read it, a moment after the drop: for a while none comes.
    QCOMPARE(dropped.size(), 0);
    QVERIFY(!dropped.wait(200));
}

void TestDrop::leavingThePageHidesTheZone() {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(mFiles.filePath(QStringLiteral("site.css")))});
    drag(mime, End::None);
    QVERIFY(WebTest::waitUntil([&] { return zoneDisplay() == QStringLiteral("block"); }, 3000));
    drag(mime, End::Leave);
    QVERIFY(zoneHides());
}

void TestDrop::dragsAreIgnoredUnlessAllowed() {
    const QString path = mFiles.filePath(QStringLiteral("refused.css"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("a {}");
    file.close();

    mEditor->setFileDropAllowed(false);
    QSignalSpy dropped(mEditor.get(), &Editor::FileDropped);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    drag(mime, End::Drop);
    // The page would show the zone, read the file and report it a moment after the drop: for a while, none of it.
    const auto taken = [&] {
        return zoneDisplay() != QStringLiteral("none") || !dropped.isEmpty() ||
               mEditor->Text().contains(QStringLiteral("a {}"));
    };
    QVERIFY2(!WebTest::waitUntil(taken, 500), qPrintable(QStringLiteral("zone %1, %2 reported, text %3")
                                                             .arg(zoneDisplay())
                                                             .arg(dropped.size())
                                                             .arg(mEditor->Text())));
    mEditor->setFileDropAllowed(true);
}

LUMIVRA_TEST_MAIN(TestDrop)
#include "tst_ziziruduSyntaxEditor_drop.moc"
