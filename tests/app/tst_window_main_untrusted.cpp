// A hostile page opened from a file in the main window: nothing in its body runs in the visual editor and what the
// window would save is the safe page; an edit made in the code view is in the body as soon as the window offers
// its commands again.
#include "App.h"
#include "PreviewPage.h"
#include "UntrustedContent.h"
#include "WindowFixture.h"
#include "kqButton.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What is wrong with a saved page: its ordinary link missing, unsafe words, or handler attributes. Handler words may
// stay as text inside an attribute value (a quote case's style or title); as attributes of the page read again, none.
QString unsafeInPage(ZiziruduEditor* reader, const QString& page) {
    QStringList wrong;
    if (!page.contains(QLatin1String("ordinary link"))) {
        wrong << QStringLiteral("ordinary link missing");
    }
    for (const char* word : {"srcdoc", "script:", "data:text/html", "blob:", "<object", "<embed"}) {
        if (page.contains(QLatin1String(word), Qt::CaseInsensitive)) {
            wrong << QString::fromLatin1(word);
        }
    }
    const QString handlers =
        reader
            ->ExecuteJavaScriptSync(
                QStringLiteral("(function(page) {var found = []; new DOMParser().parseFromString(page, 'text/html')"
                               ".querySelectorAll('*').forEach(function(e) {Array.prototype.forEach.call(e.attributes,"
                               " function(a) {if (/^on/i.test(a.name)) found.push(e.localName + ' ' + a.name);});});"
                               "return found.join(', ');})('") +
                ZiziruduDesktopControl::EscapeString(page) + QStringLiteral("')"))
            .value_or(QVariant(QStringLiteral("no answer")))
            .toString();
    if (!handlers.isEmpty()) {
        wrong << handlers;
    }
    return wrong.join(QStringLiteral("; "));
}

} // namespace

class TestWindowMainUntrusted : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void openingAHostilePageRunsNothing();
    void aCodeViewEditIsInTheBodyWhenTheCommandsReturn();
    void aHostileCodeViewSavedFromThereIsTheSafePage();

private:
    WindowFixture f;
    QTemporaryDir dir;
};

void TestWindowMainUntrusted::initTestCase() {
    QVERIFY(dir.isValid());
    QVERIFY(f.open());
}

void TestWindowMainUntrusted::openingAHostilePageRunsNothing() {
    Window_Main& w = *f.window;
    Untrusted::Probe probe(w.ZiziruduEditor1);
    QVERIFY(probe.install());
    const QString path = dir.filePath(QStringLiteral("hostile.html"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((QStringLiteral("<html><head><title>Hostile</title><style>p { color: red; }</style></head><body>") +
                    probe.content(QStringLiteral("road")) + QStringLiteral("</body></html>"))
                       .toUtf8());
    }
    f.dialogs->menuChoices = {QStringLiteral("From File")};
    f.dialogs->openFiles = {path};
    QMetaObject::invokeMethod(w.kqButton_Open, "Action");
    QTRY_COMPARE(w.TextField_Title->text(), QStringLiteral("Hostile"));
    QVERIFY(probe.arrived());

    // The checked copy ran nothing, kept nothing unsafe and lost nothing safe.
    const QString problems = probe.problems(QStringLiteral("road"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    probe.reset();

    // The page the window would save or preview now is the safe one.
    const QString page = w.BuildHTML();
    QVERIFY(page.contains(QLatin1String("https://127.0.0.1:9/embed/video")));
    QVERIFY2(unsafeInPage(w.ZiziruduEditor1, page).isEmpty(), qPrintable(unsafeInPage(w.ZiziruduEditor1, page)));
}

void TestWindowMainUntrusted::aCodeViewEditIsInTheBodyWhenTheCommandsReturn() {
    Window_Main& w = *f.window;
    ZiziruduEditor* editor = w.ZiziruduEditor1;
    editor->setView(ZiziruduEditor::Views::Code);
    QTRY_VERIFY(!w.kqButton_Open->isEnabled());
    editor->ExecuteJavaScript(QStringLiteral("editor.core.options.codeMirrorEditor.setValue('<p>edited in code</p>"
                                             "<iframe src=\"data:text/html,x\"></iframe>');"));
    editor->setView(ZiziruduEditor::Views::Visual);
    QTRY_VERIFY(w.kqButton_Open->isEnabled());
    // Read at once: the cleaned text of the code view reached the page before the window heard of the view.
    QCOMPARE(editor->HTML(), QStringLiteral("<p>edited in code</p>"));
}

void TestWindowMainUntrusted::aHostileCodeViewSavedFromThereIsTheSafePage() {
    Window_Main& w = *f.window;
    ZiziruduEditor* editor = w.ZiziruduEditor1;
    Untrusted::Probe probe(editor);
    QVERIFY(probe.install());
    editor->setView(ZiziruduEditor::Views::Code);
    QTRY_VERIFY(!w.kqButton_Open->isEnabled());
    editor->ExecuteJavaScript(QStringLiteral("editor.core.options.codeMirrorEditor.setValue('") +
                              ZiziruduDesktopControl::EscapeString(probe.content(QStringLiteral("typed"))) +
                              QStringLiteral("');"));
    // Copied from the code view, which stays open: what the code view shows went into the body, cleaned.
    f.dialogs->menuChoices = {QStringLiteral("To Clipboard")};
    QMetaObject::invokeMethod(w.kqButton_Save, "Action");
    QCOMPARE(editor->View(), ZiziruduEditor::Views::Code);
    QVERIFY(probe.arrived());
    const QString problems = probe.problems(QStringLiteral("typed"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    const QString page = QGuiApplication::clipboard()->text();
    QVERIFY2(unsafeInPage(editor, page).isEmpty(), qPrintable(unsafeInPage(editor, page)));
    editor->setView(ZiziruduEditor::Views::Visual);
    QTRY_VERIFY(w.kqButton_Open->isEnabled());
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainUntrusted test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_main_untrusted.moc"
