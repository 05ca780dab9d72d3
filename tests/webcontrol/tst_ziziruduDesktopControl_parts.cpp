// The page file written from the pieces' UTF-8 parts: the same bytes as the template filled with the text pieces,
// wherever the parts are cut, and the editors' own pages exactly as their text pieces give them.
#include "TestMain.h"
#include "ZiziruduDesktopControl.h"
#include "ZiziruduEditor.h"
#include "ZiziruduPageTexts.h"
#include "ZiziruduSyntaxEditor.h"

#include <QFile>
#include <QTest>

namespace {

// Pieces given as parts, and as text the way the events give them.
class PartsControl : public ZiziruduDesktopControl {
public:
    QByteArrayList headerParts;
    QByteArrayList bodyParts;

protected:
    QString SetupHeader() override { return QString::fromUtf8(headerParts.join()); }
    QString SetupHTML() override { return QString::fromUtf8(bodyParts.join()); }
    QByteArrayList SetupHeaderParts() override { return headerParts; }
    QByteArrayList SetupHTMLParts() override { return bodyParts; }
};

struct RichText : ZiziruduEditor {
    static QString header(ZiziruduEditor& editor) { return (editor.*&RichText::SetupHeader)(); }
    static QString body(ZiziruduEditor& editor) { return (editor.*&RichText::SetupHTML)(); }
};
struct CodeText : ZiziruduSyntaxEditor {
    static QString header(ZiziruduSyntaxEditor& editor) { return (editor.*&CodeText::SetupHeader)(); }
    static QString body(ZiziruduSyntaxEditor& editor) { return (editor.*&CodeText::SetupHTML)(); }
};

// The page as the template makes it from text: its first "#HEAD#" replaced by the header, then the first
// "#CONTENT#" of the result by the content.
QByteArray expectedPage(const QString& name, const QString& subclassHeader, const QString& subclassBody) {
    QString page = ZiziruduPageTexts::PageTemplate();
    const QString header = subclassHeader + ZiziruduPageTexts::BridgeScript() + ZiziruduPageTexts::ConsoleHooks() +
                           ZiziruduPageTexts::ResizeHook() + ZiziruduPageTexts::LoaderStyle();
    const QString content = ZiziruduPageTexts::ContainerOpen(name) + subclassBody +
                            QLatin1String(ZiziruduPageTexts::ContainerClose) + ZiziruduPageTexts::LoaderOverlay();
    page.replace(page.indexOf(QLatin1String(ZiziruduPageTexts::HeadPlaceholder)),
                 qsizetype(qstrlen(ZiziruduPageTexts::HeadPlaceholder)), header);
    page.replace(page.indexOf(QLatin1String(ZiziruduPageTexts::ContentPlaceholder)),
                 qsizetype(qstrlen(ZiziruduPageTexts::ContentPlaceholder)), content);
    return page.toUtf8();
}

QByteArray pageFile(const ZiziruduDesktopControl& control) {
    QFile file(control.PageFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestParts : public QObject {
    Q_OBJECT

private slots:
    void pageFromParts_data();
    void pageFromParts();
    void editorsWriteTheirPagesAsTheirTextGivesThem();
};

void TestParts::pageFromParts_data() {
    QTest::addColumn<QByteArrayList>("header");
    QTest::addColumn<QByteArrayList>("body");
    QTest::newRow("one part each") << QByteArrayList{"<meta name='a'>"} << QByteArrayList{"<p>x</p>"};
    QTest::newRow("no parts") << QByteArrayList{} << QByteArrayList{};
    QTest::newRow("empty parts among the others") << QByteArrayList{"", "<meta name='a'>", ""}
                                                  << QByteArrayList{"",
                                                                    "<p>Gr\xc3\xb6\xc3\x9f"
                                                                    "e</p>",
                                                                    ""};
    QTest::newRow("a letter cut between two parts")
        << QByteArrayList{"<title>\xc3", "\xa9</title>"} << QByteArrayList{"<p>\xe6\x97", "\xa5</p>"};
    QTest::newRow("the header's mark in one part")
        << QByteArrayList{"<meta content='#CONTENT#'>", "<meta name='b'>"} << QByteArrayList{"<p>x</p>"};
    QTest::newRow("the header's mark across two parts")
        << QByteArrayList{"<meta content='#CON", "TENT#'>"} << QByteArrayList{"<p>x</p>"};
    QTest::newRow("the header's mark across three parts")
        << QByteArrayList{"<x>#CO", "N", "TENT#</x>"} << QByteArrayList{"<p>x</p>"};
    QTest::newRow("the header's mark at its very end")
        << QByteArrayList{"<x>", "#CONTENT#"} << QByteArrayList{"<p>x</p>"};
    QTest::newRow("the first of two marks takes the content")
        << QByteArrayList{"<x>#CONT", "ENT#</x>", "<y>#CONTENT#</y>"} << QByteArrayList{"<p>x</p>"};
    QTest::newRow("a near miss across parts leaves the template's mark")
        << QByteArrayList{"<x>#CON", "TENX#</x>", "#CONTEN"} << QByteArrayList{"<p>x</p>"};
}

void TestParts::pageFromParts() {
    QFETCH(QByteArrayList, header);
    QFETCH(QByteArrayList, body);
    PartsControl control;
    control.setObjectName(QStringLiteral("Parts1"));
    control.headerParts = header;
    control.bodyParts = body;
    control.PreparePage();
    QVERIFY(!control.PageFilePath().isEmpty());
    QCOMPARE(pageFile(control),
             expectedPage(QStringLiteral("Parts1"), QString::fromUtf8(header.join()), QString::fromUtf8(body.join())));
    // Prepared, not loaded: opening loads the page written, without writing another.
    const QString written = control.PageFilePath();
    control.Open();
    QCOMPARE(control.PageFilePath(), written);
}

void TestParts::editorsWriteTheirPagesAsTheirTextGivesThem() {
    ZiziruduEditor rich;
    rich.setObjectName(QStringLiteral("ZiziruduEditor1"));
    rich.setCustomCSS(QStringLiteral("p::before { content: 'Gr\u00f6\u00dfe #CONTENT#'; }"));
    ZiziruduSyntaxEditor code;
    code.setObjectName(QStringLiteral("ZiziruduSyntaxEditor_CSS"));
    code.setText(QStringLiteral("a::after { content: '</div> \u65e5'; }"));
    const auto written = [](auto& editor, auto header, auto body) {
        editor.PreparePage();
        return pageFile(editor) == expectedPage(editor.objectName(), header(editor), body(editor));
    };
    QVERIFY(written(rich, RichText::header, RichText::body));
    QVERIFY(written(code, CodeText::header, CodeText::body));
}

LUMIVRA_TEST_MAIN(TestParts)
#include "tst_ziziruduDesktopControl_parts.moc"
