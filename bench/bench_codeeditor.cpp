// Prints what the code editor control costs against a bare web view that loads the same Ace page and drives it
// with plain runJavaScript: opening to ready, and setting then reading the text for style sheets of 10 KB, 1 MB
// and 5 MB (medians). Usage: bench_codeeditor [rounds]
#include "ZiziruduSyntaxEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "BenchSupport.h"

using Bench::median;
using Bench::waitFor;

namespace {

// Lets the page finish what a step set off (the editor's reports come 100 ms and 1 s later).
void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    waitFor([&] { return timer.elapsed() >= ms; });
}

QString styleSheet(qsizetype bytes) {
    QString text;
    text.reserve(bytes + 200);
    for (int i = 0; text.size() < bytes; ++i) {
        text += QStringLiteral(".item-%1 > a:hover, #panel-%1 .title {\n\tcolor: #%2;\n\tmargin: 0 auto;\n"
                               "\tbackground: rgba(%3, 120, 200, 0.5) url(\"images/bg-%1.png\") no-repeat;\n}\n")
                    .arg(i)
                    .arg(i % 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(i % 256);
    }
    text.truncate(bytes);
    return text;
}

// The same editor set-up as the control's page script, without the hooks that report to a host.
const QString BareEditorScript =
    QStringLiteral("window.editor = ace.edit('editor');window.editor.$blockScrolling = Infinity;"
                   "window.editor.setTheme('ace/theme/clouds');window.editor.getSession().setMode('ace/mode/css');"
                   "window.editor.setReadOnly(false);window.editor.getSession().setUseWrapMode(false);"
                   "window.editor.getSession().setTabSize(4);window.editor.getSession().setUseSoftTabs(true);"
                   "window.editor.setDisplayIndentGuides(true);"
                   "window.editor.setOptions({enableBasicAutocompletion:true,enableLiveAutocompletion:true});"
                   "window.editor.setOptions({behavioursEnabled:true});true;");

// A bare view with the page loaded and the editor created.
class BareEditor {
public:
    QWebEngineView view;

    bool open(const QString& pageFile) {
        bool created = false;
        QObject::connect(&view, &QWebEngineView::loadFinished, [&] {
            view.page()->runJavaScript(BareEditorScript, [&](const QVariant&) { created = true; });
        });
        view.load(QUrl::fromLocalFile(pageFile));
        return waitFor([&] { return created; });
    }

    QString roundTrip(const QString& text) {
        view.page()->runJavaScript(QStringLiteral("window.editor.setValue('") +
                                   ZiziruduDesktopControl::EscapeString(text) + QStringLiteral("');"));
        QString answer;
        bool arrived = false;
        view.page()->runJavaScript(QStringLiteral("window.editor.getValue();"), [&](const QVariant& value) {
            answer = value.toString();
            arrived = true;
        });
        waitFor([&] { return arrived; });
        return answer;
    }
};

QString pageFileOfAnEditor() {
    ZiziruduSyntaxEditor editor;
    editor.Open();
    return editor.PageFilePath();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    // ---- Opening to ready ----
    const QString pageFile = pageFileOfAnEditor();
    std::vector<double> oursMs, generationMs, bareMs;
    for (int i = 0; i <= rounds; ++i) {
        QElapsedTimer timer;
        {
            ZiziruduSyntaxEditor editor;
            editor.setMode(ZiziruduSyntaxEditor::Modes::CSS);
            editor.setTheme(ZiziruduSyntaxEditor::Themes::Clouds);
            timer.start();
            editor.Open();
            const double generation = timer.nsecsElapsed() / 1e6;
            if (!waitFor([&] { return editor.isReady(); })) {
                std::fprintf(stderr, "the editor did not become ready\n");
                return 1;
            }
            const double elapsed = timer.nsecsElapsed() / 1e6;
            // The first round warms the engine up for both.
            if (i > 0) {
                oursMs.push_back(elapsed);
                generationMs.push_back(generation);
            }
        }
        {
            BareEditor bare;
            timer.restart();
            if (!bare.open(pageFile)) {
                std::fprintf(stderr, "the bare page did not load\n");
                return 1;
            }
            if (i > 0) {
                bareMs.push_back(timer.nsecsElapsed() / 1e6);
            }
        }
    }
    std::printf("rounds: %d\n", rounds);
    std::printf("page file: %.1f MB\n", QFileInfo(pageFile).size() / 1e6);
    std::printf("opening to ready (ms):            ours %8.1f   bare %8.1f   ratio %.2f (target 1.20)\n",
                median(oursMs), median(bareMs), median(oursMs) / median(bareMs));
    // The base control builds and writes the page file before it loads it; the bare view starts from the file.
    std::printf("  of which page generation (ms):   ours %8.1f\n", median(generationMs));
    std::printf("  loading to ready (ms):           ours %8.1f   bare %8.1f   ratio %.2f\n",
                median(oursMs) - median(generationMs), median(bareMs),
                (median(oursMs) - median(generationMs)) / median(bareMs));

    // ---- Text set and get ----
    ZiziruduSyntaxEditor editor;
    editor.setMode(ZiziruduSyntaxEditor::Modes::CSS);
    editor.resize(800, 600);
    editor.Open();
    BareEditor bare;
    bare.view.resize(800, 600);
    if (!waitFor([&] { return editor.isReady(); }) || !bare.open(pageFile)) {
        std::fprintf(stderr, "the pages did not become ready\n");
        return 1;
    }
    for (const qsizetype size : {qsizetype(10 * 1024), qsizetype(1024 * 1024), qsizetype(5 * 1024 * 1024)}) {
        const QString text = styleSheet(size);
        std::vector<double> ours, base;
        for (int i = 0; i < rounds; ++i) {
            // Alternate, each after its page has finished the reports the previous step set off.
            QElapsedTimer timer;
            timer.start();
            editor.setText(text);
            const QString back = editor.Text();
            ours.push_back(timer.nsecsElapsed() / 1e6);
            if (back != text) {
                std::fprintf(stderr, "the editor gave back another text\n");
                return 1;
            }
            settle(300 + int(size / 20000));

            timer.restart();
            const QString bareBack = bare.roundTrip(text);
            base.push_back(timer.nsecsElapsed() / 1e6);
            if (bareBack.size() != text.size()) {
                std::fprintf(stderr, "the bare page gave back another text\n");
                return 1;
            }
            settle(300 + int(size / 20000));
        }
        std::printf("Text set and get, %5lld KB (ms):   ours %8.1f   bare %8.1f   ratio %.2f (target 1.20)\n",
                    static_cast<long long>(size / 1024), median(ours), median(base), median(ours) / median(base));
    }
    return 0;
}
