// Prints what the web control layer costs: page generation, load to ready against a bare view loading the same
// file, synchronous query round trips and page-to-host messages per second.
#include "ZiziruduDesktopControl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"

using Bench::median;
using Bench::waitFor;

namespace {

// Control being measured; received counts every page-to-host event, whatever its name.
class BenchControl : public ZiziruduDesktopControl {
public:
    qint64 generationNs = 0;
    int received = 0;

protected:
    // A tiny body keeps the page's own content out of the timings.
    QString SetupHTML() override { return QStringLiteral("<p>bench</p>"); }
    // Any event name counts; the throughput test only compares the total with the number sent.
    void onExecuteEvent(const QString&, const QJsonValue&) override { ++received; }
};

// Nearest rank from a sorted copy, since values is taken by value. The index is floor(p·n) capped
// at n−1, so 300 samples at p = 0.99 give index 297. An empty input gives 0.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

} // namespace

int main(int argc, char* argv[]) {
    // Qt WebEngine needs shared OpenGL contexts, and that attribute must be set before the
    // QApplication exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // atoi turns a non-number into 0, which std::max raises to 1 load; without an argument there
    // are 10.
    const int loads = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    std::vector<double> generationMs, readyMs, bareMs, syncMs;
    double messagesPerSecond = 0;
    for (int i = 0; i < loads; ++i) {
        // A new control each round, so every load starts from a new page.
        BenchControl control;
        QElapsedTimer timer;
        timer.start();
        // Times only the synchronous part of Open; readiness is timed separately from its return.
        control.Open();
        generationMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        // A control that never becomes ready ends the whole run with exit code 1.
        if (!waitFor([&] { return control.isReady(); })) {
            std::fprintf(stderr, "control did not become ready\n");
            return 1;
        }
        readyMs.push_back(timer.nsecsElapsed() / 1e6);

        // The same file in a bare view, loaded until its document is complete.
        QWebEngineView bare;
        bool finished = false;
        QObject::connect(&bare, &QWebEngineView::loadFinished, [&] { finished = true; });
        timer.restart();
        // Loads the very file the control wrote, so both timings load identical content; this
        // wait's result is not checked.
        bare.load(QUrl::fromLocalFile(control.PageFilePath()));
        waitFor([&] { return finished; });
        bareMs.push_back(timer.nsecsElapsed() / 1e6);

        // Round trips and throughput are measured once, on the first control, after it is ready.
        if (i == 0) {
            for (int q = 0; q < 300; ++q) {
                QElapsedTimer one;
                one.start();
                // A trivial script, so the time is almost all round trip.
                control.ExecuteJavaScriptSync(QStringLiteral("1"));
                syncMs.push_back(one.nsecsElapsed() / 1e6);
            }
            const int messages = 5000;
            timer.restart();
            control.ExecuteJavaScript(
                QStringLiteral("for (var i = 0; i < %1; i++) triggerServerEvent('m', [i]);").arg(messages));
            // If the wait gives up early, the rate below uses the messages that did arrive.
            waitFor([&] { return control.received >= messages; });
            // Messages over elapsed seconds: 5000 messages in 0.25 s gives 20000.
            messagesPerSecond = control.received / (timer.nsecsElapsed() / 1e9);
        }
    }

    std::printf("page loads: %d\n", loads);
    std::printf("hosting page generation and write (ms): median %.2f\n", median(generationMs));
    std::printf("load to ControlReady (ms):              median %.1f\n", median(readyMs));
    std::printf("bare view load to loadFinished (ms):    median %.1f\n", median(bareMs));
    // Above 1 means the control reaches ready more slowly than the bare view finishes loading.
    std::printf("ratio ours / bare:                      %.2f (target 1.15)\n", median(readyMs) / median(bareMs));
    std::printf("synchronous query round trip (ms):      median %.3f, p99 %.3f (target median < 2)\n", median(syncMs),
                percentile(syncMs, 0.99));
    std::printf("page-to-host messages per second:       %.0f\n", messagesPerSecond);
    return 0;
}
