// The link label: colours and cursor that follow the pointer, and which releases open which addresses.
#include "DrawnTestHelpers.h"
#include "LinkLabel.h"
#include "TestMain.h"
#include "ZiziruduUrlOpener.h"

#include <QSignalSpy>
#include <QTest>

using DrawnTest::Stage;

namespace {

// The colours TextColor is expected to report: blue at rest, and red while the pointer is over the
// label or pressing inside it.
const QColor kLink(0x00, 0x00, 0xFF);
const QColor kHighlight(0xFF, 0x00, 0x00);

// An owner whose MouseDown answers false: the label claims the press all the same.
class RefusingLabel : public LinkLabel {
protected:
    // The base handler still runs before false is returned, so the label's own press handling is
    // not skipped.
    bool onMouseDown(int x, int y) override {
        LinkLabel::onMouseDown(x, y);
        return false;
    }
};

} // namespace

// init and cleanup run around every test function and data row, swapping the global URL opener for
// one that only records each address.
class TestLinkLabel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opening_data();
    void opening();
    void coloursAndCursorFollowThePointer();
    void release_data();
    void release();
    void onlyBrowserAddressesOpen_data();
    void onlyBrowserAddressesOpen();
    void everyReleaseOpensAgain();

private:
    // Every address handed to the opener during the current row, in order; init empties it.
    QList<QUrl> mOpened;
    // The handler in place before init, returned by SetHandler and put back by cleanup so that
    // later tests see it unchanged.
    ZiziruduUrlOpener::Handler mPrevious;
};

void TestLinkLabel::init() {
    mOpened.clear();
    mPrevious = ZiziruduUrlOpener::SetHandler([this](const QUrl& url) {
        mOpened.append(url);
        return true;
    });
}

void TestLinkLabel::cleanup() {
    ZiziruduUrlOpener::SetHandler(mPrevious);
}

void TestLinkLabel::opening_data() {
    QTest::addColumn<bool>("underlineLink");
    // Each row shows the label with UnderlineLink set before its first show.
    QTest::newRow("underlined by default") << true;
    QTest::newRow("not underlined") << false;
}

void TestLinkLabel::opening() {
    QFETCH(bool, underlineLink);
    Stage stage;
    auto* label = new LinkLabel;
    stage.place(label, QPoint(20, 20), QSize(120, 20));
    label->setText(QStringLiteral("<b>example</b>"));
    // Set before the first show because the label reads it when it opens and, as the end of the
    // test shows, never again.
    label->UnderlineLink = underlineLink;
    QSignalSpy open(label, &LinkLabel::Open);
    QVERIFY(stage.showAndWait());
    QCOMPARE(open.count(), 1);
    QCOMPARE(label->Underline(), underlineLink);
    QCOMPARE(label->TextColor(), kLink);
    // The text is shown as it is.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // Changing the switch later does nothing.
    label->UnderlineLink = !underlineLink;
    label->hide();
    label->show();
    QCOMPARE(label->Underline(), underlineLink);
    QCOMPARE(open.count(), 1);
}

void TestLinkLabel::coloursAndCursorFollowThePointer() {
    Stage stage;
    auto* label = new LinkLabel;
    stage.place(label, QPoint(20, 20), QSize(120, 20));
    label->setText(QStringLiteral("example.com"));
    label->URL = QStringLiteral("https://example.com/");
    QVERIFY(stage.showAndWait());
    QStringList events;
    connect(label, &LinkLabel::MouseEnter, &stage, [&] { events.append(QStringLiteral("Enter")); });
    connect(label, &LinkLabel::MouseExit, &stage, [&] { events.append(QStringLiteral("Exit")); });
    connect(label, &LinkLabel::MouseDown, &stage,
            [&](int x, int y) { events.append(QStringLiteral("Down(%1,%2)").arg(x).arg(y)); });
    connect(label, &LinkLabel::MouseUp, &stage,
            [&](int x, int y) { events.append(QStringLiteral("Up(%1,%2)").arg(x).arg(y)); });
    // Before the pointer arrives, the label keeps the ordinary arrow.
    QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);

    stage.move(label, QPoint(10, 10));
    QCOMPARE(label->TextColor(), kHighlight);
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    stage.moveAway();
    QCOMPARE(label->TextColor(), kLink);
    // The label keeps its own cursor; Qt shows it only over the label.
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);

    // A press, a drag out and back in while the button is held, and a release inside.
    stage.move(label, QPoint(10, 10));
    stage.press(label, QPoint(10, 10));
    QCOMPARE(label->TextColor(), kHighlight);
    // Dragging out with the button held still raises Exit and restores the link colour; coming
    // back raises Enter and highlights again.
    stage.move(label, QPoint(10, 40));
    QCOMPARE(label->TextColor(), kLink);
    stage.move(label, QPoint(12, 10));
    QCOMPARE(label->TextColor(), kHighlight);
    stage.release(label, QPoint(12, 10));
    // Back to the link colour although the pointer is still over it.
    QCOMPARE(label->TextColor(), kLink);
    // Enter and Exit come at every crossing, even while the button is held, and the single release
    // inside opens the address once.
    QCOMPARE(events.join(QLatin1Char(' ')), QStringLiteral("Enter Exit Enter Down(10,10) Exit Enter Up(12,10)"));
    QCOMPARE(mOpened.size(), 1);
}

