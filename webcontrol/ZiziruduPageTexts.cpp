#include "ZiziruduPageTexts.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

namespace ZiziruduPageTexts {

QString ResourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("Missing built-in resource %s", qPrintable(path));
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace ZiziruduPageTexts

namespace {

// jQuery's four-line minified form, without the line end after its last line.
QString jQueryElement() {
    QString library = ZiziruduPageTexts::ResourceText(QStringLiteral(":/webcontrol/jquery.min.js"));
    while (library.endsWith(QLatin1Char('\n'))) {
        library.chop(1);
    }
    return QStringLiteral("<script>") + library + QStringLiteral("</script>");
}

// A head script of ours, as a whole script element.
QString headScript(const char* file) {
    return QStringLiteral("<script>\n") +
           ZiziruduPageTexts::ResourceText(QStringLiteral(":/webcontrol/page/") + QLatin1String(file)) +
           QStringLiteral("</script>");
}

} // namespace

namespace ZiziruduPageTexts {

QString PageTemplate() {
    static const QString text = QStringLiteral(R"(<!DOCTYPE html>
<html lang="en">
	<head>
		<meta charset="utf-8">
                <meta http-equiv="X-UA-Compatible" content="IE=edge,chrome=1">
		<title></title>
		<meta name="description" content="">
                <meta http-equiv="Cache-Control" content="no-cache, no-store, must-revalidate" />
                <meta http-equiv="Pragma" content="no-cache" />
                <meta http-equiv="Expires" content="0" />
		<style>html,body {overflow:hidden;display:block;box-sizing:border-box;width:100%;height:calc(100% - 1px);padding: 0 !important;margin: 0 !important;}</style>
)") + jQueryElement() + QStringLiteral(R"(
		#HEAD#
	</head>
	<body>
		#CONTENT#
	</body>
</html>)");
    return text;
}

QString BridgeScript() {
    return headScript("bridge.js");
}

QString ConsoleHooks() {
    QString text = headScript("consoleHooks.js");
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

QString ResizeHook() {
    return headScript("resizeHook.js");
}

QString LoaderStyle() {
    // Every rule names the overlay as a child of the page's body, where no content of an editor stands: an element
    // of the content with the same id or class never takes them.
    QString text = QStringLiteral(R"(<style>
body > #loader {display:block; position:absolute; left:0; top:0; width:100%; height:100%; background-color:rgba(0,0,0,0.5); z-index:10000; text-align:center; vertical-align:middle;}
body > #loader > #loader_content {position: absolute; top: 50%; left: 50%; transform: translate(-50%, -50%);}
body > #loader .lds-ring {display: inline-block; position: relative; width: 64px; height: 64px;}
body > #loader .lds-ring div {box-sizing: border-box; display: block; position: absolute; width: 51px; height: 51px; margin: 6px; border: 6px solid #fff; border-radius: 50%; animation: lds-ring 1.2s cubic-bezier(0.5, 0, 0.5, 1) infinite; border-color: #fff transparent transparent transparent;}
body > #loader .lds-ring div:nth-child(1) {animation-delay: -0.45s;}
body > #loader .lds-ring div:nth-child(2) {animation-delay: -0.3s;}
body > #loader .lds-ring div:nth-child(3) {animation-delay: -0.15s;}
@keyframes lds-ring {0% {transform: rotate(0deg);} 100% {transform: rotate(360deg);}}
</style>)");
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text;
}

QString ScriptElementOpen(const QString& nonce) {
    return QStringLiteral("<script nonce=\"") + nonce + QStringLiteral("\">");
}

QString ContentPolicyElement(const QString& nonce) {
    // The control's own head scripts are fixed texts, allowed by their hashes. A hash covers the script's text as
    // the parser leaves it, with every line end made a line feed.
    static const QString ownScripts = [] {
        QString sources;
        for (QString element : {BridgeScript(), ConsoleHooks(), ResizeHook()}) {
            element.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
            const qsizetype start = element.indexOf(QLatin1Char('>')) + 1;
            const QString text = element.mid(start, element.lastIndexOf(QLatin1String("</script>")) - start);
            sources +=
                QStringLiteral(" 'sha256-") +
                QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toBase64()) +
                QLatin1Char('\'');
        }
        return sources;
    }();
    // No inline handlers, javascript: addresses, eval or plug-ins; no base address, no form sends anything, and
    // frames show web pages only (a data:, blob: or file frame would run a document of its own choosing).
    return QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'nonce-") + nonce +
           QLatin1Char('\'') + ownScripts +
           QStringLiteral("; object-src 'none'; base-uri 'none'; form-action 'none'; frame-src http: https:\">");
}

QString ContainerOpen(const QString& controlName) {
    return QStringLiteral("<div id='") + controlName +
           QStringLiteral(
               "' style='z-index:1;position:absolute;top:0;left:0;width:100%;height:100%;overflow:hidden;'>");
}

QString LoaderOverlay() {
    return QStringLiteral("<div id='loader'><div id='loader_content'><div class='lds-ring'><div></div><div></div>"
                          "<div></div><div></div></div></div></div>");
}

QString ReadinessProbe() {
    return QStringLiteral(R"($(document).ready(function() {
	if (typeof window.executeInPelm === "function") {
		executeInPelm("ready", "true");
	} else {
		document.title = "ready:true";
	}
});)");
}

