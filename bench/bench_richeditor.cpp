// Prints what the rich text editor control costs against the same SunEditor page in a bare QWebEngineView driven
// by plain runJavaScript: the time from Opening to Ready against load to the same editor, and the median HTML set
// and get round trip for bodies of 10 KB, 1 MB and 5 MB.
//
// The bare view loads the control's own page file and runs, one by one, the scripts the control ran on its page
// until it was ready (its set-up, hooks and settings; the host callback answers nothing there), so both drive the
// same editor in the same state and the figures show what the control adds. The two never run side by side: views
// of one profile share a renderer, so one's leftover work would land in the other's figures. Each body is timed in
// fresh views, control then bare then bare then control, so neither always comes after the other's garbage.
//
// Usage: bench_richeditor [loads, 5] [round trips of 1 MB on each side, 5; ten times as many of 10 KB, half as many
// (at least 2) of 5 MB]
#include "ZiziruduEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "BenchSupport.h"

using Bench::median;
using Bench::waitFor;

namespace {

void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    waitFor([&timer, milliseconds] { return timer.elapsed() >= milliseconds; });
}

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

struct Body {
    const char* label;
    QString html;
    int trips;
};

// The control, noting every script it runs on its page until told to stop; the time from Opening to Ready.
class NotingEditor : public ZiziruduEditor {
public:
    NotingEditor() {
        resize(1000, 640);
        setSyncTimeout(120000);
        connect(this, &ZiziruduDesktopControl::Opening, this, [this] { mTimer.start(); });
        connect(this, &ZiziruduEditor::Ready, this, [this] {
            readyMs = mTimer.nsecsElapsed() / 1e6;
            ready = true;
        });
    }
    void ExecuteJavaScript(const QString& script) override {
        if (noting) {
            scripts.append(script);
        }
        ZiziruduEditor::ExecuteJavaScript(script);
    }

    QStringList scripts;
    bool noting = true;
    bool ready = false;
    double readyMs = 0;

private:
    QElapsedTimer mTimer;
};

// A plain view with the control's page file, brought to the same state by the control's own scripts.
class BareEditor {
public:
    BareEditor(const QString& pageFile, const QStringList& scripts) {
        view.resize(1000, 640);
        view.show();
        QObject::connect(&view, &QWebEngineView::loadFinished, [this](bool) { loaded = true; });
        QElapsedTimer timer;
        timer.start();
        view.load(QUrl::fromLocalFile(pageFile));
        waitFor([this] { return loaded; });
        view.page()->runJavaScript(QStringLiteral("window.executeInPelm = function() { return ''; };"));
        for (const QString& script : scripts) {
            view.page()->runJavaScript(script);
        }
        ask(QStringLiteral("typeof editor.core;"));
        readyMs = timer.nsecsElapsed() / 1e6;
    }

    QString ask(const QString& script) {
        std::optional<QString> answer;
        view.page()->runJavaScript(script, [&answer](const QVariant& value) { answer = value.toString(); });
        waitFor([&answer] { return answer.has_value(); });
        return answer.value_or(QString());
    }

    QString roundTrip(const QString& html) {
        view.page()->runJavaScript(QStringLiteral("editor.setContents('") + ZiziruduDesktopControl::EscapeString(html) +
                                   QStringLiteral("');"));
        return ask(QStringLiteral("editor.getContents(true);"));
    }

    QWebEngineView view;
    bool loaded = false;
    double readyMs = 0;
};

// The timed trips, after one to warm up when there are many; false when a trip reads back something else.
bool timeTrips(const Body& body, int trips, const std::function<QString(const QString&)>& trip,
               std::vector<double>& times) {
    if (trips >= 10 && trip(body.html) != body.html) {
        return false;
    }
    for (int i = 0; i < trips; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QString read = trip(body.html);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (read != body.html) {
            return false;
        }
    }
    return true;
}

void printRatio(const char* what, double control, double bare) {
    std::printf("%s: control %.1f, bare view %.1f, ratio %.2f\n", what, control, bare, control / bare);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int loads = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int roundTrips = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    std::vector<double> controlReadyMs, bareReadyMs;
    // The control removes its page folder with itself: the bare views load a copy of its page.
    QTemporaryDir pages;
    const QString pageFile = pages.filePath(QStringLiteral("page.html"));
    QStringList scripts;
    for (int i = 0; i < loads; ++i) {
        {
            NotingEditor editor;
            editor.show();
            if (!waitFor([&editor] { return editor.ready; })) {
                std::fprintf(stderr, "the editor did not become ready\n");
                return 1;
            }
            controlReadyMs.push_back(editor.readyMs);
            // The control hides its loading overlay right after Ready.
            settle(200);
            QFile::remove(pageFile);
            if (!QFile::copy(editor.PageFilePath(), pageFile)) {
                std::fprintf(stderr, "the editor's page could not be copied\n");
                return 1;
            }
            scripts = editor.scripts;
        }
        settle(200);
        BareEditor bare(pageFile, scripts);
        bareReadyMs.push_back(bare.readyMs);
    }
    printRatio(
        qPrintable(QStringLiteral("Opening to Ready, bare: load to the same editor (ms, median of %1)").arg(loads)),
        median(controlReadyMs), median(bareReadyMs));

    // The library takes seconds to take in a megabyte, so the large bodies make fewer trips; the small ones are
    // quick and noisy, so they make more.
    const std::vector<Body> bodies{{"10 KB", body(10 * 1024), 10 * roundTrips},
                                   {"1 MB", body(1024 * 1024), roundTrips},
                                   {"5 MB", body(5 * 1024 * 1024), std::max(2, roundTrips / 2)}};
    std::vector<std::vector<double>> controlMs(bodies.size()), bareMs(bodies.size());
    const auto runControl = [&](size_t b, int trips) {
        NotingEditor editor;
        editor.noting = false;
        editor.show();
        waitFor([&editor] { return editor.ready; });
        settle(200);
        const auto trip = [&editor](const QString& html) {
            editor.setHTML(html);
            return editor.HTML();
        };
        return timeTrips(bodies[b], trips, trip, controlMs[b]);
    };
    const auto runBare = [&](size_t b, int trips) {
        BareEditor bare(pageFile, scripts);
        settle(200);
        return timeTrips(
            bodies[b], trips, [&bare](const QString& html) { return bare.roundTrip(html); }, bareMs[b]);
    };
    for (size_t b = 0; b < bodies.size(); ++b) {
        const int half = std::max(1, bodies[b].trips / 2);
        const int rest = std::max(1, bodies[b].trips - half);
        if (!runControl(b, half) || !runBare(b, half) || !runBare(b, rest) || !runControl(b, rest)) {
            std::fprintf(stderr, "%s: the content did not come back as it was set\n", bodies[b].label);
            return 1;
        }
        settle(200);
    }
    for (size_t b = 0; b < bodies.size(); ++b) {
        printRatio(qPrintable(QStringLiteral("HTML set and get %1 (ms, median of %2 and %3)")
                                  .arg(QLatin1String(bodies[b].label))
                                  .arg(controlMs[b].size())
                                  .arg(bareMs[b].size())),
                   median(controlMs[b]), median(bareMs[b]));
    }
    return 0;
}