void TestLinkLabel::release_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("opens");
    // The label is 120 x 20; its first row and column count as outside, like the far edges.
    QTest::newRow("inside") << QPoint(60, 10) << true;
    // A release counts as inside when 0 < x < 120 and 0 < y < 20: (1, 1) and (119, 19) open, while
    // (0, 10) and (120, 10) do not.
    QTest::newRow("last column and row") << QPoint(119, 19) << true;
    QTest::newRow("second column and row") << QPoint(1, 1) << true;
    QTest::newRow("first column") << QPoint(0, 10) << false;
    QTest::newRow("first row") << QPoint(60, 0) << false;
    QTest::newRow("at the width") << QPoint(120, 10) << false;
    QTest::newRow("at the height") << QPoint(60, 20) << false;
    QTest::newRow("dragged away") << QPoint(60, 60) << false;
    QTest::newRow("dragged left") << QPoint(-10, 10) << false;
}

void TestLinkLabel::release() {
    QFETCH(QPoint, at);
    QFETCH(bool, opens);

    Stage stage;
    // A RefusingLabel, so every row also shows that a press answered with false still leads to
    // release handling.
    auto* label = new RefusingLabel;
    stage.place(label, QPoint(20, 20), QSize(120, 20));
    label->setText(QStringLiteral("example.com"));
    label->URL = QStringLiteral("https://example.com/lumivra");
    QVERIFY(stage.showAndWait());
    QSignalSpy up(label, &LinkLabel::MouseUp);
    // Every row presses at the middle, (60, 10); only the release point varies.
    stage.move(label, QPoint(60, 10));
    stage.press(label, QPoint(60, 10));
    stage.move(label, at);
    stage.release(label, at);
    // The address opens at most once, exactly as it was assigned to URL.
    QCOMPARE(mOpened, opens ? QList<QUrl>{QUrl(QStringLiteral("https://example.com/lumivra"))} : QList<QUrl>{});
    QCOMPARE(label->TextColor(), kLink);
    // MouseUp comes once with the release point in label coordinates, even far outside or at a
    // negative x.
    QCOMPARE(up.count(), 1);
    QCOMPARE(up.first(), (QVariantList{at.x(), at.y()}));
}

void TestLinkLabel::onlyBrowserAddressesOpen_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opens");
    // Only http, https and mailto open, whatever the case of the scheme; empty, file, javascript,
    // ftp and scheme-less addresses are refused.
    QTest::newRow("https") << "https://example.com/" << true;
    QTest::newRow("http") << "http://example.com/" << true;
    QTest::newRow("mailto") << "mailto:support@example.com" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://example.com/" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("other scheme") << "ftp://example.com/" << false;
    QTest::newRow("no scheme") << "example.com" << false;
}

void TestLinkLabel::onlyBrowserAddressesOpen() {
    QFETCH(QString, url);
    QFETCH(bool, opens);
    Stage stage;
    auto* label = new LinkLabel;
    stage.place(label, QPoint(20, 20), QSize(120, 20));
    // No text is set, so the address alone decides.
    label->URL = url;
    QVERIFY(stage.showAndWait());
    stage.move(label, QPoint(60, 10));
    stage.press(label, QPoint(60, 10));
    stage.release(label, QPoint(60, 10));
    QCOMPARE(mOpened.size(), opens ? 1 : 0);
    if (opens) {
        // The expected value is a QUrl built from the same string, so the upper-case scheme goes
        // through the same parsing before the comparison.
        QCOMPARE(mOpened.first(), QUrl(url));
    }
}

void TestLinkLabel::everyReleaseOpensAgain() {
    Stage stage;
    auto* label = new LinkLabel;
    stage.place(label, QPoint(20, 20), QSize(120, 20));
    label->URL = QStringLiteral("https://example.com/");
    QVERIFY(stage.showAndWait());
    // The pointer enters once, and the three presses and releases happen without it leaving.
    stage.move(label, QPoint(60, 10));
    for (int i = 0; i < 3; ++i) {
        stage.press(label, QPoint(60, 10));
        stage.release(label, QPoint(60, 10));
    }
    // Each release opens the address again, with no suppression of repeats.
    QCOMPARE(mOpened.size(), 3);
}

LUMIVRA_TEST_MAIN(TestLinkLabel)
#include "tst_linkLabel_behaviour.moc"