QString UIProbe() {
    return QStringLiteral(R"(if (typeof window.executeInPelm === "function") {
	executeInPelm("ui", "ready");
} else {
	document.title = "ui:ready";
})");
}

QString BodyFocusHooks() {
    return QStringLiteral(R"(document.body.onblur = function() { window.triggerServerEvent("bodyBlur", []); };
document.body.onfocus = function() { window.triggerServerEvent("bodyFocus", []); };)");
}

QString ErrorWrapper() {
    // Object(e) lets a thrown null or text report missing properties instead of failing in the handler.
    return QStringLiteral(R"(try {
    ##JS##
} catch (e) {
	triggerServerEvent("exception", [(e instanceof TypeError) ? "type" : (e instanceof RangeError) ? "range" : (e instanceof EvalError) ? "eval" : "unknown", Object(e).linenumber, Object(e).message, Object(e).stack]);
})");
}

namespace {
// The overlay is a child of the page's body, where nothing of an editor's content stands: an element of the content
// with the same id or name is never taken for it.
QString loaderDisplay(const char* display) {
    return QStringLiteral("$(document.body).children('#loader').css('display','") + QLatin1String(display) +
           QStringLiteral("');");
}
} // namespace

QString LoaderShowScript() {
    return loaderDisplay("block");
}

QString LoaderHideScript() {
    return loaderDisplay("none");
}

QString UserInputInFrameQuery(const QList<QPointF>& clicks) {
    QStringList points;
    for (const QPointF& click : clicks) {
        points << QStringLiteral("[%1,%2]").arg(QString::number(click.x(), 'f', 1), QString::number(click.y(), 'f', 1));
    }
    return ResourceText(QStringLiteral(":/webcontrol/page/userInputInFrame.js")) + QStringLiteral("([") +
           points.join(QLatin1Char(',')) + QStringLiteral("])");
}

QString HostCallbackShim() {
    // Runs at document creation, before any page script. The channel's transport appears only later, so calls
    // made before then wait in order and are sent once the channel is up.
    static const QString text = ResourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QStringLiteral("\n") +
                                ResourceText(QStringLiteral(":/webcontrol/page/hostCallbackShim.js"));
    return text;
}

QString HostCallbackShimWhenMissing() {
    return QStringLiteral("if (typeof window.executeInPelm !== 'function') {\n") + HostCallbackShim() +
           QStringLiteral("\n}");
}

QString KeysTaken() {
    static const QString text = ResourceText(QStringLiteral(":/webcontrol/page/keysTaken.js"));
    return text;
}

QString KeysTakenQuery() {
    return QStringLiteral("window.keysTaken;");
}

} // namespace ZiziruduPageTexts
