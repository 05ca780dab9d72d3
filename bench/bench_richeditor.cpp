// Prints what the rich text editor control costs against the same SunEditor page in a bare QWebEngineView driven
// by plain runJavaScript: the time from Opening to Ready against load to a created editor, and the median HTML set
// and get round trip for bodies of 10 KB, 1 MB and 5 MB.
//
// Usage: bench_richeditor [loads, 5] [round trips of 1 MB, 5; three times as many of 10 KB, half as many of 5 MB]
#include "ZiziruduEditor.h"
#include "ZiziruduEditorToolbar.h"
#include "ZiziruduScriptValues.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "BenchSupport.h"

using Bench::median;
using Bench::waitFor;

namespace {

// A body of about the given size in the library's own form: paragraphs with markup, quotes and letters outside
// ASCII, so the script literal has something to escape.
QString body(qsizetype bytes) {
    const QString paragraph = QString::fromUtf8("<p>Paragraph %1 with <strong>bold</strong>, <em>it's \"quoted\"</em>, "
                                                "a back\\slash and Größe 日本語 text.</p>");
    QString result;
    for (int i = 0; result.toUtf8().size() < bytes; ++i) {
        QString chunk;
        for (int j = 0; j < 100; ++j) {
            chunk += paragraph.arg(i * 100 + j);
        }
        result += chunk;
    }
    return result;
}

// A plain view with the generated page's file, its editor created with the same toolbar by one script.
class BareEditor {
public:
    explicit BareEditor(const QString& pageFile, const QString& buttonList) {
        view.resize(1000, 640);
        view.show();
        QObject::connect(&view, &QWebEngineView::loadFinished, [this](bool) { loaded = true; });
        timer.start();
        view.load(QUrl::fromLocalFile(pageFile));
        waitFor([this] { return loaded; });
        bool created = false;
        view.page()->runJavaScript(
            QStringLiteral("window.editor = SUNEDITOR.create('ZiziruduEditor_editor', {width: '100%', height: 575, "
                           "value: '<p></p>', buttonList: ") +
                buttonList +
                QStringLiteral(", codeMirror: {src: CodeMirror}, lang: SUNEDITOR_LANG['en']}); typeof editor.core;"),
            [&created](const QVariant&) { created = true; });
        waitFor([&created] { return created; });
        readyMs = timer.nsecsElapsed() / 1e6;
    }

    QString roundTrip(const QString& html) {
        view.page()->runJavaScript(QStringLiteral("editor.setContents('") + ZiziruduDesktopControl::EscapeString(html) +
                                   QStringLiteral("');"));
        std::optional<QString> answer;
        view.page()->runJavaScript(QStringLiteral("editor.getContents(true);"),
                                   [&answer](const QVariant& value) { answer = value.toString(); });
        waitFor([&answer] { return answer.has_value(); });
        return answer.value_or(QString());
    }

    QWebEngineView view;
    QElapsedTimer timer;
    bool loaded = false;
    double readyMs = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int loads = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int roundTrips = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    std::vector<double> generationMs, controlReadyMs, bareReadyMs;
    QString pageFile;
    QString buttonList;
    for (int i = 0; i < loads; ++i) {
        ZiziruduEditor editor;
        editor.resize(1000, 640);
        editor.show();
        QElapsedTimer timer;
        bool ready = false;
        QObject::connect(&editor, &ZiziruduDesktopControl::Opening, [&] {
            generationMs.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
        });
        QObject::connect(&editor, &ZiziruduEditor::Ready, [&] {
            controlReadyMs.push_back(timer.nsecsElapsed() / 1e6);
            ready = true;
        });
        timer.start();
        editor.Open();
        if (!waitFor([&] { return ready; })) {
            std::fprintf(stderr, "the editor did not become ready\n");
            return 1;
        }
        pageFile = editor.PageFilePath();
        buttonList = ZiziruduScriptValues::jsonText(editor.Toolbar()->toJSON());
        BareEditor bare(pageFile, buttonList);
        bareReadyMs.push_back(bare.readyMs);
    }
    std::printf("page generation and file (ms, median of %d): %.1f\n", loads, median(generationMs));
    std::printf(
        "Opening to Ready (ms, median of %d): control %.1f, bare view load to created editor %.1f, ratio %.2f\n", loads,
        median(controlReadyMs), median(bareReadyMs), median(controlReadyMs) / median(bareReadyMs));

    ZiziruduEditor editor;
    editor.resize(1000, 640);
    editor.show();
    editor.setSyncTimeout(60000);
    bool ready = false;
    QObject::connect(&editor, &ZiziruduEditor::Ready, [&] { ready = true; });
    editor.Open();
    waitFor([&] { return ready; });
    BareEditor bare(editor.PageFilePath(), buttonList);

    // The library takes seconds to take in a megabyte, so the large bodies make fewer trips.
    for (const auto& [label, bytes, trips] :
         std::vector<std::tuple<const char*, qsizetype, int>>{{"10 KB", 10 * 1024, 3 * roundTrips},
                                                              {"1 MB", 1024 * 1024, roundTrips},
                                                              {"5 MB", 5 * 1024 * 1024, std::max(3, roundTrips / 2)}}) {
        const QString html = body(bytes);
        // Both are warmed up once; then they take turns at going first.
        const auto controlTrip = [&editor, &html](std::vector<double>* totals, std::vector<double>* sets,
                                                  std::vector<double>* gets) {
            QElapsedTimer timer;
            timer.start();
            editor.setHTML(html);
            editor.ExecuteJavaScriptSync(QStringLiteral("1"));
            const double set = timer.nsecsElapsed() / 1e6;
            const QString read = editor.HTML();
            const double total = timer.nsecsElapsed() / 1e6;
            if (totals) {
                totals->push_back(total);
                sets->push_back(set);
                gets->push_back(total - set);
            }
            return read == html;
        };
        const auto bareTrip = [&bare, &html](std::vector<double>* totals) {
            QElapsedTimer timer;
            timer.start();
            const QString read = bare.roundTrip(html);
            if (totals) {
                totals->push_back(timer.nsecsElapsed() / 1e6);
            }
            return read == html;
        };
        if (!controlTrip(nullptr, nullptr, nullptr) || !bareTrip(nullptr)) {
            std::fprintf(stderr, "%s: the content did not come back as it was set\n", label);
            return 1;
        }
        std::vector<double> controlMs, bareMs, setMs, getMs;
        for (int i = 0; i < trips; ++i) {
            if (i % 2 == 0) {
                controlTrip(&controlMs, &setMs, &getMs);
                bareTrip(&bareMs);
            } else {
                bareTrip(&bareMs);
                controlTrip(&controlMs, &setMs, &getMs);
            }
        }
        std::printf("HTML set and get %s (ms, median of %d): control %.1f, bare view %.1f, ratio %.2f\n", label, trips,
                    median(controlMs), median(bareMs), median(controlMs) / median(bareMs));
        std::printf("  of which the control's set %.1f and get %.1f\n", median(setMs), median(getMs));
    }
    return 0;
}
