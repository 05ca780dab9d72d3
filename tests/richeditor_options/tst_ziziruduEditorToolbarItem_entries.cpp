// Toolbar items' "buttonList" entries and the class-wide icon tables generated from the script library's icons.
#include "RecordingEditor.h"
#include "TestMain.h"
#include "ZiziruduEditorErrors.h"
#include "ZiziruduEditorToolbarButton.h"
#include "ZiziruduEditorToolbarItem.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using Item = ZiziruduEditorToolbarItem;
using Types = ZiziruduEditorToolbarItem::Types;
using Icons = ZiziruduEditorToolbarItem::Icons;

namespace {

// Opens the class-wide tables to the test.
class Tables : public ZiziruduEditorToolbarItem {
public:
    // The constructor's Bold type is only needed to make an instance. The using-declarations make
    // the protected table accessors callable from the tests.
    Tables() : ZiziruduEditorToolbarItem(Types::Bold) {}
    using ZiziruduEditorToolbarItem::buildIconValues;
    using ZiziruduEditorToolbarItem::iconSVG;
    using ZiziruduEditorToolbarItem::iconValues;
    // Empties both optional tables so that the next use rebuilds them; tests that depend on when
    // the tables are built call this first.
    static void forget() {
        iconValues().reset();
        iconSVG().reset();
    }
};

// The stored form of the bookmark drawing, in which each apostrophe inside the SVG carries a
// backslash, as the script text holds it.
const char BookmarkStored[] = "<svg viewBox=\\'0 0 24 24\\'><path d=\\'M17,3H7A2,2 0 0,0 5,5V21L12,18L19,21V5C19,3.89 "
                              "18.1,3 17,3Z\\' /></svg>";

// The package's own drawing of a name, read from its icon file, with the double quotes of the stored form.
QString packageDrawing(const QString& name) {
    // The icon file path comes from a build macro. If the file cannot be opened, the empty result
    // makes the caller's non-empty check fail and report the icon name.
    QFile file(QStringLiteral(LUMIVRA_SUNEDITOR_ICONS));
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QString source = QString::fromUtf8(file.readAll());
    // The default set comes after the nested right-to-left set, which closes with "},".
    const qsizetype defaults = source.indexOf(QStringLiteral("},"));
    // Looks for "name: '…'" at the start of a line after the first "},", so a name that also
    // appears in the earlier right-to-left set is read from the default set. The capture runs to
    // the next apostrophe.
    const QRegularExpression line(QStringLiteral("\\n\\s*") + name + QStringLiteral(":\\s*'([^']*)'"));
    const QRegularExpressionMatch match = line.match(source, defaults);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

class TestItemEntries : public QObject {
    Q_OBJECT

private slots:
    void builtInEntries_data();
    void builtInEntries();
    void typeOnlyConstructor();
    void customHeader_data();
    void customHeader();
    void customHeaderWithoutDrawing();

    void iconTablesComeFromThePackage();
    void codeLookups_data();
    void codeLookups();
    void tablesAreBuiltOnFirstUse();
};

// Types 0 to 30 map in order to these entry names, 32 is save, and 33 and -1 give an empty entry.
void TestItemEntries::builtInEntries_data() {
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("entry");
    const char* entries[] = {
        "undo",       "redo",       "template",       "font",           "fontSize",    "fontColor",    "hiliteColor",
        "lineHeight", "align",      "formatBlock",    "paragraphStyle", "textStyle",   "blockquote",   "bold",
        "italic",     "underline",  "strike",         "subscript",      "superscript", "removeFormat", "outdent",
        "indent",     "list",       "horizontalRule", "table",          "link",        "image",        "video",
        "audio",      "showBlocks", "codeView"};
    for (qint64 type = 0; type <= 30; ++type) {
        QTest::addRow("%lld %s", type, entries[type]) << type << QString::fromLatin1(entries[type]);
    }
    QTest::newRow("32 save") << qint64(32) << "save";
    QTest::newRow("33 names nothing") << qint64(33) << "";
    QTest::newRow("-1 names nothing") << qint64(-1) << "";
}

void TestItemEntries::builtInEntries() {
    QFETCH(qint64, type);
    QFETCH(QString, entry);
    // Types(type) casts any integer, so codes with no enumerator still reach toString.
    Item item{Types(type)};
    QCOMPARE(item.toString(), entry);
}

void TestItemEntries::typeOnlyConstructor() {
    Item item(Types::Bold);
    QCOMPARE(item.Type, Types::Bold);
    QVERIFY(item.ID.isEmpty());
    QVERIFY(item.Title().isEmpty());
    // With no icon given, the icon is MoreText, code 0.
    QCOMPARE(item.Icon(), Icons::MoreText);
    QCOMPARE(item.mParent(), nullptr);
    QCOMPARE(item.toString(), QStringLiteral("bold"));
    // Title and icon do not change a built-in entry.
    item.setTitle(QStringLiteral("x"));
    item.setIcon(Icons::Unlink);
    QCOMPARE(item.toString(), QStringLiteral("bold"));
}

// A custom header serialises as ":" + ID + "-" + escaped title + "-default." + icon name. Escaping
// doubles each backslash, turns an apostrophe into \', and turns CR LF into \r; for example, It's
// becomes It\'s.
void TestItemEntries::customHeader_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("icon");
    QTest::addColumn<QString>("entry");
    const QString id = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    QTest::newRow("Insert, bold") << "Insert" << qint64(7) << ":" + id + "-Insert-default.bold";
    QTest::newRow("icon 43 unlink") << "Links" << qint64(43) << ":" + id + "-Links-default.unlink";
    QTest::newRow("first icon") << "More" << qint64(0) << ":" + id + "-More-default.more_text";
    QTest::newRow("last icon") << "New" << qint64(74) << ":" + id + "-New-default.empty_file";
    QTest::newRow("apostrophe escaped") << "It's" << qint64(7) << ":" + id + "-It\\'s-default.bold";
    QTest::newRow("line break as backslash r") << "a\r\nb" << qint64(7) << ":" + id + "-a\\rb-default.bold";
    QTest::newRow("backslash doubled") << "a\\b" << qint64(7) << ":" + id + "-a\\\\b-default.bold";
}

void TestItemEntries::customHeader() {
    QFETCH(QString, title);
    QFETCH(qint64, icon);
    QFETCH(QString, entry);
    Item item(title, Icons(icon));
    QCOMPARE(item.Type, Types::Custom);
    QCOMPARE(item.Title(), title);
    QCOMPARE(item.Icon(), Icons(icon));
    QVERIFY(QRegularExpression(QStringLiteral("^[a-zA-Z]{25}$")).match(item.ID).hasMatch());
    QVERIFY(item.toString().startsWith(QStringLiteral(":") + item.ID + QStringLiteral("-")));
    // The ID is random, so it is replaced with a fixed 25-letter one before comparing the whole
    // text.
    item.ID = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    QCOMPARE(item.toString(), entry);
}

void TestItemEntries::customHeaderWithoutDrawing() {
    // Codes 75 to 78 have no named drawing, and 79 and -1 are outside the table, so each throws on
    // serialisation.
    for (qint64 code : {75, 76, 77, 78, 79, -1}) {
        Item item(QStringLiteral("Group"), Icons(code));
        QVERIFY_THROWS_EXCEPTION(ZiziruduKeyNotFoundError, item.toString());
        // The item stays usable: with a named icon it serialises.
        item.setIcon(Icons::Bold);
        QVERIFY(item.toString().endsWith(QStringLiteral("-default.bold")));
    }
    // Only a custom header looks its icon up; a built-in item with an odd icon still serialises.
    Item builtIn(Types::Undo);
    builtIn.setIcon(Icons(99));
    QCOMPARE(builtIn.toString(), QStringLiteral("undo"));
}

void TestItemEntries::iconTablesComeFromThePackage() {
    // The tables are rebuilt from scratch, and every code from 0 to 74 is checked against the icon
    // file. This proves there is one name per code and one drawing per name.
    Tables::forget();
    Tables::buildIconValues();
    const auto& names = *Tables::iconValues();
    const auto& drawings = *Tables::iconSVG();
    QCOMPARE(names.size(), 75);
    QCOMPARE(drawings.size(), 75);

    qsizetype total = 0;
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    qsizetype longest = 0;
    QString longestName;
    for (qint64 code = 0; code < 75; ++code) {
        QVERIFY2(names.contains(code), qPrintable(QString::number(code)));
        const QString name = names.value(code);
        QVERIFY2(drawings.contains(name), qPrintable(name));
        const QString drawing = drawings.value(name);
        // The stored form: the package's markup with each double quote as backslash and apostrophe, nothing else.
        QString stored = packageDrawing(name);
        QVERIFY2(!stored.isEmpty(), qPrintable(name));
        // Turning each double quote into a backslash and an apostrophe must give the stored
        // drawing exactly, so no other escaping is applied.
        stored.replace(QLatin1Char('"'), QLatin1String("\\'"));
        QCOMPARE(drawing, stored);
        // With no double quotes or line ends left, each drawing can sit on one line inside a
        // single-quoted script literal.
        QVERIFY(!drawing.contains(QLatin1Char('"')) && !drawing.contains(QLatin1Char('\n')));
        total += drawing.size();
        shortest = std::min(shortest, drawing.size());
        if (drawing.size() > longest) {
            longest = drawing.size();
            longestName = name;
        }
    }
    // These totals catch a drawing that is cut short or changed anywhere in the table.
    QCOMPARE(total, 58325);
    QCOMPARE(shortest, 107);
    QCOMPARE(longest, 3548);
    QCOMPARE(longestName, QStringLiteral("rotate_right"));
    QCOMPARE(drawings.value(QStringLiteral("bookmark")), QString::fromLatin1(BookmarkStored));
}

void TestItemEntries::codeLookups_data() {
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << qint64(0) << "more_text";
    QTest::newRow("7") << qint64(7) << "bold";
    QTest::newRow("33 HighlightColor") << qint64(Icons::HighlightColor) << "highlight_color";
    QTest::newRow("43 Unlink") << qint64(Icons::Unlink) << "unlink";
    QTest::newRow("69") << qint64(69) << "bookmark";
    QTest::newRow("74") << qint64(74) << "empty_file";
    QTest::newRow("75 Picture has no row") << qint64(Icons::Picture) << "";
    QTest::newRow("78 Markup has no row") << qint64(Icons::Markup) << "";
    QTest::newRow("79") << qint64(79) << "";
}

void TestItemEntries::codeLookups() {
    QFETCH(qint64, code);
    QFETCH(QString, name);
    // The tables are built before the lookups. Code 75 and above have no row, so contains is false
    // and value gives an empty name.
    Tables::buildIconValues();
    QCOMPARE(Tables::iconValues()->contains(code), !name.isEmpty());
    QCOMPARE(Tables::iconValues()->value(code), name);
}

void TestItemEntries::tablesAreBuiltOnFirstUse() {
    // Both missing: the first entry of any item builds both.
    Tables::forget();
    // Even a built-in entry, which needs no icon, builds both tables on first use.
    Item(Types::Undo).toString();
    QVERIFY(Tables::iconValues().has_value());
    QVERIFY(Tables::iconSVG().has_value());

    // Only the drawings missing: an entry text needs only the names and builds nothing...
    Tables::iconSVG().reset();
    Item(QStringLiteral("Header"), Icons::Bold).toString();
    QVERIFY(!Tables::iconSVG().has_value());

    // ...while a plug-in script builds both anew.
    ZiziruduEditorToolbarButton button(QStringLiteral("B"), Icons::Bookmark);
    // A script needs the drawing, so the missing drawings table is rebuilt with all 75 drawings.
    QVERIFY(button.toJavaScript().contains(QString::fromLatin1(BookmarkStored)));
    QVERIFY(Tables::iconSVG().has_value());
    QCOMPARE(Tables::iconSVG()->size(), 75);
}

LUMIVRA_TEST_MAIN(TestItemEntries)
#include "tst_ziziruduEditorToolbarItem_entries.moc"
