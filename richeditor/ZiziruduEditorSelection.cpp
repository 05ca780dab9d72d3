/*
 * Reads and changes the page's selection through scripts on the linked editor, and moves content
 * to and from the system clipboard. Get parses the page's JSON answer through integerOf, and Set
 * turns a start and a length into two clamped offsets. Copy and Paste go through QGuiApplication's
 * clipboard, and Paste passes clipboard HTML through ParseClipboardHTML before handing it to the
 * editor's Insert. The formatter is created with the companion and lives as long as it does.
 */
#include "ZiziruduEditorSelection.h"

#include "ZiziruduClipboardHTML.h"
#include "ZiziruduEditor.h"
#include "ZiziruduEditorCompanionTexts.h"
#include "ZiziruduEditorErrors.h"
#include "ZiziruduHTMLExporter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QRegularExpression>
#include <QtNumeric>

#include <cmath>

namespace Texts = ZiziruduEditorCompanionTexts;

namespace {

// A whole number of the answer, or nothing for any other value.
std::optional<qint64> integerOf(const QJsonValue& value) {
    // Only JSON numbers qualify; a missing key, null or a string such as "5" gives nothing.
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // Infinities, NaN and fractions such as 2.5 are refused. So is any magnitude from 9.2e18 up,
    // just under the qint64 limit of about 9.22e18, so the cast below cannot overflow.
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) >= 9.2e18) {
        return std::nullopt;
    }
    return qint64(number);
}

qint64 atLeastZero(qint64 value) {
    return value < 0 ? 0 : value;
}

} // namespace

ZiziruduEditorSelection::ZiziruduEditorSelection() : mFormat(std::make_unique<ZiziruduEditorFormat>()) {}

ZiziruduEditorSelection::~ZiziruduEditorSelection() = default;

QString ZiziruduEditorSelection::Text() const {
    ZiziruduEditor* editor = mParent();
    if (!editor) {
        return QString();
    }
    return editor->ExecuteJavaScriptSyncText(Texts::SelectedTextQuery()).value_or(QString());
}

void ZiziruduEditorSelection::setText(const QString& text) {
    if (ZiziruduEditor* editor = mParent()) {
        editor->ExecuteJavaScript(Texts::ReplaceSelectionScript(ZiziruduDesktopControl::EscapeString(text)));
    }
}

std::optional<ZiziruduEditorSelectionRange> ZiziruduEditorSelection::Get() {
    ZiziruduEditor* editor = mParent();
    if (!editor) {
        return std::nullopt;
    }
    const QString answer = editor->ExecuteJavaScriptSyncText(Texts::SelectionRangeQuery()).value_or(QString());
    // A page without a selection leaves "start" out; anything that cannot be read is no selection at all.
    const QJsonObject object = QJsonDocument::fromJson(answer.toUtf8()).object();
    const std::optional<qint64> start = integerOf(object.value(QLatin1String("start")));
    const std::optional<qint64> length = integerOf(object.value(QLatin1String("length")));
    // A missing or non-integral start or length gives (0, 0), a caret at the start, rather than
    // nothing; nothing is returned only in the unlinked case.
    if (!start || !length) {
        return ZiziruduEditorSelectionRange(0, 0);
    }
    return ZiziruduEditorSelectionRange(*start, *length);
}

void ZiziruduEditorSelection::Set(const std::optional<ZiziruduEditorSelectionRange>& range) {
    ZiziruduEditor* editor = mParent();
    if (!editor || !range) {
        return;
    }
    qint64 end = 0;
    // The page takes the two ends of the selection, so the end is start plus length: (5, -3) sends
    // 5 and 2, which keeps the backwards direction. On overflow the end saturates, to 0 when the
    // length is negative and to the qint64 maximum otherwise.
    if (qAddOverflow(range->Start, range->Length, &end)) {
        end = range->Length < 0 ? 0 : std::numeric_limits<qint64>::max();
    }
    // Both ends are clamped at 0 before they are sent, so a start of -4 goes as 0.
    editor->ExecuteJavaScript(Texts::SelectionRangeScript(atLeastZero(range->Start), atLeastZero(end)));
}

void ZiziruduEditorSelection::Copy() {
    const QString script = Texts::SelectionHTMLQuery();
    ZiziruduEditor* editor = mParent();
    if (!editor) {
        throw ZiziruduNilObjectError("the selection is not linked to an editor");
    }
    const QString html = editor->ExecuteJavaScriptSyncText(script).value_or(QString());
    // Whitespace-only HTML counts as empty and returns before the clipboard is touched.
    if (html.trimmed().isEmpty()) {
        return;
    }
    // The clipboard takes ownership of the data once it is set, so it is not deleted here.
    auto* data = new QMimeData;
    data->setText(ZiziruduClipboardHTML::PlainText(html));
    data->setHtml(html);
    QGuiApplication::clipboard()->setMimeData(data);
}

void ZiziruduEditorSelection::Cut() {
    // Copy throws when unlinked, so Delete is never reached then. On an empty selection Copy
    // simply returns, and Delete still runs.
    Copy();
    Delete();
}

void ZiziruduEditorSelection::Delete() {
    if (ZiziruduEditor* editor = mParent()) {
        editor->ExecuteJavaScript(Texts::DeleteSelectionScript());
    }
}

void ZiziruduEditorSelection::Paste() {
    ZiziruduEditor* editor = mParent();
    if (!editor) {
        return;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data) {
        return;
    }
    // Clipboard content is outside input: HTML goes through the editor's one way in, text stays text.
    if (data->hasHtml()) {
        // Blank clipboard HTML inserts nothing and does not fall back to the clipboard's text.
        if (!data->html().trimmed().isEmpty()) {
            editor->Insert(ParseClipboardHTML(data->html()));
        }
        return;
    }
    // The pattern tries "\r\n" before "\r" and "\n", so a Windows line end makes a single break:
    // "a\r\nb" becomes "a<br>b".
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // Escaping comes first, so the <br> tags added next are the only markup in the text.
    const QString text = ZiziruduHTMLExporter::Escape(data->text()).replace(lineEnd, QStringLiteral("<br>"));
    if (!text.trimmed().isEmpty()) {
        editor->Insert(text);
    }
}

void ZiziruduEditorSelection::SelectAll() {
    if (ZiziruduEditor* editor = mParent()) {
        editor->ExecuteJavaScript(Texts::SelectAllScript());
    }
}

void ZiziruduEditorSelection::DeselectAll() {
    if (ZiziruduEditor* editor = mParent()) {
        editor->ExecuteJavaScript(Texts::DeselectAllScript());
    }
}

QString ZiziruduEditorSelection::ParseClipboardHTML(const QString& html) {
    // Other programs wrap the copied fragment in a charset marker (browsers) or a whole document (office
    // programs); only the fragment is wanted. Markers are found without regard to case.
    static const QString charsetMarker = QStringLiteral("<meta charset='utf-8'>");
    static const QString bodyEnd = QStringLiteral("</body>");
    const auto find = [&html](const QString& what, qsizetype from = 0) {
        return html.indexOf(what, from, Qt::CaseInsensitive);
    };
    // HTML with neither a charset marker nor a body tag is kept whole.
    QString kept = html;
    // With a charset marker, the fragment runs from the marker's end to the next marker, if there
    // is one, and then stops at the first </body>. For example, "<meta
    // charset='utf-8'><b>x</b></body>" gives "<b>x</b>".
    if (const qsizetype marker = find(charsetMarker); marker >= 0) {
        const qsizetype start = marker + charsetMarker.size();
        const qsizetype nextMarker = find(charsetMarker, start);
        kept = html.mid(start, nextMarker < 0 ? -1 : nextMarker - start);
        const qsizetype end = kept.indexOf(bodyEnd, 0, Qt::CaseInsensitive);
        if (end >= 0) {
            kept.truncate(end);
        }
    } else if (const qsizetype body = find(QStringLiteral("<body")); body >= 0) {
        // A body start tag that never ends holds nothing; the body ends at the first end tag after its start.
        const qsizetype tagEnd = find(QStringLiteral(">"), body);
        if (tagEnd < 0) {
            kept.clear();
        } else {
            const qsizetype end = find(bodyEnd, tagEnd + 1);
            // For "<body class=x>hi</body>", tagEnd is the ">" after the attributes and the kept
            // text is "hi". With no </body>, the rest of the text is kept.
            kept = html.mid(tagEnd + 1, end < 0 ? -1 : end - tagEnd - 1);
        }
    }
    // These replacements also ignore case. "<div " matches only a start tag that has attributes,
    // and "<font color=red>" becomes "<span color=red>".
    kept.replace(QStringLiteral("</div>"), QStringLiteral("</div></span>"), Qt::CaseInsensitive);
    kept.replace(QStringLiteral("<div "), QStringLiteral("<div><span "), Qt::CaseInsensitive);
    kept.replace(QStringLiteral("<font "), QStringLiteral("<span "), Qt::CaseInsensitive);
    kept.replace(QStringLiteral("</font>"), QStringLiteral("</span>"), Qt::CaseInsensitive);
    return kept;
}
