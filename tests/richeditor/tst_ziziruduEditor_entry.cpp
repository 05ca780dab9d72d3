// What the rich text editor's real page and library do to content on its way into the editing area: the blanks
// between inline elements stay, pictures, frames and videos keep the size the page gave them and their place among
// the words of their paragraph, list item or cell, the link dialog keeps an address as it was typed unless the
// host's clean-up would drop it from a link, and the picture dialog refuses an address the editor will not take and
// a link address the link dialog refuses; a refused address leaves the body as it was. The video and sound dialogs
// keep an address as typed, and the keys stay in an open dialog. What a dialog or a paste puts in at a caret on a line
// itself goes before the line's words, which stay. A link's address and id hold the characters their references
// stood for.
#include "EditorTestHelpers.h"
#include "TestMain.h"
#include "WebTestHelpers.h"
#include "ZiziruduClipboardHTML.h"
#include "ZiziruduEditorAlert.h"
#include "ZiziruduEditorEntry.h"
#include "ZiziruduEditorSelection.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <optional>

using Views = ZiziruduEditor::Views;

namespace {

// WholeCopy: set, then by the keys the whole body selected, copied, deleted and pasted back.
enum class Road { Opening, Set, Append, PasteEvent, HostPaste, CodeView, CtrlV, Drop, WholeCopy };

// The HTML as a road delivers it: ended by the marker that tells it has arrived, unless a row holds the marker's
// words itself, inside what stands at the body's edge.
QString delivered(const QString& html) {
    return html.contains(QLatin1String("end of delivery")) ? html : html + QStringLiteral("<p>end of delivery</p>");
}

// A 40 x 20 picture as a data address.
QString smallPicture() {
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(PngOf(40, 20, Qt::blue).toBase64());
}

// The text a reader sees: the HTML laid out in the page with the editing area's style and width, as innerText.
const QString ShownText = QStringLiteral(
    "(function(html) {var area = editor.getContext().element.wysiwyg; var box = document.createElement('div');"
    "box.className = 'sun-editor-editable'; box.style.width = getComputedStyle(area).width; box.innerHTML = html;"
    "document.body.appendChild(box); var text = box.innerText; box.remove(); return text;})");

// The size of the first picture, video or frame of the HTML laid out the same way (of the editing area itself for
// null), once a picture has loaded, and the width that the percentage gives a block there: "WxHxR".
const QString ShownPictureSize = QStringLiteral(
    "(function(html, percent) {var area = editor.getContext().element.wysiwyg; var box = area;"
    "if (html !== null) {box = document.createElement('div'); box.className = 'sun-editor-editable';"
    "  box.style.width = getComputedStyle(area).width; box.innerHTML = html; document.body.appendChild(box);}"
    "var img = box.querySelector('img, video, iframe'); var probe = document.createElement('div'); probe.style.width = "
    "percent;"
    "box.appendChild(probe); var reference = probe.getBoundingClientRect().width; probe.remove();"
    "var shown = img && (img.localName !== 'img' || img.complete) ? img.getBoundingClientRect() : null; if (box !== "
    "area) box.remove();"
    "return shown ? Math.round(shown.width) + 'x' + Math.round(shown.height) + 'x' + Math.round(reference) : '';})");

// The blocks of the HTML, each as its name and its text, a line break as a line end and a picture, frame, video or
// sound as "[img]", "[iframe]", "[video]", "[audio]"; the text of a block other than a preformatted one without the
// blanks at its ends, which a reader does not see. The items of a list and the cells of a table are told apart by
// a "/"; what stands in a list between its items is not one.
const QString BlockShape = QStringLiteral(
    "(function(html) {var d = document.createElement('div'); d.innerHTML = html;"
    "var text = function(n) {if (n.nodeType === 3) return n.data; if (n.nodeName === 'BR') return '\\n';"
    "  if (/^(IMG|IFRAME|VIDEO|AUDIO)$/.test(n.nodeName)) return '[' + n.nodeName.toLowerCase() + ']';"
    "  var s = ''; for (var c = n.firstChild; c; c = c.nextSibling) s += text(c); return s;};"
    "var trimmed = function(t) {return t.replace(/^[ \\n]+|[ \\n]+$/g, '');};"
    "return Array.prototype.map.call(d.children, function(e) {"
    "  var parts = /^(OL|UL)$/.test(e.nodeName) ? e.querySelectorAll(':scope > li') : e.nodeName === 'TABLE' ?"
    "    e.querySelectorAll('td, th')"
    "    : null;"
    "  if (parts) return e.nodeName + ':' + Array.prototype.map.call(parts, function(p) {"
    "    return trimmed(text(p));}).join('/');"
    "  var t = text(e); return e.nodeName + ':' + (e.nodeName === 'PRE' ? t : trimmed(t));}).join('|');})");

// The text of each preformatted block of the HTML, its line breaks as line ends, one block after another: what a
// reader reads of it, every blank included.
const QString PreformattedTexts = QStringLiteral(
    "(function(html) {var d = document.createElement('div'); d.innerHTML = html;"
    "return JSON.stringify(Array.prototype.map.call(d.querySelectorAll('pre'), function(block) {"
    "  var copy = block.cloneNode(true); Array.prototype.forEach.call(copy.querySelectorAll('br'), function(b) {"
    "    b.replaceWith('\\n');}); return copy.textContent;}));})");

// The lines a reader reads in the HTML laid out as ShownText lays it out: each line of its innerText with its blanks
// folded, empty lines left out (a paragraph's margin and a line break part lines alike), one per line; the cells of
// a table row each on a line of their own, as the library writes a block in each cell.
const QString ReadLines =
    QStringLiteral("(function(html) {return (") + ShownText +
    QStringLiteral(")(html).split(/[\\n\\t]/).map(function(l) {return l.replace(/[\\s\\u00a0]+/g, ' ').trim();})"
                   "  .filter(function(l) {return l;}).join('\\n');})");

// What a reader sees beyond the lines' words in the HTML laid out as ShownText lays it out: each picture shown, with
// the link it stands in; the text of each block that keeps its blanks and line ends, as shown; the words shown in
// bold type.
const QString SeenMarks = QStringLiteral(
    "(function(html) {var area = editor.getContext().element.wysiwyg; var box = document.createElement('div');"
    "box.className = 'sun-editor-editable'; box.style.width = getComputedStyle(area).width; box.innerHTML = html;"
    "document.body.appendChild(box); var seen = [], bold = [];"
    "var keeps = function(e) {return /^(pre|pre-wrap|break-spaces)$/.test(getComputedStyle(e).whiteSpace);};"
    "Array.prototype.forEach.call(box.querySelectorAll('*'), function(e) {"
    "  if (!e.getClientRects().length) return;"
    "  if (e.localName === 'img') {var link = e.closest('a');"
    "    seen.push('picture ' + e.getAttribute('src') + (link ? ' in ' + link.getAttribute('href') : ''));}"
    "  else if (keeps(e) && !keeps(e.parentNode)) seen.push('kept ' + JSON.stringify(e.innerText));});"
    "var words = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);"
    "while (words.nextNode()) {var at = words.currentNode.parentNode;"
    "  if (/\\S/.test(words.currentNode.data) && at.getClientRects().length &&"
    "      parseInt(getComputedStyle(at).fontWeight, 10) >= 600) bold.push(words.currentNode.data.trim());}"
    "box.remove(); return seen.join('\\n') + '\\nbold: ' + bold.join(' ');})");

// How each run of words of the HTML laid out as ShownText lays it out looks, in order: its weight, slant and colour,
// and the link it is in; then how many lines hold nothing (each takes its room, its margins at least), and the words
// that stand in no line (in the editing area itself, among its lines).
const QString WordLooks = QStringLiteral(
    "(function(html) {var area = editor.getContext().element.wysiwyg; var box = document.createElement('div');"
    "box.className = 'sun-editor-editable'; box.style.width = getComputedStyle(area).width; box.innerHTML = html;"
    "document.body.appendChild(box); var seen = [], loose = [];"
    "var words = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);"
    "while (words.nextNode()) {var at = words.currentNode.parentNode, word = words.currentNode.data.trim();"
    "  if (!word || !at.getClientRects().length) continue;"
    "  var look = getComputedStyle(at), link = at.closest('a');"
    "  seen.push(word + ': ' + (parseInt(look.fontWeight, 10) >= 600 ? 'bold ' : '') + look.fontStyle + ' ' +"
    "    look.color + (link ? ' in ' + link.getAttribute('href') : ''));"
    "  var line = at; while (line !== box && getComputedStyle(line).display === 'inline') line = line.parentNode;"
    "  if (line === box) loose.push(word);}"
    "var empty = Array.prototype.filter.call(box.querySelectorAll('*'), function(e) {"
    "  return /^(block|list-item)$/.test(getComputedStyle(e).display) &&"
    "    !/\\S/.test(e.textContent) && !e.querySelector('img, svg, video, iframe, audio, hr, table') &&"
    "    !/^(hr|table)$/.test(e.localName);}).length;"
    "box.remove(); return seen.join('\\n') + '\\nempty lines: ' + empty + '\\nin no line: ' + loose.join(' ');})");

// How each letter of the HTML laid out as ShownText lays it out looks, in order: its slant, weight, size, font and
// colour, the lines drawn through or under it (each once: a line drawn again over itself looks the same) and the
// link it is in.
const QString LetterLooks = QStringLiteral(
    "(function(html) {var area = editor.getContext().element.wysiwyg; var box = document.createElement('div');"
    "box.className = 'sun-editor-editable'; box.style.width = getComputedStyle(area).width; box.innerHTML = html;"
    "document.body.appendChild(box); var seen = [];"
    "var words = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);"
    "while (words.nextNode()) {var text = words.currentNode, at = text.parentNode;"
    "  if (!/\\S/.test(text.data) || !at.getClientRects().length) continue;"
    "  var look = getComputedStyle(at), lines = [], link = at.closest('a');"
    "  for (var up = at; up !== box; up = up.parentNode) {var drawn = getComputedStyle(up);"
    "    if (drawn.textDecorationLine !== 'none') lines.push(drawn.textDecorationLine + ' ' +"
    "      drawn.textDecorationStyle + ' ' + drawn.textDecorationColor);}"
    "  lines = lines.filter(function(line, i) {return lines.indexOf(line) === i;}).sort().join(', ');"
    "  var shown = look.fontStyle + ' ' + look.fontWeight + ' ' + look.fontSize + ' ' + look.fontFamily + ' ' +"
    "    look.color + (lines ? ' lines ' + lines : '') + (link ? ' in ' + link.getAttribute('href') : '');"
    "  text.data.replace(/\\S/g, function(letter) {seen.push(letter + ': ' + shown);});}"
    "box.remove(); return seen.join('\\n');})");

// The drawings of the HTML laid out as ShownText lays it out: each drawing's size, and the place and size of each of
// its shapes and labels within it, with the label's text.
const QString DrawnShapes = QStringLiteral(
    "(function(html) {var area = editor.getContext().element.wysiwyg; var box = document.createElement('div');"
    "box.className = 'sun-editor-editable'; box.style.width = getComputedStyle(area).width; box.innerHTML = html;"
    "document.body.appendChild(box); var r = Math.round;"
    "var shapes = Array.prototype.map.call(box.querySelectorAll('svg'), function(svg) {"
    "  var at = svg.getBoundingClientRect();"
    "  return r(at.width) + 'x' + r(at.height) + ':' + Array.prototype.map.call("
    "    svg.querySelectorAll('path, rect, circle, line, polyline, polygon, text'), function(part) {"
    "    var b = part.getBoundingClientRect(); return part.localName + (part.localName === 'text' ? '=' + "
    "      part.textContent : '') + '@' + r(b.left - at.left) + ',' + r(b.top - at.top) + ' ' + r(b.width) +"
    "      'x' + r(b.height);}).join(' ');}).join('\\n');"
    "box.remove(); return shapes;})");

// How many of the HTML's links to a place in the page ("#name") find it in the page made of the HTML.
const QString FoundTargets =
    QStringLiteral("(function(html) {var d = new DOMParser().parseFromString(html, 'text/html');"
                   "return String(Array.prototype.filter.call(d.querySelectorAll('a[href^=\"#\"]'), function(a) {"
                   "  var x = decodeURIComponent(a.getAttribute('href').slice(1));"
                   "  return x && (d.getElementById(x) || d.getElementsByName(x)[0]);}).length);})");

// How many elements deep the HTML's deepest element stands.
const QString Depth = QStringLiteral("(function(html) {var d = new DOMParser().parseFromString(html, 'text/html');"
                                     "var deepest = function(e) {var most = 0; for (var c = e.firstElementChild; c; "
                                     "c = c.nextElementSibling) most = Math.max(most, deepest(c)); return most + 1;};"
                                     "return String(deepest(d.body));})");

// How many elements bear an id an element before them bears already.
const QString RepeatedIds =
    QStringLiteral("(function(html) {var d = new DOMParser().parseFromString(html, 'text/html'); var seen = {};"
                   "return String(Array.prototype.filter.call(d.querySelectorAll('[id]'), function(e) {"
                   "  var again = seen[e.id]; seen[e.id] = true; return again;}).length);})");

// The address and id of each of the HTML's links, as the page reads them.
const QString LinkValues =
    QStringLiteral("(function(html) {var d = new DOMParser().parseFromString(html, 'text/html');"
                   "return JSON.stringify(Array.prototype.map.call(d.querySelectorAll('a'), function(a) {"
                   "  return [a.getAttribute('href'), a.getAttribute('id')];}));})");

// The number a reader reads before each item of a numbered list of the HTML, as the page counts them (from the list's
// start, down in a reversed list, from an item's own value on), each with the first word of its item.
const QString ItemNumbers =
    QStringLiteral("(function(html) {var d = new DOMParser().parseFromString(html, 'text/html');"
                   "return Array.prototype.map.call(d.querySelectorAll('ol > li'), function(item) {"
                   "  var list = item.parentNode, items = list.querySelectorAll(':scope > li');"
                   "  var reversed = list.hasAttribute('reversed'), start = parseInt(list.getAttribute('start'), 10);"
                   "  var number = isNaN(start) ? (reversed ? items.length : 1) : start;"
                   "  for (var i = 0; i < items.length; i++) {var value = parseInt(items[i].getAttribute('value'), 10);"
                   "    if (!isNaN(value)) number = value; if (items[i] === item) break; number += reversed ? -1 : 1;}"
                   "  var words = d.createTreeWalker(item, NodeFilter.SHOW_TEXT);"
                   "  while (words.nextNode() && !/\\S/.test(words.currentNode.data)) {}"
                   "  return number + ' ' + (words.currentNode.data || '').trim().split(/\\s+/)[0];}).join('|');})");

} // namespace

Q_DECLARE_METATYPE(Road)

class TestEditorEntry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void blanksBetweenInlineElementsStay_data();
    void blanksBetweenInlineElementsStay();
    void picturesKeepTheirSize_data();
    void picturesKeepTheirSize();
    void linkDialogKeepsTheAddressAsTypedOrRefusesIt_data();
    void linkDialogKeepsTheAddressAsTypedOrRefusesIt();
    void linkDialogKeepsTheAddressOfALinkItEdits();
    void linkDialogRefusesInThePageOpenedAfterTheRendererEnds();
    void pictureDialogRefusesAnAddressItWillNotTake_data();
    void pictureDialogRefusesAnAddressItWillNotTake();
    void refusalGoesOnceAnAddressIsTaken_data();
    void refusalGoesOnceAnAddressIsTaken();
    void mediaDialogsKeepTheAddressAsTyped_data();
    void mediaDialogsKeepTheAddressAsTyped();
    void keysStayInAnOpenDialog_data();
    void keysStayInAnOpenDialog();
    void insertsAtACaretOnALineKeepTheWords_data();
    void insertsAtACaretOnALineKeepTheWords();
    void linkDialogSaysWhyItRefusesALinkWithItsText_data();
    void linkDialogSaysWhyItRefusesALinkWithItsText();
    void bodyComesBackFromTheCodeViewAsItWent_data();
    void bodyComesBackFromTheCodeViewAsItWent();
    void codeViewLeftWithoutAnEditLeavesTheBodyAsItIs();
    void aChangeInTheCodeViewMakesWhatTheWholeTextMakes_data();
    void aChangeInTheCodeViewMakesWhatTheWholeTextMakes();
    void drawingsKeepTheirShapesAndLabels_data();
    void drawingsKeepTheirShapesAndLabels();
    void preformattedBlocksKeepTheirLinesWhereverTheyStand_data();
    void preformattedBlocksKeepTheirLinesWhereverTheyStand();
    void listItemsOutsideAListGoIntoOne_data();
    void listItemsOutsideAListGoIntoOne();
    void readersReadThePageAndItsLinksLeadWhereTheyLed_data();
    void readersReadThePageAndItsLinksLeadWhereTheyLed();
    void linkTargetsAndAnchorsLeadWhereTheyLed_data();
    void linkTargetsAndAnchorsLeadWhereTheyLed();
    void aWholeBodyCopiedAndPastedBackReadsAsItWas_data();
    void aWholeBodyCopiedAndPastedBackReadsAsItWas();
    void hostPasteMakesTheBodyCtrlVMakes_data();
    void hostPasteMakesTheBodyCtrlVMakes();
    void everyRoadMakesTheBodyOpeningMakes_data();
    void everyRoadMakesTheBodyOpeningMakes();
    void linksKeepTheAddressAndIdThePageRead_data();
    void linksKeepTheAddressAndIdThePageRead();
    void listsKeepTheNumbersAReaderReads_data();
    void listsKeepTheNumbersAReaderReads();
    void aPictureBesideBlocksInALinkKeepsTheLink();
    void inlineElementsAroundBlocksGoAroundEachLine_data();
    void inlineElementsAroundBlocksGoAroundEachLine();
    void inlineElementsLeftOpenBeforeBlocksKeepTheBodyInProportion_data();
    void inlineElementsLeftOpenBeforeBlocksKeepTheBodyInProportion();

private:
    QString ask(ZiziruduEditor& editor, const QString& script) {
        return editor.ExecuteJavaScriptSync(script).value_or(QVariant()).toString();
    }
    QString quoted(const QString& text) {
        return QStringLiteral("'") + ZiziruduDesktopControl::EscapeString(text) + QStringLiteral("'");
    }
    // What the script, a function of HTML, answers for the body.
    QString evaluated(const QString& script, const QString& body) {
        return ask(*mEditor, script + QStringLiteral("(") + quoted(body) + QStringLiteral(")"));
    }
    // Puts the HTML into an editor by the road and answers the editor that holds it (a new one for the opening).
    ZiziruduEditor* deliver(Road road, const QString& html);
    // The body the editor it was delivered to saves, without the emptied body's own empty line an Append goes after.
    static QString deliveredBody(Road road, ZiziruduEditor& editor) {
        QString body = editor.HTML();
        if (road == Road::Append && body.startsWith(QLatin1String("<p><br></p>"))) {
            body.remove(0, 11);
        }
        return body;
    }
    // The row's HTML, put in by each road, reads as the page did (see readersReadThePageAndItsLinksLeadWhereTheyLed);
    // with trips, the body set comes back from three trips through the code view unchanged.
    void readAlong(const QList<Road>& roads, bool trips);
    // The rows of linkTargetsAndAnchorsLeadWhereTheyLed, into a table of the same column.
    void addLinkTargetRows();
    // What the editor holds, laid out: its editing area and its saved HTML, each through the script.
    QString shownInArea(ZiziruduEditor& editor, const QString& script) {
        return ask(editor, script + QStringLiteral("(editor.getContext().element.wysiwyg.innerHTML)"));
    }
    QString shownSaved(ZiziruduEditor& editor, const QString& script) {
        return ask(editor, script + QStringLiteral("(") + quoted(editor.HTML()) + QStringLiteral(")"));
    }
    // The body once the page has dealt with it: the marker that ends it has arrived and every picture, frame, video
    // and sound is the library's.
    QString settledBody(const QString& marker) {
        const bool settled = WebTest::waitUntil([&] {
            return mEditor->HTML().contains(marker) &&
                   ask(*mEditor, QStringLiteral("String(editor.getContext().element.wysiwyg.querySelectorAll("
                                                "'img:not([data-index]), iframe:not([data-index]), "
                                                "video:not([data-index]), audio:not([data-index])').length)")) == "0";
        });
        return settled ? mEditor->HTML() : QStringLiteral("(not settled)");
    }
    // Opens the code view and leaves it after an edit that changes nothing a reader sees; answers the body once it is
    // made again from the code view's text.
    QString codeViewTrip() {
        mEditor->setView(Views::Code);
        if (!WebTest::waitUntil([&] { return mEditor->View() == Views::Code; })) {
            return QStringLiteral("(no code view)");
        }
        WebTest::editCodeView(mEditor.get());
        mEditor->ExecuteJavaScript(
            QStringLiteral("window.beforeTrip = editor.getContext().element.wysiwyg.firstChild;"));
        mEditor->setView(Views::Visual);
        const bool back = WebTest::waitUntil([&] {
            return ask(*mEditor, QStringLiteral("String(editor.getContext().element.wysiwyg.firstChild !== "
                                                "window.beforeTrip)")) == "true";
        });
        // The editor takes the focus again, as when the user clicks into it.
        mEditor->SetFocus();
        return back && WebTest::pageCaughtUp(mEditor.get()) ? mEditor->HTML() : QStringLiteral("(not back)");
    }
    // The body the HTML, set into the editor, makes comes back from three trips through the code view as it went,
    // and set again it makes the same body.
    void comesBackAsItWent(const QString& html, const QString& marker) {
        init();
        mEditor->setHTML(html);
        const QString first = settledBody(marker);
        for (int trip = 1; trip <= 3; ++trip) {
            QCOMPARE(codeViewTrip(), first);
        }
        mEditor->setHTML(first);
        QCOMPARE(settledBody(marker), first);
    }
    // Opens a dialog of the library's from its toolbar button, types the address and submits it, as the user would.
    // A message left from before goes first, unless it is to be kept. A link address, when given, goes into the
    // dialog's link field.
    enum class Notice { Closed, Kept };
    void submitDialog(const QString& command, const QString& inputSelector, const QString& address,
                      const QString& link = QString(), Notice notice = Notice::Closed);
    // The editor's message, while it shows.
    QString shownNotice() {
        return ask(*mEditor, QStringLiteral("(function() {var n = document.querySelector('.se-notice');"
                                            "return n && n.offsetParent ? n.textContent : '';})()"));
    }
    // An attribute of the first element the selector finds in the saved contents, empty when there is none.
    QString savedAttribute(const QString& selector, const QString& attribute) {
        return ask(*mEditor, QStringLiteral("(function() {var d = document.createElement('div');"
                                            "d.innerHTML = editor.getContents(true); var e = d.querySelector('%1');"
                                            "return e ? e.getAttribute('%2') : '';})()")
                                 .arg(selector, attribute));
    }
    // The middle of the first shown element the selector finds, in the view's coordinates; null when none shows.
    QPoint middleOf(const QString& selector) {
        const QStringList at =
            ask(*mEditor,
                QStringLiteral("(function() {var e = Array.prototype.filter.call(document.querySelectorAll(%1),"
                               "function(x) {return x.getClientRects().length;})[0]; if (!e) return '';"
                               "var r = e.getBoundingClientRect();"
                               "return Math.round(r.left + r.width / 2) + ',' + Math.round(r.top + r.height / 2);"
                               "})()")
                    .arg(quoted(selector)))
                .split(QLatin1Char(','));
        return at.size() == 2 ? QPoint(at[0].toInt(), at[1].toInt()) : QPoint();
    }
    // Whether a dialog is open and the keyboard focus is in it, on the element the selector finds when one is given.
    bool focusInDialog(const QString& selector = QString()) {
        return ask(*mEditor,
                   QStringLiteral("(function() {var form = editor.core.modalForm, at = document.activeElement;"
                                  "return String(document.hasFocus() && !!form && form.contains(at) &&"
                                  "(!%1 || at.matches(%1)));})()")
                       .arg(quoted(selector))) == QLatin1String("true");
    }
    // Opens a dialog of the library's as the user does: the caret at the end of the body (or its first word selected,
    // or where the user's keys left it), a click on the toolbar button; true once its address field has the keys.
    enum class Caret { AtEnd, FirstWord, Kept };
    bool openDialogByHand(const QString& command, Caret caret = Caret::AtEnd) {
        // One a failed case left open goes first.
        mEditor->ExecuteJavaScript(
            QStringLiteral("if (editor.core.modalForm) editor.core.plugins.dialog.close.call(editor.core);"));
        mEditor->activateWindow();
        if (caret != Caret::Kept) {
            mEditor->SetFocus();
            mEditor->ExecuteJavaScript(PlaceCaret);
        }
        if (caret == Caret::FirstWord) {
            mEditor->ExecuteJavaScript(QStringLiteral(
                "(function() {var words = editor.getContext().element.wysiwyg.firstElementChild.firstChild;"
                "var range = document.createRange(); range.setStart(words, 0);"
                "range.setEnd(words, words.data.search(/\\s|$/)); var selection = window.getSelection();"
                "selection.removeAllRanges(); selection.addRange(range); editor.core._editorRange();})();"));
        }
        const QPoint button = middleOf(QStringLiteral(".se-toolbar button[data-command=\"%1\"]").arg(command));
        if (button.isNull()) {
            return false;
        }
        QTest::mouseClick(mEditor->focusProxy(), Qt::LeftButton, {}, button);
        return WebTest::waitUntil([&] { return focusInDialog(QStringLiteral(".se-input-url")); });
    }
    // A dialog's address was refused: the message shows, and the body stays as it was. The refusal, and whatever the
    // dialog would have put in, come in the one submit that the dialog's script ran before it answered.
    void checkRefused(const QString& message, const QString& before) {
        QVERIFY(WebTest::waitUntil([&] { return !shownNotice().isEmpty(); }));
        QVERIFY2(shownNotice().contains(message), qPrintable(shownNotice()));
        QCOMPARE(mEditor->HTML(), before);
    }

    std::unique_ptr<ReportingEditor> mEditor;
    std::unique_ptr<ReportingEditor> mOpened;
    // The body a whole copy was made of.
    QString mCopiedBody;
    // Answers the pictures of web addresses; there is no network.
    std::unique_ptr<PictureServer> mPictures;
    const QList<Road> mRoads{Road::Opening, Road::Set, Road::Append, Road::PasteEvent, Road::HostPaste, Road::CodeView};
};

void TestEditorEntry::initTestCase() {
    mPictures = std::make_unique<PictureServer>(PngOf(48, 24, Qt::darkRed));
    QVERIFY(mPictures->listen(QHostAddress::LocalHost));
    mEditor = std::make_unique<ReportingEditor>();
    mEditor->resize(1000, 640);
    mEditor->show();
    QVERIFY(WebTest::waitForReady(mEditor.get(), 30000));
}

void TestEditorEntry::cleanupTestCase() {
    mOpened.reset();
    mEditor.reset();
}

void TestEditorEntry::init() {
    if (mEditor->View() == Views::Code) {
        mEditor->setView(Views::Visual);
    }
    mEditor->setHTML(QStringLiteral("<p>start</p>"));
    QVERIFY(WebTest::waitUntil([&] { return mEditor->HTML() == QLatin1String("<p>start</p>"); }));
}

ZiziruduEditor* TestEditorEntry::deliver(Road road, const QString& html) {
    ZiziruduEditor& e = *mEditor;
    const QString whole = delivered(html);
    const auto arrived = [&](ZiziruduEditor& editor) {
        return WebTest::waitUntil([&] { return editor.HTML().contains(QLatin1String("end of delivery")); });
    };
    switch (road) {
    case Road::Opening:
        mOpened = std::make_unique<ReportingEditor>();
        mOpened->resize(1000, 640);
        mOpened->setHTML(whole);
        mOpened->show();
        if (!WebTest::waitForReady(mOpened.get(), 30000) || !arrived(*mOpened)) {
            return nullptr;
        }
        return mOpened.get();
    case Road::Set:
        e.setHTML(whole);
        break;
    case Road::Append:
        e.setHTML(QString());
        e.Append(whole);
        break;
    case Road::PasteEvent: {
        e.setHTML(QStringLiteral("<p><br></p>"));
        e.ExecuteJavaScript(PlaceCaret);
        e.ExecuteJavaScript(
            QStringLiteral("(function() {var data = new DataTransfer(); data.setData('text/html', %1);"
                           "data.setData('text/plain', 'plain'); editor.getContext().element.wysiwyg.lastElementChild"
                           ".dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true,"
                           " cancelable: true}));})();")
                .arg(quoted(whole)));
        break;
    }
    case Road::HostPaste: {
        e.setHTML(QStringLiteral("<p><br></p>"));
        auto* data = new QMimeData;
        data->setHtml(whole);
        QGuiApplication::clipboard()->setMimeData(data);
        e.ExecuteJavaScript(PlaceCaret);
        e.Selection()->Paste();
        break;
    }
    case Road::CtrlV: {
        e.setHTML(QStringLiteral("<p><br></p>"));
        auto* data = new QMimeData;
        data->setHtml(whole);
        QGuiApplication::clipboard()->setMimeData(data);
        e.activateWindow();
        e.setFocus();
        e.ExecuteJavaScript(PlaceCaret);
        if (!WebTest::waitUntil([&] { return ask(e, QStringLiteral("String(document.hasFocus())")) == "true"; })) {
            return nullptr;
        }
        QTest::keyClick(e.focusProxy(), Qt::Key_V, Qt::ControlModifier);
        break;
    }
    case Road::Drop: {
        e.setHTML(QStringLiteral("<p><br></p>"));
        QMimeData data;
        data.setHtml(whole);
        data.setText(QStringLiteral("plain"));
        WebTest::drag(&e, data, WebTest::DragEnd::Drop);
        break;
    }
    case Road::WholeCopy: {
        e.setHTML(whole);
        if (!arrived(e)) {
            return nullptr;
        }
        mCopiedBody = settledBody(QStringLiteral("end of delivery"));
        e.activateWindow();
        e.setFocus();
        e.ExecuteJavaScript(PlaceCaret);
        if (!WebTest::waitUntil([&] { return ask(e, QStringLiteral("String(document.hasFocus())")) == "true"; })) {
            return nullptr;
        }
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(e.focusProxy(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e.focusProxy(), Qt::Key_C, Qt::ControlModifier);
        if (!WebTest::waitUntil([] {
                const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
                return copied && copied->html().contains(QLatin1String("end of delivery"));
            })) {
            return nullptr;
        }
        QTest::keyClick(e.focusProxy(), Qt::Key_Delete);
        if (!WebTest::waitUntil([&] { return !e.HTML().contains(QLatin1String("end of delivery")); })) {
            return nullptr;
        }
        QTest::keyClick(e.focusProxy(), Qt::Key_V, Qt::ControlModifier);
        break;
    }
    case Road::CodeView:
        e.setView(Views::Code);
        e.ExecuteJavaScript(QStringLiteral("editor.core.options.codeMirrorEditor.setValue(%1);").arg(quoted(whole)));
        e.setView(Views::Visual);
        break;
    }
    return arrived(e) ? &e : nullptr;
}

void TestEditorEntry::blanksBetweenInlineElementsStay_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("shown");
    QTest::newRow("bold, italic, link, span, underline")
        << "<p><b>bold</b> <i>italic</i> <a href=\"https://example.com/\">link</a> <span>x</span> <u>u</u> end</p>"
        << "bold italic link x u end";
    QTest::newRow("emphasis and strong") << "<p><em>a</em> <strong>b</strong> <em>c</em></p>"
                                         << "a b c";
    QTest::newRow("code, sub and sup") << "<p><code>c</code> <sub>2</sub> <sup>3</sup></p>"
                                       << "c 2 3";
    QTest::newRow("nested") << "<p><b><i>a</i> <u>b</u></b> <span><em>c</em> <code>d</code></span></p>"
                            << "a b c d";
    QTest::newRow("a line end between them") << "<p><b>a</b>\n<i>b</i>\r\n<u>c</u></p>"
                                             << "a b c";
    QTest::newRow("at the ends of lines") << "<p><b>a</b> <i>b</i></p>\n<p><u>c</u> <sub>d</sub></p>"
                                          << "a b\n\nc d";
    QTest::newRow("a non-breaking space") << "<p><b>a</b>&nbsp;<i>b</i></p>" << QStringLiteral("a\u00a0b");
    // Buttons side by side, as a page's tabs: each a box of its own to a reader, whose words a blank keeps apart
    // once their tags go; one where a blank stands already, or none is needed, takes none.
    QTest::newRow("buttons side by side") << "<p><button>All Methods</button><button>Instance Methods</button></p>"
                                          << "All Methods Instance Methods";
    QTest::newRow("buttons beside words, bold type and blanks")
        << "<p>Show:<button>One</button> <button><b>Two</b></button><b><button>Three</button></b>(3)</p>"
        << "Show: One Two Three (3)";
    // The library sets a picture apart in a block of its own, between the words before and after it.
    QTest::newRow("a picture beside text") << "<p><b>a</b> <img src=\"" + smallPicture() + "\"> <i>b</i></p>"
                                           << "a\n\nb";
}

void TestEditorEntry::blanksBetweenInlineElementsStay() {
    QFETCH(QString, html);
    QFETCH(QString, shown);
    for (const Road road : mRoads) {
        init();
        ZiziruduEditor* editor = deliver(road, html);
        QVERIFY2(editor, qPrintable(QString::number(int(road))));
        const QString expected = shown + QStringLiteral("\n\nend of delivery");
        QCOMPARE(shownInArea(*editor, ShownText).trimmed(), expected);
        QCOMPARE(shownSaved(*editor, ShownText).trimmed(), expected);
    }
}

void TestEditorEntry::picturesKeepTheirSize_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("attributes");
    // The width of the area the picture is laid out in stands for 100%.
    QTest::addColumn<QString>("size");
    QTest::newRow("attributes in pixels") << "img"
                                          << "width=\"200\" height=\"100\""
                                          << "200x100";
    QTest::newRow("attributes with a unit") << "img"
                                            << "width=\"120px\" height=\"30px\""
                                            << "120x30";
    QTest::newRow("only a width attribute") << "img"
                                            << "width=\"80\""
                                            << "80x40";
    QTest::newRow("style in pixels") << "img"
                                     << "style=\"width: 200px; height: 100px\""
                                     << "200x100";
    QTest::newRow("a width attribute in percent") << "img"
                                                  << "width=\"50%\""
                                                  << "50%";
    QTest::newRow("a width in percent in the style") << "img"
                                                     << "style=\"width: 25%\""
                                                     << "25%";
    // A video's and a frame's too.
    QTest::newRow("a video's attributes in pixels") << "video"
                                                    << "width=\"200\" height=\"100\""
                                                    << "200x100";
    QTest::newRow("a frame's attributes in pixels") << "iframe"
                                                    << "width=\"200\" height=\"100\""
                                                    << "200x100";
    QTest::newRow("a frame's style in pixels") << "iframe"
                                               << "style=\"width: 240px; height: 90px\""
                                               << "240x90";
}

void TestEditorEntry::picturesKeepTheirSize() {
    QFETCH(QString, tag);
    QFETCH(QString, attributes);
    QFETCH(QString, size);
    const QString source = tag == QLatin1String("img")
                               ? smallPicture()
                               : QStringLiteral("http://127.0.0.1:%1/m").arg(mPictures->serverPort());
    const QString html =
        QStringLiteral("<p><%1 src=\"%2\" %3>%4</p>")
            .arg(tag, source, attributes, tag == QLatin1String("img") ? QString() : QStringLiteral("</%1>").arg(tag));
    const bool percent = size.endsWith(QLatin1Char('%'));
    // Within a pixel; a width in percent is that of a block given the same width there (within the few pixels of
    // the frame the editing area draws around a picture), the height about half of it.
    const auto right = [&](const QString& answer) {
        const QStringList shown = answer.split(QLatin1Char('x'));
        if (shown.size() != 3) {
            return false;
        }
        const QStringList wanted = size.split(QLatin1Char('x'));
        const double width = percent ? shown[2].toDouble() : wanted[0].toDouble();
        const double height = percent ? width / 2 : wanted[1].toDouble();
        // The library keeps the height of a picture sized in percent in pixels, as it was in the editing area.
        const double slack = percent ? 3 : 1;
        return qAbs(shown[0].toDouble() - width) <= slack &&
               qAbs(shown[1].toDouble() - height) <= (percent ? width * 0.04 : slack);
    };
    const QString percentage = percent ? quoted(size) : QStringLiteral("'100%'");
    for (const Road road : mRoads) {
        init();
        ZiziruduEditor* editor = deliver(road, html);
        QVERIFY2(editor, qPrintable(QString::number(int(road))));
        QString inArea;
        QVERIFY2(WebTest::waitUntil(
                     [&] { return right(inArea = ask(*editor, ShownPictureSize + "(null, " + percentage + ")")); }),
                 qPrintable(QString::number(int(road)) + ": " + inArea + " in the area, not " + size + "\n" +
                            editor->HTML().left(700)));
        QString saved;
        QVERIFY2(WebTest::waitUntil([&] {
                     return right(saved = ask(*editor, ShownPictureSize + "(" + quoted(editor->HTML()) + ", " +
                                                           percentage + ")"));
                 }),
                 qPrintable(QString::number(int(road)) + ": " + saved + " saved, not " + size));
    }
}

void TestEditorEntry::submitDialog(const QString& command, const QString& inputSelector, const QString& address,
                                   const QString& link, Notice notice) {
    ZiziruduEditor& e = *mEditor;
    if (notice == Notice::Closed) {
        e.ExecuteJavaScript(QStringLiteral("editor.core.notice.close.call(editor.core);"));
    }
    // A picture inserted before is selected, with its controller shown.
    e.ExecuteJavaScript(QStringLiteral("editor.core.controllersOff();"));
    e.ExecuteJavaScript(PlaceCaret);
    QCOMPARE(ask(e, QStringLiteral("(function() {var button = document.querySelector('.se-toolbar "
                                   "button[data-command=\"%1\"]'); if (!button) return 'no button'; button.click();"
                                   "return 'clicked';})()")
                        .arg(command)),
             QStringLiteral("clicked"));
    QCOMPARE(ask(e, QStringLiteral("(function() {var input = Array.prototype.slice.call("
                                   "document.querySelectorAll('%1')).filter(function(i) {return i.offsetParent;})[0];"
                                   "if (!input) return 'no field';"
                                   "input.focus(); input.value = %2; input.dispatchEvent(new Event('input'));"
                                   "var link = %3; if (link) {var field = editor.core.context.anchor.caller['%4']"
                                   ".urlInput; field.value = link; field.dispatchEvent(new Event('input'));}"
                                   "input.closest('form').querySelector('button[type=submit]').click();"
                                   "return 'submitted';})()")
                        .arg(inputSelector, quoted(address), quoted(link), command)),
             QStringLiteral("submitted"));
}

void TestEditorEntry::linkDialogKeepsTheAddressAsTypedOrRefusesIt_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("relative") << "about.html"
                              << "about.html";
    QTest::newRow("relative in a folder") << "docs/a b.html"
                                          << "docs/a b.html";
    QTest::newRow("anchor") << "#part-2"
                            << "#part-2";
    QTest::newRow("mail") << "mailto:someone@example.com"
                          << "mailto:someone@example.com";
    QTest::newRow("web") << "https://example.com/a?b=1&c=2"
                         << "https://example.com/a?b=1&c=2";
    QTest::newRow("root-relative") << "/index.html"
                                   << "/index.html";
    // The library's help for a typed host name stays.
    QTest::newRow("host name") << "www.example.com"
                               << "http://www.example.com";
    QTest::newRow("telephone") << "tel:+15551234"
                               << "tel:+15551234";
    QTest::newRow("other scheme") << "ftp://example.com/a.txt"
                                  << "ftp://example.com/a.txt";
    // Refused (no saved address): what the host's clean-up drops from a link, read the way it reads an address.
    QTest::newRow("script") << "javascript:alert(1)" << QString();
    QTest::newRow("old script") << "vbscript:msgbox(1)" << QString();
    QTest::newRow("data document") << "data:text/html,<script>alert(1)</script>" << QString();
    QTest::newRow("data picture") << "data:image/png;base64,iVBORw0KGgo=" << QString();
    QTest::newRow("letter case") << "JaVaScRiPt:alert(1)" << QString();
    QTest::newRow("tab inside") << "java\tscript:alert(1)" << QString();
    QTest::newRow("control character in front") << "\x01javascript:alert(1)" << QString();
    QTest::newRow("blank and control character in front") << " \x1f DATA:text/html,x" << QString();
}

void TestEditorEntry::linkDialogKeepsTheAddressAsTypedOrRefusesIt() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    // The dialog and the host's clean-up keep the same link addresses.
    const QString pasted = ZiziruduClipboardHTML::Sanitize(QStringLiteral("<a href=\"") + typed.toHtmlEscaped() +
                                                           QStringLiteral("\">x</a>"));
    QCOMPARE(pasted.contains(QLatin1String("href")), !saved.isNull());
    const QString before = mEditor->HTML();
    submitDialog(QStringLiteral("link"), QStringLiteral(".se-input-url"), typed);
    if (saved.isNull()) {
        checkRefused(ZiziruduEditorEntry::RefusedLinkMessage(), before);
        QCOMPARE(ask(*mEditor, QStringLiteral("editor.getContext().element.wysiwyg.querySelectorAll('a').length")),
                 QStringLiteral("0"));
        return;
    }
    QString href;
    QVERIFY2(WebTest::waitUntil([&] {
                 href = savedAttribute(QStringLiteral("a"), QStringLiteral("href"));
                 return !href.isEmpty();
             }),
             qPrintable(mEditor->HTML()));
    QCOMPARE(href, saved);
}

void TestEditorEntry::linkDialogKeepsTheAddressOfALinkItEdits() {
    ZiziruduEditor& e = *mEditor;
    e.setHTML(QStringLiteral("<p>see <a href=\"about.html\">about</a></p>"));
    QVERIFY(WebTest::waitUntil([&] { return e.HTML().contains(QLatin1String("about.html")); }));
    // The caret in the link shows its controller; its edit button opens the dialog on the link, submitted as it is.
    const QString edited =
        ask(e, QStringLiteral(
                   "(function() {var core = editor.core; var a = core.context.element.wysiwyg.querySelector('a');"
                   "var range = document.createRange(); range.setStart(a.firstChild, 2); range.collapse(true);"
                   "var s = window.getSelection(); s.removeAllRanges(); s.addRange(range); core._editorRange();"
                   "core.focus(); var controller = core.context.link && core.context.link"
                   ".linkController; if (!controller || controller.style.display !== 'block') return 'no "
                   "controller'; controller.querySelector('[data-command=update]').click();"
                   "var input = core.context.anchor.caller.link.urlInput; var shown = input.value;"
                   "input.closest('form').querySelector('button[type=submit]').click(); return shown;})()"));
    QCOMPARE(edited, QStringLiteral("about.html"));
    QCOMPARE(ask(e, QStringLiteral("editor.getContext().element.wysiwyg.querySelector('a').getAttribute('href')")),
             QStringLiteral("about.html"));
}

void TestEditorEntry::linkDialogRefusesInThePageOpenedAfterTheRendererEnds() {
    QVERIFY(WebTest::killRenderer(mEditor.get()));
    QVERIFY(WebTest::waitUntil([&] { return !mEditor->isReady(); }));
    QVERIFY(WebTest::waitForReady(mEditor.get(), 30000));
    const QString before = mEditor->HTML();
    submitDialog(QStringLiteral("link"), QStringLiteral(".se-input-url"), QStringLiteral("javascript:alert(1)"));
    checkRefused(ZiziruduEditorEntry::RefusedLinkMessage(), before);
}

void TestEditorEntry::pictureDialogRefusesAnAddressItWillNotTake_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("link");
    // The message of a refusal, none when the picture is taken.
    QTest::addColumn<QString>("refusal");
    const QString picture = ZiziruduEditorEntry::RefusedPictureMessage();
    const QString link = ZiziruduEditorEntry::RefusedLinkMessage();
    QTest::newRow("an HTML data address")
        << "data:text/html,<p data-file-size=\"0\" onclick=\"x\">attribute text</p>" << QString() << picture;
    QTest::newRow("a script address") << "javascript:alert(1)" << QString() << picture;
    QTest::newRow("a picture's data address") << smallPicture() << QString() << QString();
    QTest::newRow("a web address") << "https://127.0.0.1:9/picture.png" << QString() << QString();
    QTest::newRow("a relative address") << "pictures/a.png" << QString() << QString();
    // The editor's page reads no local file, so it could not show the picture.
    QTest::newRow("a file address") << QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("a.png"))).toString()
                                    << QString() << picture;
    QTest::newRow("a file address in capitals") << " FILE:///tmp/a.png" << QString() << picture;
    // The picture's link goes by the rule of the link dialog.
    QTest::newRow("a web link") << smallPicture() << "https://example.com/" << QString();
    QTest::newRow("a script link") << smallPicture() << " JavaScript:alert(1)" << link;
    QTest::newRow("a data link") << smallPicture() << "data:text/html,x" << link;
}

void TestEditorEntry::pictureDialogRefusesAnAddressItWillNotTake() {
    QFETCH(QString, address);
    QFETCH(QString, link);
    QFETCH(QString, refusal);
    const QString before = mEditor->HTML();
    submitDialog(QStringLiteral("image"), QStringLiteral("._se_image_url"), address, link);
    if (refusal.isEmpty()) {
        // Taken as typed.
        QVERIFY2(WebTest::waitUntil([&] { return mEditor->HTML().contains(QLatin1String("<img")); }),
                 qPrintable(mEditor->HTML()));
        QCOMPARE(shownNotice(), QString());
        QCOMPARE(savedAttribute(QStringLiteral("img"), QStringLiteral("src")), address);
        QCOMPARE(savedAttribute(QStringLiteral("a"), QStringLiteral("href")), link);
        return;
    }
    checkRefused(refusal, before);
}

void TestEditorEntry::refusalGoesOnceAnAddressIsTaken_data() {
    // What shows first: a refusal of the picture or the link dialog, or a message of the host's.
    QTest::addColumn<QString>("first");
    // The dialog whose address is taken next.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("address");
    // Whether the first message is still there once the address is in.
    QTest::addColumn<bool>("stays");
    const QString relativePicture = QStringLiteral("pictures/a.png");
    QTest::newRow("a relative picture after a refused one") << "image"
                                                            << "image" << relativePicture << false;
    QTest::newRow("a picture after a refused link") << "link"
                                                    << "image" << relativePicture << false;
    QTest::newRow("a link after a refused one") << "link"
                                                << "link"
                                                << "about.html" << false;
    QTest::newRow("a link after a refused picture") << "image"
                                                    << "link"
                                                    << "about.html" << false;
    QTest::newRow("a picture after a message of the host's") << "host"
                                                             << "image" << relativePicture << true;
}

void TestEditorEntry::refusalGoesOnceAnAddressIsTaken() {
    QFETCH(QString, first);
    QFETCH(QString, command);
    QFETCH(QString, address);
    QFETCH(bool, stays);
    ZiziruduEditor& e = *mEditor;
    const QString pictureField = QStringLiteral("._se_image_url");
    const QString linkField = QStringLiteral(".se-input-url");
    QString message;
    if (first == QLatin1String("host")) {
        message = QStringLiteral("A message of the host's");
        e.Alert()->Show(message);
        QVERIFY(WebTest::waitUntil([&] { return shownNotice() == message; }));
    } else {
        const bool picture = first == QLatin1String("image");
        message = picture ? ZiziruduEditorEntry::RefusedPictureMessage() : ZiziruduEditorEntry::RefusedLinkMessage();
        submitDialog(first, picture ? pictureField : linkField, QStringLiteral("javascript:alert(1)"));
        checkRefused(message, e.HTML());
    }
    const bool picture = command == QLatin1String("image");
    submitDialog(command, picture ? pictureField : linkField, address, QString(), Notice::Kept);
    const QString inserted = picture ? QStringLiteral("img") : QStringLiteral("a");
    QVERIFY2(WebTest::waitUntil([&] {
                 return savedAttribute(inserted, picture ? QStringLiteral("src") : QStringLiteral("href")) == address;
             }),
             qPrintable(e.HTML()));
    QVERIFY(WebTest::pageCaughtUp(&e));
    QCOMPARE(shownNotice(), stays ? message : QString());
}

void TestEditorEntry::mediaDialogsKeepTheAddressAsTyped_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    // The element that goes in and its address, as saved.
    QTest::addColumn<QString>("saved");
    // An address relative to the page is kept as typed, for a reader of the saved page to find beside it; in a
    // video element, as a frame shows only a web page.
    QTest::newRow("video in a folder") << "video"
                                       << "media/clip.mp4"
                                       << "video media/clip.mp4";
    QTest::newRow("video in this folder") << "video"
                                          << "./media/clip.mp4"
                                          << "video ./media/clip.mp4";
    QTest::newRow("video in the folder above") << "video"
                                               << "../media/clip.webm"
                                               << "video ../media/clip.webm";
    QTest::newRow("video with a blank") << "video"
                                        << "media/my clip.mp4"
                                        << "video media/my clip.mp4";
    QTest::newRow("video from the site's root") << "video"
                                                << "/media/clip.mp4"
                                                << "video /media/clip.mp4";
    QTest::newRow("video file on the web") << "video"
                                           << "https://example.com/media/clip.mp4?t=1"
                                           << "video https://example.com/media/clip.mp4?t=1";
    // A web page stays in a frame, a player's own page among them.
    QTest::newRow("web page") << "video"
                              << "https://example.com/player/1"
                              << "iframe https://example.com/player/1";
    QTest::newRow("player") << "video"
                            << "https://youtu.be/abc123"
                            << "iframe https://www.youtube.com/embed/abc123";
    QTest::newRow("sound in a folder") << "audio"
                                       << "snd/a.mp3"
                                       << "audio snd/a.mp3";
    QTest::newRow("sound in this folder") << "audio"
                                          << "./snd/a.mp3"
                                          << "audio ./snd/a.mp3";
    QTest::newRow("sound in the folder above") << "audio"
                                               << "../snd/a.mp3"
                                               << "audio ../snd/a.mp3";
    QTest::newRow("sound with a blank") << "audio"
                                        << "snd/my song.ogg"
                                        << "audio snd/my song.ogg";
    QTest::newRow("sound from the site's root") << "audio"
                                                << "/snd/a.mp3"
                                                << "audio /snd/a.mp3";
    QTest::newRow("sound on the web") << "audio"
                                      << "https://example.com/snd/a.mp3"
                                      << "audio https://example.com/snd/a.mp3";
}

void TestEditorEntry::mediaDialogsKeepTheAddressAsTyped() {
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    // What the saved body holds, read as a reader's browser reads it (without loading anything).
    const QString media =
        QStringLiteral("(function(html) {var d = new DOMParser().parseFromString(html, 'text/html');"
                       "return Array.prototype.map.call(d.querySelectorAll('img, iframe, video, audio'), function(e) {"
                       "  return e.localName + ' ' + e.getAttribute('src');}).join('|');})");
    QVERIFY(openDialogByHand(command));
    QTest::keyClicks(mEditor->focusProxy(), typed);
    QTest::keyClick(mEditor->focusProxy(), Qt::Key_Return);
    QString shown;
    QVERIFY2(WebTest::waitUntil([&] {
                 shown = evaluated(media, mEditor->HTML());
                 return !shown.isEmpty();
             }),
             qPrintable(mEditor->HTML()));
    QCOMPARE(shown, saved);
    // And the page saved with it opens with the same address.
    const QString body = mEditor->HTML();
    mEditor->setHTML(QStringLiteral("<p>start</p>"));
    QVERIFY(WebTest::waitUntil([&] { return mEditor->HTML() == QLatin1String("<p>start</p>"); }));
    mEditor->setHTML(body);
    QVERIFY(WebTest::waitUntil([&] { return mEditor->HTML() == body; }));
}

void TestEditorEntry::keysStayInAnOpenDialog_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("back");
    for (const char* command : {"image", "link", "video", "audio"}) {
        QTest::addRow("%s, Tab", command) << QString::fromLatin1(command) << false;
        QTest::addRow("%s, Shift+Tab", command) << QString::fromLatin1(command) << true;
    }
}

void TestEditorEntry::keysStayInAnOpenDialog() {
    QFETCH(QString, command);
    QFETCH(bool, back);
    QWidget* keys = mEditor->focusProxy();
    const QString before = mEditor->HTML();
    QVERIFY(openDialogByHand(command));
    QTest::keyClicks(keys, QStringLiteral("pictures/a.png"));
    // Round every field and button of the dialog, and on: the focus stays in the dialog, going round it back to the
    // address field, and what is typed then goes nowhere else.
    int roundsDone = 0;
    for (int i = 0; i < 40 && roundsDone < 2; ++i) {
        QTest::keyClick(keys, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
        QVERIFY2(focusInDialog(), qPrintable(QString::number(i + 1) + " " + mEditor->HTML()));
        if (focusInDialog(QStringLiteral(".se-input-url"))) {
            QVERIFY2(i > 0, "the focus did not move");
            ++roundsDone;
        }
    }
    QCOMPARE(roundsDone, 2);
    QTest::keyClicks(keys, QStringLiteral("zz"));
    QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
    QVERIFY(focusInDialog());
    QCOMPARE(mEditor->HTML(), before);
    // Escape closes it, the body as it was.
    QTest::keyClick(keys, Qt::Key_Escape);
    QVERIFY(
        WebTest::waitUntil([&] { return ask(*mEditor, QStringLiteral("String(!editor.core.modalForm)")) == "true"; }));
    QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
    QCOMPARE(mEditor->HTML(), before);
}

void TestEditorEntry::insertsAtACaretOnALineKeepTheWords_data() {
    QTest::addColumn<QString>("body");
    // A dialog's command and the address typed into it, or "paste" and the text on the clipboard.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    // The body's blocks once it went in, as BlockShape shows them.
    QTest::addColumn<QString>("shape");
    // Delete in an empty line before words leaves the caret on their line (or on the cell) itself, before them.
    const QString paragraphs = QStringLiteral("<p><br></p><p>first words</p><p>second words</p>");
    const QString table = QStringLiteral("<p><br></p><table><tbody><tr><td><div>first words</div></td>"
                                         "<td><div>second words</div></td></tr></tbody></table>");
    const QList<std::array<const char*, 4>> inserts{{"picture", "image", "pictures/a.png", "[img]"},
                                                    {"video", "video", "media/clip.mp4", "[video]"},
                                                    {"frame", "video", "https://example.com/player/1", "[iframe]"},
                                                    {"sound", "audio", "snd/a.mp3", "[audio]"},
                                                    {"link", "link", "about.html", "about.html"},
                                                    {"pasted text", "paste", "pasted", "pasted"}};
    for (const auto& insert : inserts) {
        const QString command = QString::fromLatin1(insert[1]);
        const QString typed = QString::fromLatin1(insert[2]);
        const QString shown = QString::fromLatin1(insert[3]);
        const QString line = shown.startsWith(QLatin1Char('[')) ? QStringLiteral("DIV:%1|P:") : QStringLiteral("P:%1");
        QTest::addRow("%s before a paragraph", insert[0])
            << paragraphs << command << typed << line.arg(shown) + QStringLiteral("first words|P:second words");
        QTest::addRow("%s in a cell", insert[0])
            << table << command << typed
            << QStringLiteral("TABLE:") + shown + QStringLiteral("first words/second words");
    }
}

void TestEditorEntry::insertsAtACaretOnALineKeepTheWords() {
    QFETCH(QString, body);
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, shape);
    ZiziruduEditor& e = *mEditor;
    QWidget* keys = e.focusProxy();
    // A dialog a failed case left open, or a message left from before, would take the click.
    e.ExecuteJavaScript(QStringLiteral("if (editor.core.modalForm) editor.core.plugins.dialog.close.call(editor.core);"
                                       "editor.core.notice.close.call(editor.core);"));
    e.setHTML(body);
    QVERIFY(WebTest::waitUntil([&] { return e.HTML() == body; }));
    e.activateWindow();
    e.SetFocus();
    QTest::mouseClick(keys, Qt::LeftButton, {}, middleOf(QStringLiteral(".se-wrapper-wysiwyg > p")));
    QVERIFY(WebTest::pageCaughtUp(&e));
    QTest::keyClick(keys, Qt::Key_Delete);
    QVERIFY(WebTest::waitUntil([&] { return !e.HTML().startsWith(QLatin1String("<p><br></p>")); }));
    if (command == QLatin1String("paste")) {
        auto* data = new QMimeData;
        data->setText(typed);
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
    } else {
        QVERIFY(openDialogByHand(command, Caret::Kept));
        QTest::keyClicks(keys, typed);
        QTest::keyClick(keys, Qt::Key_Return);
    }
    QString shown;
    QVERIFY2(WebTest::waitUntil([&] { return (shown = evaluated(BlockShape, e.HTML())) == shape; }),
             qPrintable(shown + QStringLiteral("\n") + e.HTML()));
    // The next key lands after what went in, before the words (the link dialog selects the link's text instead).
    if (command == QLatin1String("link")) {
        return;
    }
    QVERIFY(WebTest::pageCaughtUp(&e));
    QTest::keyClick(keys, Qt::Key_X);
    const QString typedOn = QString(shape).replace(QLatin1String("first"), QLatin1String("xfirst"));
    QVERIFY2(WebTest::waitUntil([&] { return (shown = evaluated(BlockShape, e.HTML())) == typedOn; }),
             qPrintable(shown + QStringLiteral("\n") + e.HTML()));
}

void TestEditorEntry::linkDialogSaysWhyItRefusesALinkWithItsText_data() {
    // Whether the text to show comes from words selected in the body, else typed into the dialog.
    QTest::addColumn<bool>("selected");
    QTest::newRow("text typed") << false;
    QTest::newRow("words selected") << true;
}

void TestEditorEntry::linkDialogSaysWhyItRefusesALinkWithItsText() {
    QFETCH(bool, selected);
    QWidget* keys = mEditor->focusProxy();
    const QString before = mEditor->HTML();
    QVERIFY(openDialogByHand(QStringLiteral("link"), selected ? Caret::FirstWord : Caret::AtEnd));
    QTest::keyClicks(keys, QStringLiteral("javascript:alert(1)"));
    if (!selected) {
        const QPoint text = middleOf(QStringLiteral("._se_anchor_text"));
        QVERIFY(!text.isNull());
        QTest::mouseClick(keys, Qt::LeftButton, {}, text);
        QVERIFY(WebTest::waitUntil([&] { return focusInDialog(QStringLiteral("._se_anchor_text")); }));
        QTest::keyClicks(keys, QStringLiteral("Click me"));
    }
    QTest::keyClick(keys, Qt::Key_Return);
    checkRefused(ZiziruduEditorEntry::RefusedLinkMessage(), before);
    // The message stays once the page has done with the keys.
    QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
    QVERIFY2(shownNotice().contains(ZiziruduEditorEntry::RefusedLinkMessage()), qPrintable(shownNotice()));
    QCOMPARE(mEditor->HTML(), before);
}

void TestEditorEntry::bodyComesBackFromTheCodeViewAsItWent_data() {
    QTest::addColumn<QString>("html");
    // The blocks of the body the editor made of it (BlockShape), before the closing paragraph "end".
    QTest::addColumn<QString>("shape");
    const QString picture = QStringLiteral("<img src=\"") + smallPicture() + QStringLiteral("\" alt=\"p\">");
    QTest::newRow("line ends in a preformatted block") << "<pre>a\nb\n\nc\r\nd</pre>"
                                                       << "PRE:a\nb\n\nc\nd";
    QTest::newRow("indented lines that begin with inline elements")
        << "<pre>a\n    <span>b</span>\n\t<b>c</b> d\n  <code>e</code>  <i>f</i></pre>"
        << "PRE:a\n    b\n\tc d\n  e  f";
    QTest::newRow("a preformatted block that begins with a line end") << "<p>x</p><pre>\nfirst\n  second\n</pre>"
                                                                      << "P:x|PRE:first\n  second\n";
    QTest::newRow("line breaks written as elements in a preformatted block") << "<pre>one<br>  two<br><br>three</pre>"
                                                                             << "PRE:one\n  two\n\nthree";
    QTest::newRow("a preformatted block in a quotation")
        << "<blockquote><pre>a\n  b</pre></blockquote><ul><li>c<pre>d\n\te</pre></li></ul>"
        << "BLOCKQUOTE:a\n  b|UL:cd\n\te";
    QTest::newRow("markup characters and references in a preformatted block")
        << "<pre>if (a &lt; b &amp;&amp; c &gt; d)\n\t&nbsp;x = '\"';\n</pre>"
        << QStringLiteral("PRE:if (a < b && c > d)\n\t\u00a0x = '\"';\n");
    QTest::newRow("replacement patterns in a preformatted block") << "<pre>$& $1 $$ $`\n  $'</pre>"
                                                                  << "PRE:$& $1 $$ $`\n  $'";
    // Paragraphs ended by an end tag after the table that followed their words, as DocBook writes them.
    QTest::newRow("a paragraph ended after its table")
        << "<p>Sizes:<table><tbody><tr><td>a</td><td>1</td></tr></tbody></table></p><p>after</p>"
        << "P:Sizes:|TABLE:a/1|P:after";
    QTest::newRow("a paragraph ended after its table in a division")
        << "<p>See<div class=\"table\"><p class=\"title\"><b>Table 1</b></p><div class=\"table-contents\"><table>"
           "<tr><td>x</td></tr></table></div></div><br class=\"table-break\"></p>"
        << "P:See|DIV:Table 1x|P:";
    QTest::newRow("a preformatted block between loose text") << "before\n<pre>  a\n  b</pre>\nafter"
                                                             << "P:before|PRE:  a\n  b|P:after";
    QTest::newRow("loose text with inline elements") << "one <code>two</code> three <b>four</b> five"
                                                     << "P:one two three four five";
    QTest::newRow("loose text between blocks")
        << "<h1>T</h1>\nlead <i>in</i> text\n<p>para</p>\ntail <a href=\"#x\">link</a> end<br>next line"
        << "H1:T|P:lead in text|P:para|P:tail link end\nnext line";
    QTest::newRow("a picture between words") << "<p>before " + picture + " after</p>"
                                             << "P:before|DIV:[img]|P:after";
    QTest::newRow("two pictures in one paragraph") << "<p>one " + picture + " two " + picture + " three</p>"
                                                   << "P:one|DIV:[img]|P:two|DIV:[img]|P:three";
    QTest::newRow("a picture inside bold text") << "<p><b>bold " + picture + " still</b> plain</p>"
                                                << "P:bold|DIV:[img]|P:still plain";
    QTest::newRow("a picture first and last") << "<p>" + picture + " middle " + picture + "</p>"
                                              << "DIV:[img]|P:middle|DIV:[img]";
    QTest::newRow("a picture in loose text") << "before " + picture + " after"
                                             << "P:before|DIV:[img]|P:after";
    QTest::newRow("a picture alone") << "<p>" + picture + "</p>"
                                     << "DIV:[img]";
    QTest::newRow("a sized picture") << "<p><img src=\"" + smallPicture() + "\" width=\"30\" height=\"15\"></p>"
                                     << "DIV:[img]";
    QTest::newRow("a picture sized in its style")
        << "<p><img src=\"" + smallPicture() + "\" style=\"width: 50%\" alt=\"half\"></p>"
        << "DIV:[img]";
    QTest::newRow("a linked picture") << "<p><a href=\"#z\">" + picture + "</a></p>"
                                      << "DIV:[img]";
    QTest::newRow("a linked picture between words")
        << "<p>before <a href=\"#z\" title=\"t\">" + picture + "</a> after</p>"
        << "P:before|DIV:[img]|P:after";
    const QString web = QStringLiteral("http://127.0.0.1:%1/").arg(mPictures->serverPort());
    QTest::newRow("a picture by a web address") << "<p>before <img src=\"" + web + "a.png\" alt=\"w\"> after</p>"
                                                << "P:before|DIV:[img]|P:after";
    QTest::newRow("pictures by web addresses, sized and linked")
        << "<p><img src=\"" + web + "b.png\" width=\"96\"></p><p><a href=\"#z\"><img src=\"" + web + "c.png\"></a></p>"
        << "DIV:[img]|DIV:[img]";
    // Nothing listens there.
    QTest::newRow("a picture that does not load") << "<p>a <img src=\"http://127.0.0.1:1/none.png\" alt=\"n\"> b</p>"
                                                  << "P:a|DIV:[img]|P:b";
    QTest::newRow("a picture with the library's records of an earlier session")
        << "<p><img src=\"" + smallPicture() +
               "\" data-index=\"7\" origin-size=\"40,20\" data-origin=\"40px,20px\" data-size=\"40px,20px\"></p>"
        << "DIV:[img]";
    // A ">" in an attribute value of an element with children does not end its start tag in the code view.
    QTest::newRow("a link address with a greater-than sign")
        << "<p>before <a href=\"https://example.com/?a=1>2\">link</a> after</p>"
        << "P:before link after";
    QTest::newRow("a linked picture whose link holds greater-than signs")
        << "<p><a href=\"https://example.com/?a=1>2\" title=\"a > b\">" + picture + "</a></p>"
        << "DIV:[img]";
    QTest::newRow("paragraphs with a greater-than sign in their title and style")
        << "<p title=\"a > b\">one</p><p style=\"font-family: 'a>b'\">two</p><p>three</p>"
        << "P:one|P:two|P:three";
    QTest::newRow("a style address with a greater-than sign")
        << "<p><span style=\"background-image: url('http://127.0.0.1:1/a>b')\">one</span> two</p>"
        << "P:one two";
    QTest::newRow("a preformatted block with a greater-than sign in its style")
        << "<pre style=\"font-family: 'a>b'\">x\n  y</pre>"
        << "PRE:x\n  y";
    QTest::newRow("a picture in the library's wrapper of an earlier session")
        << "<div class=\"se-component se-image-container __se__float-none\"><figure><img src=\"" + smallPicture() +
               "\" alt=\"w\"></figure></div>"
        << "DIV:[img]";
    // In a list item or a cell a picture, frame, video or sound stands in the line between its words, as the library
    // puts one into a list item; the list keeps its items.
    QTest::newRow("a picture alone in a list item") << "<ol><li>" + picture + "</li><li>two</li></ol>"
                                                    << "OL:[img]/two";
    QTest::newRow("a picture between words in a list item")
        << "<ol><li>one</li><li>a " + picture + " b</li><li>three</li></ol>"
        << "OL:one/a[img]b/three";
    QTest::newRow("a picture between words in a list item's paragraph")
        << "<ul><li><p>a " + picture + " b</p></li></ul>"
        << "UL:a[img]b";
    QTest::newRow("a linked and a sized picture by web addresses between words in a list item")
        << "<ul><li>a <a href=\"#z\"><img src=\"" + web + "d.png\" alt=\"d\"></a> b <img src=\"" + web +
               "e.png\" width=\"30\" height=\"15\"> c</li></ul>"
        << "UL:a[img]b[img]c";
    QTest::newRow("a picture between words in a table cell")
        << "<table><tbody><tr><td>a " + picture + " b</td><td>x</td></tr></tbody></table>"
        << "TABLE:a[img]b/x";
    QTest::newRow("a picture between words in a quotation") << "<blockquote><p>a " + picture + " b</p></blockquote>"
                                                            << "BLOCKQUOTE:a[img]b";
    const QString video = QStringLiteral("<video src=\"") + web + QStringLiteral("v.mp4\"></video>");
    const QString frame = QStringLiteral("<iframe src=\"") + web + QStringLiteral("f.html\"></iframe>");
    const QString sound = QStringLiteral("<audio src=\"") + web + QStringLiteral("s.mp3\"></audio>");
    QTest::newRow("a video between words") << "<p>watch " + video + " now</p>"
                                           << "P:watch|DIV:[video]|P:now";
    QTest::newRow("a frame between words") << "<p>watch " + frame + " now</p>"
                                           << "P:watch|DIV:[iframe]|P:now";
    QTest::newRow("a sound between words") << "<p>hear " + sound + " this</p>"
                                           << "P:hear|DIV:[audio]|P:this";
    QTest::newRow("a video between words in a list item") << "<ul><li>watch " + video + " now</li><li>b</li></ul>"
                                                          << "UL:watch[video]now/b";
    QTest::newRow("a frame between words in a list item's paragraph")
        << "<ol><li><p>watch " + frame + " now</p></li></ol>"
        << "OL:watch[iframe]now";
    QTest::newRow("a sound between words in a list item") << "<ol><li>hear " + sound + " this</li></ol>"
                                                          << "OL:hear[audio]this";
    QTest::newRow("a frame between words in a table cell")
        << "<table><tbody><tr><td>watch " + frame + " now</td></tr></tbody></table>"
        << "TABLE:watch[iframe]now";
    QTest::newRow("a video with a source between words in a table cell")
        << "<table><tbody><tr><td>watch <video controls><source src=\"" + web +
               "w.mp4\">no video</video> now</td></tr></tbody></table>"
        << "TABLE:watch[video]now";
    // Words and inline elements standing directly in a quotation stay in their line as they stood.
    QTest::newRow("words and inline elements directly in a quotation")
        << "<blockquote>x<strong>y</strong>z</blockquote><blockquote>LL_<code>CC</code> <em>a</em> b</blockquote>"
        << "BLOCKQUOTE:xyz|BLOCKQUOTE:LL_CC a b";
    // Words a page put directly in a list, between its items.
    QTest::newRow("words directly in a list")
        << "<ul>loose<li>item</li>more</ul><ol><li>one</li>two<li>three</li> four </ol>"
        << "UL:item|OL:one/three";
    QTest::newRow("words and inline elements directly in a list, in one line")
        << "<ol><li>one</li> two <b>three</b></ol><ul><li>a</li>see <code>x</code> <i>y</i><li>b</li></ul>"
        << "OL:one|UL:a/b";
    // Shapes of real pages that a first trip changed: the body as opened is already what every trip gives.
    QTest::newRow("a non-breaking space after a table")
        << "<table><tbody><tr><td>x</td></tr></tbody></table>&nbsp;<table>\n<tr><td>y</td></tr>\n</table>\n&nbsp;\n"
           "<p>z</p>"
        << QStringLiteral("TABLE:x|P:\u00a0|TABLE:y|P:\u00a0|P:z");
    QTest::newRow("loose text after a table and in a division")
        << "<table><tbody><tr><td>x</td></tr></tbody></table>loose <b>text</b><div>in <i>div</i></div>\n<div>\n"
           "<p>a</p>\nloose\n<p>b</p>\n</div>\n<dl><dt>term</dt>\n<dd>said\n<p>more</p></dd></dl>"
        << "TABLE:x|P:loose text|DIV:in div|DIV:alooseb|P:term|P:said|P:more";
    QTest::newRow("a line end before the end of a preformatted block")
        << "<pre>a\n</pre><pre><code>b\nc\n</code></pre><pre><span></span>d\n\n</pre>\n<pre class=\"x\">e\n"
           "<span>f</span>\n</pre>\n<pre>\ng<br>\n</pre>"
        << "PRE:a\n|PRE:b\nc\n|PRE:d\n\n|PRE:e\nf\n|PRE:g\n\n";
    // Attribute values holding quotes, which the code view writes escaped in its tags.
    QTest::newRow("attribute values with quotes")
        << "<p style=\"font-family: &quot;Times New Roman&quot;, serif\">roman</p><p><a href=\"#q\" "
           "title=\"say &quot;hi&quot; &amp; 'bye'\">quoted</a> <span title='it&#39;s \"x\"'>both</span></p>"
        << "P:roman|P:quoted both";
    QTest::newRow("a preformatted block with quotes in its attributes")
        << "<pre title=\"a &quot;b&quot;\" style=\"font-family: &quot;Courier New&quot;\">x\n  \"y\"</pre>"
        << "PRE:x\n  \"y\"";
    QTest::newRow("a video and a frame with records of the library's written by the page")
        << "<p><video src=\"" + web +
               "r.mp4\" data-index=\"3\" data-rotatex=\"\" controls></video></p><p><iframe src=\"" + web +
               "r.html\" data-index=\"4\" frameborder=\"0\" allowfullscreen></iframe></p>"
        << "DIV:[video]|DIV:[iframe]";
    QTest::newRow("a video and a frame sized by attributes")
        << "<p><video src=\"" + web + "x.mp4\" width=\"200\" height=\"100\"></video></p><p><iframe src=\"" + web +
               "y.html\" width=\"200\" height=\"100\"></iframe></p>"
        << "DIV:[video]|DIV:[iframe]";
    // What the first opening made of these was read otherwise when it was opened again.
    QTest::newRow("line ends written as references in words") << "<p>one&#10;two&NewLine;three&#13;four</p>"
                                                              << "P:one two three four";
    // A site's bar, as a documentation generator writes it, its button kept by none.
    const QString bar = QStringLiteral("<a href=\"#m\">Brand</a>\n    <button>\n<span></span></button>\n\n    "
                                       "<div>Menu</div>");
    QTest::newRow("blanks around elements that go") << "<div class=\"navbar\">" + bar + "</div><nav>" + bar + "</nav>"
                                                    << "DIV:BrandMenu|P:Brand|DIV:Menu";
    QTest::newRow("blanks beside a picture between inline elements")
        << "<p>one <code>x</code> " + picture + " <code>y</code> two</p>"
        << "P:one x|DIV:[img]|P:y two";
    QTest::newRow("a picture alone in an inline element between words") << "<p>one <span>" + picture + "</span> two</p>"
                                                                        << "P:one|DIV:[img]|P:two";
    QTest::newRow("a picture in a link that holds words")
        << "<p>see <a href=\"#q\" id=\"l\">the " + picture + " words</a> here</p><ul><li>a <a href=\"#r\">b " +
               picture + " c</a></li></ul>"
        << "P:see the|DIV:[img]|P:words here|UL:a b [img] c";
    // The element loses thousands of attributes, and keeps its own.
    QString attributes;
    for (int i = 0; i < 40; ++i) {
        attributes += QStringLiteral(" data-a%1=\"v\"").arg(i);
    }
    QTest::newRow("an element with many attributes")
        << "<p id=\"many\" class=\"own\"" + attributes + " style=\"color: red;\">many <b>attributes</b></p>"
        << "P:many attributes";
}

// Each body, set into the editor, comes back from the code view unchanged, three times, and set again, as it came or
// as the editor made it, gives the same body; a picture too, whether it had loaded when the body was first read or
// not, and once it has loaded or failed to.
void TestEditorEntry::bodyComesBackFromTheCodeViewAsItWent() {
    QFETCH(QString, html);
    QFETCH(QString, shape);
    const QString marker = QStringLiteral("<p>end</p>");
    const auto shapeOf = [&](const QString& body) {
        return ask(*mEditor, BlockShape + QStringLiteral("(") + quoted(body) + QStringLiteral(")"));
    };
    mEditor->setHTML(html + marker);
    const QString first = settledBody(marker);
    QCOMPARE(shapeOf(first), shape + QStringLiteral("|P:end"));
    // A reader reads the same words in the same order, and each list has the items it had.
    const auto wordsOf = [&](const QString& body) {
        return ask(*mEditor, ShownText + QStringLiteral("(") + quoted(body) + QStringLiteral(")"))
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    };
    QCOMPARE(wordsOf(first), wordsOf(html + marker));
    const auto itemsOf = [&](const QString& body) {
        return ask(*mEditor,
                   QStringLiteral("(function(html) {var d = document.createElement('div'); d.innerHTML = html;"
                                  "return Array.prototype.map.call(d.querySelectorAll('ol, ul'), function(l) "
                                  "{return l.children.length;}).join(' ');})(") +
                       quoted(body) + QStringLiteral(")"));
    };
    QCOMPARE(itemsOf(first), itemsOf(html));
    // The records the library keeps on a picture, frame, video or sound for the moment, and those that hold no size,
    // are not read, also where the page wrote them itself: the library writes its own over them on every way in.
    for (const QString& record :
         {QStringLiteral("data-index"), QStringLiteral("data-rotatex"), QStringLiteral("data-origin=\",\""),
          QStringLiteral("data-size=\",\""), QStringLiteral("frameborder"), QStringLiteral("allowfullscreen")}) {
        QVERIFY2(!first.contains(record), qPrintable(record + QStringLiteral(" in ") + first));
    }
    // Nor the class of a wrapper without an alignment.
    QVERIFY2(!first.contains(QRegularExpression(QStringLiteral("__se__float-(?![a-z])"))), qPrintable(first));
    // The library's class of a wrapper that stands in the line, which it writes on each it makes, is the page's only
    // where the page had it.
    const QString unfloated = QStringLiteral("__se__float-none");
    QCOMPARE(first.contains(unfloated), html.contains(unfloated));
    QVERIFY(WebTest::waitUntil([&] {
        return ask(*mEditor, QStringLiteral("String(Array.prototype.every.call(editor.getContext().element.wysiwyg"
                                            ".getElementsByTagName('img'), function(p) {return p.complete;}))")) ==
               "true";
    }));
    QCOMPARE(mEditor->HTML(), first);
    for (int trip = 1; trip <= 3; ++trip) {
        const QString body = codeViewTrip();
        QCOMPARE(shapeOf(body), shapeOf(first));
        QCOMPARE(body, first);
    }
    mEditor->setHTML(first);
    QCOMPARE(settledBody(marker), first);
    mEditor->setHTML(html + marker);
    QCOMPARE(settledBody(marker), first);
}

// Left without an edit, the code view changes nothing: the body keeps its very nodes (it is not made again from the
// code view's text, which at a megabyte took seconds) and is shown and focused at once. After an edit the body is made
// from the text, shown and focused once it is. A visit without an edit right after one with an edit lasts until the
// host's read of the edited body is due (2 s after the edit at the latest), and still changes nothing.
void TestEditorEntry::codeViewLeftWithoutAnEditLeavesTheBodyAsItIs() {
    constexpr int EditedBodyReadDueMs = 2500;
    const QString marker = QStringLiteral("<p>end</p>");
    mEditor->setHTML(QStringLiteral("<h2 id=\"top\">Title</h2><p>Some <strong>words</strong> and a "
                                    "<a href=\"#top\">link</a>.</p><table><tbody><tr><td>a</td><td>b</td></tr>"
                                    "</tbody></table><pre>code\n  line</pre><ul><li>item</li></ul>") +
                     marker);
    const QString first = settledBody(marker);
    const QString shown = QStringLiteral(
        "(function() { var area = editor.getContext().element.wysiwyg; return [String(area.firstChild === "
        "window.beforeTrip), area.style.contentVisibility || 'visible', String(document.activeElement === area)]"
        ".join(' '); })()");
    bool editedBefore = false;
    for (const bool edited : {false, true, false}) {
        mEditor->setView(Views::Code);
        QVERIFY(WebTest::waitUntil([&] { return mEditor->View() == Views::Code; }));
        mEditor->ExecuteJavaScript(
            QStringLiteral("window.beforeTrip = editor.getContext().element.wysiwyg.firstChild;"));
        if (edited) {
            WebTest::editCodeView(mEditor.get());
        } else if (editedBefore) {
            QVERIFY(WebTest::pageCaughtUp(mEditor.get(), EditedBodyReadDueMs));
        }
        editedBefore = edited;
        mEditor->setView(Views::Visual);
        QVERIFY(WebTest::waitUntil([&] { return mEditor->View() == Views::Visual; }));
        QVERIFY(WebTest::pageCaughtUp(mEditor.get()));
        QCOMPARE(ask(*mEditor, shown),
                 edited ? QStringLiteral("false visible true") : QStringLiteral("true visible true"));
        QCOMPARE(mEditor->HTML(), first);
    }
}

void TestEditorEntry::aChangeInTheCodeViewMakesWhatTheWholeTextMakes_data() {
    QTest::addColumn<QString>("find"); // the first text of the code view that the change replaces
    QTest::addColumn<QString>("replace");
    // A second change, made after the host has read the body the first one made, while the code view stays open.
    QTest::addColumn<QString>("findAfterARead");
    QTest::addColumn<QString>("replaceAfterARead");
    // Whether the blocks the change does not reach stay as they were ("piece") or the whole body is made again.
    QTest::addColumn<QString>("road");
    const QString none;
    QTest::newRow("a word typed in a line") << "Middle"
                                            << "Middle typed" << none << none << "piece";
    QTest::newRow("a line typed between blocks") << "<p>Middle"
                                                 << "<p>New line.</p>\n<p>Middle" << none << none << "piece";
    QTest::newRow("a line deleted") << "<p>Middle <strong>strong</strong> words.</p>"
                                    << "" << none << none << "piece";
    QTest::newRow("an item typed in a list") << "<li>two</li>"
                                             << "<li>two</li><li>three</li>" << none << none << "piece";
    QTest::newRow("an item typed after a list") << "</ul>"
                                                << "</ul>\n<li>loose</li>" << none << none << "piece";
    QTest::newRow("the first line") << "Title"
                                    << "Title changed" << none << none << "piece";
    QTest::newRow("a line typed at the end") << none << "<p>Added.</p>\n" << none << none << "piece";
    QTest::newRow("the last line") << "Last words"
                                   << "Last words changed" << none << none << "piece";
    // The id of an element that goes passes to the next line that can take it, past a rule and a line with an id.
    QTest::newRow("a line and an empty link target typed before a rule")
        << "<hr>"
        << "<p>New words.</p><a id=\"gone\"></a><hr>" << none << none << "piece";
    QTest::newRow("a picture typed as a line")
        << "<p>Middle"
        << QStringLiteral("<p><img src=\"http://127.0.0.1:%1/p.png\" alt=\"p\"></p>\n<p>Middle")
               .arg(mPictures->serverPort())
        << none << none << "piece";
    QTest::newRow("attributes and a script typed")
        << "<p>Middle"
        << "<p onclick=\"alert(1)\">Middle <img src=\"x\" onerror=\"alert(2)\"><script>alert(3)</script>" << none
        << none << "piece";
    QTest::newRow("the body's end typed, which the clean-up drops") << "</ul>"
                                                                    << "</ul></body>" << none << none << "piece";
    QTest::newRow("a line left open before a table")
        << "<p>Middle <strong>strong</strong> words.</p>"
        << "<p>Middle <strong>strong</strong> words." << none << none << "piece";
    QTest::newRow("a form begun in a table")
        << "<p>Middle"
        << "<table><form><tr><td>x</td></tr></table><p>Middle" << none << none << "piece";
    QTest::newRow("two changes with a read between") << "Middle"
                                                     << "Middle typed"
                                                     << "Quoted"
                                                     << "Quoted typed"
                                                     << "piece";
    // What is typed reaches past its own lines: the whole text is read as a browser reads it.
    QTest::newRow("a bold left open") << "Middle"
                                      << "Middle <b>open" << none << none << "whole";
    QTest::newRow("a division left open") << "<p>Middle"
                                          << "<div><p>Middle" << none << none << "whole";
    QTest::newRow("a comment left open") << "<p>Middle"
                                         << "<!-- <p>Middle" << none << none << "whole";
    QTest::newRow("a table left open") << "<p>Middle"
                                       << "<table><tr><td>x<p>Middle" << none << none << "whole";
    QTest::newRow("a style left open") << "<p>Middle"
                                       << "<style><p>Middle" << none << none << "whole";
    QTest::newRow("a link left open") << "link</a> words.</p>"
                                      << "link words.</p>" << none << none << "whole";
    // An id left by an element that goes lands in the line beside the change, which then is not as it was.
    QTest::newRow("an empty link target after the last line")
        << "Last words.</p>"
        << "Last words.</p>\n<a id=\"end\"></a>" << none << none << "whole";
}

// A change typed in the code view makes the body the whole text makes, set as a body; where the change stays in its
// own lines, the blocks it does not reach stay the nodes they were.
void TestEditorEntry::aChangeInTheCodeViewMakesWhatTheWholeTextMakes() {
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(QString, findAfterARead);
    QFETCH(QString, replaceAfterARead);
    QFETCH(QString, road);
    constexpr int EditedBodyReadDueMs = 2500;
    auto* log = new WebTest::MessageLog(mEditor.get());
    const auto dropLog = qScopeGuard([log] { delete log; });
    const QString marker = QStringLiteral("<p>Last words.</p>");
    mEditor->setHTML(
        QStringLiteral("<h2 id=\"top\">Title</h2><p>First <a href=\"#top\">link</a> words.</p>"
                       "<ul><li>one</li><li>two</li></ul><p>Middle <strong>strong</strong> words.</p>"
                       "<table><tbody><tr><td>a</td><td>b</td></tr></tbody></table>"
                       "<pre>code\n  line</pre><blockquote><p>Quoted words.</p></blockquote>"
                       "<ul><li>item</li></ul><hr><p id=\"named\">Named line.</p><form><p>Form words.</p></form>") +
        marker);
    settledBody(marker);
    mEditor->setView(Views::Code);
    QVERIFY(WebTest::waitUntil([&] { return mEditor->View() == Views::Code; }));
    const QString area = QStringLiteral("editor.getContext().element.wysiwyg");
    mEditor->ExecuteJavaScript(QStringLiteral("window.tripNodes = Array.from(%1.childNodes);").arg(area));
    // The code view's text after the change, or nothing when the text to replace is not in it.
    const auto change = [&](const QString& from, const QString& to) -> std::optional<QString> {
        const QString code = ask(*mEditor, QStringLiteral("editor.core.options.codeMirrorEditor.getValue()"));
        // Nothing to find is the text's end.
        const qsizetype at = from.isEmpty() ? code.size() : code.indexOf(from);
        if (at < 0) {
            return std::nullopt;
        }
        mEditor->ExecuteJavaScript(QStringLiteral("(function() { var c = editor.core.options.codeMirrorEditor; "
                                                  "c.replaceRange(%1, c.posFromIndex(%2), c.posFromIndex(%3)); })();")
                                       .arg(quoted(to))
                                       .arg(at)
                                       .arg(at + from.size()));
        return QString(code).replace(at, from.size(), to);
    };
    std::optional<QString> code = change(find, replace);
    QVERIFY2(code, qPrintable(find + " is not in the code view"));
    if (!findAfterARead.isEmpty()) {
        // The host takes the code view's text into the body once the page has been quiet.
        QVERIFY(WebTest::pageCaughtUp(mEditor.get(), EditedBodyReadDueMs));
        code = change(findAfterARead, replaceAfterARead);
        QVERIFY2(code, qPrintable(findAfterARead + " is not in the code view"));
    }
    mEditor->setView(Views::Visual);
    QVERIFY(WebTest::waitUntil([&] {
        return ask(*mEditor, QStringLiteral("String(!editor.core._variable.isCodeView && "
                                            "%1.style.contentVisibility !== 'hidden')")
                                 .arg(area)) == QLatin1String("true");
    }));
    const QString kept = ask(*mEditor, QStringLiteral("String(window.tripNodes.filter(function(node) { return "
                                                      "node.parentNode === %1; }).length + ' of ' + "
                                                      "window.tripNodes.length)")
                                           .arg(area));
    const QString made = mEditor->HTML();
    mEditor->setHTML(*code);
    QCOMPARE(made, mEditor->HTML());
    const QStringList counts = kept.split(QStringLiteral(" of "));
    QCOMPARE(counts.size(), 2);
    if (road == QLatin1String("whole")) {
        QCOMPARE(counts.at(0), QStringLiteral("0"));
    } else {
        QVERIFY2(counts.at(0).toInt() > 0, qPrintable(kept));
    }
    QVERIFY(!made.contains(QLatin1String("onclick")) && !made.contains(QLatin1String("onerror")) &&
            !made.contains(QLatin1String("alert")));
    const QStringList exceptions = log->messages(ZiziruduDesktopControl::MessageLevels::Exception);
    QVERIFY2(exceptions.isEmpty(), qPrintable(exceptions.join('\n')));
}

void TestEditorEntry::drawingsKeepTheirShapesAndLabels_data() {
    QTest::addColumn<QString>("html");
    // A syntax diagram as reference manuals draw them: boxes, lines, arrows and labels placed by coordinates.
    QTest::newRow("a syntax diagram between paragraphs")
        << "<p>Syntax:</p><div class=\"diagram\"><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240\" "
           "height=\"40\" viewBox=\"0 0 240 40\"><g class=\"terminal\"><rect x=\"10\" y=\"8\" width=\"70\" "
           "height=\"22\" rx=\"10\"></rect><text x=\"45\" y=\"24\" text-anchor=\"middle\">PRAGMA</text></g>"
           "<path d=\"M80 19h30\" stroke=\"black\"></path><polygon points=\"110,15 118,19 110,23\"></polygon>"
           "<g class=\"nonterminal\"><rect x=\"120\" y=\"8\" width=\"110\" height=\"22\"></rect><text x=\"175\" "
           "y=\"24\" text-anchor=\"middle\"><tspan>pragma</tspan>-<tspan>name</tspan></text></g></svg></div>"
           "<p>After.</p>";
    // An icon beside the words of a link, as documentation themes draw one.
    QTest::newRow("an icon amid words")
        << "<p>Edit <a href=\"https://example.com/\"><svg width=\"16\" height=\"16\" viewBox=\"0 0 24 24\" "
           "fill=\"none\" stroke=\"currentColor\" stroke-width=\"2\" aria-hidden=\"true\"><title>pencil</title>"
           "<path d=\"M12 20h9\"></path><path d=\"M16.5 3.5l4 4L7 20H3v-4z\"></path></svg> this page</a> on the "
           "web.</p>";
    QTest::newRow("a drawing in a list item and a cell")
        << "<ul><li>one <svg width=\"30\" height=\"10\"><circle cx=\"5\" cy=\"5\" r=\"4\"></circle><line x1=\"0\" "
           "y1=\"0\" x2=\"30\" y2=\"10\" stroke=\"red\"></line></svg> two</li></ul><table><tbody><tr><td><svg "
           "width=\"40\" height=\"20\"><text x=\"2\" y=\"15\">cell label</text></svg></td></tr></tbody></table>";
    // Parts that refer to each other by the drawing's own ids.
    QTest::newRow("a gradient and an arrow head of the drawing's own")
        << "<p>Flow:</p><svg width=\"100\" height=\"30\"><defs><linearGradient id=\"fade\"><stop offset=\"0\" "
           "stop-color=\"white\"></stop><stop offset=\"1\" stop-color=\"blue\"></stop></linearGradient><marker "
           "id=\"head\" markerWidth=\"6\" markerHeight=\"6\" refX=\"3\" refY=\"3\"><path d=\"M0 0L6 3L0 "
           "6z\"></path></marker></defs><rect width=\"60\" height=\"30\" fill=\"url(#fade)\"></rect><line x1=\"60\" "
           "y1=\"15\" x2=\"95\" y2=\"15\" stroke=\"black\" marker-end=\"url(#head)\"></line></svg>";
}

// A drawing in the page keeps its size, and its shapes and labels their places in it, on every road in; the body
// comes back from the code view as it went, and opening it again gives the same body.
void TestEditorEntry::drawingsKeepTheirShapesAndLabels() {
    QFETCH(QString, html);
    const QString marker = QStringLiteral("<p>end of delivery</p>");
    const auto drawn = [&](const QString& body) {
        return ask(*mEditor, DrawnShapes + QStringLiteral("(") + quoted(body) + QStringLiteral(")"));
    };
    const QString shapes = drawn(html);
    QVERIFY(shapes.contains(QLatin1Char('@')));
    for (const Road road : mRoads) {
        init();
        ZiziruduEditor* editor = deliver(road, html);
        QVERIFY2(editor, qPrintable(QString::number(int(road))));
        const QString body = editor->HTML();
        QVERIFY2(drawn(body) == shapes,
                 qPrintable(QString::number(int(road)) + QStringLiteral(": ") + body + QStringLiteral("\ndraws\n") +
                            drawn(body) + QStringLiteral("\nnot\n") + shapes));
    }
    comesBackAsItWent(html + marker, marker);
}

void TestEditorEntry::preformattedBlocksKeepTheirLinesWhereverTheyStand_data() {
    QTest::addColumn<QString>("html");
    // The blocks of the body the editor made of it (BlockShape), before the closing paragraph; none: a division kept
    // by some roads and not by others, where only the blocks' text is read.
    QTest::addColumn<QString>("shape");
    QTest::newRow("between the items of a list") << "<ul><li>first</li><pre>  a  b\n\n    c</pre><li>second</li></ul>"
                                                 << "UL:first|PRE:  a  b\n\n    c|UL:second";
    QTest::newRow("first and last in a numbered list")
        << "<ol><pre>x\n y</pre><li>one</li><li>two</li><pre>z\n\tw</pre></ol>"
        << "PRE:x\n y|OL:one/two|PRE:z\n\tw";
    QTest::newRow("two in a row in an old menu list") << "<menu><li>m</li><pre> p\n q</pre><pre>r  s</pre></menu>"
                                                      << "UL:m|PRE: p\n q|PRE:r  s";
    // Code as documentation generators write it, in divisions of its own and beside other blocks in one.
    QTest::newRow("in a division of its own")
        << "<div class=\"highlight\"><pre>line one\n    line two</pre></div>" << QString();
    QTest::newRow("in a division beside a paragraph") << "<div><pre>a\n  b</pre><p>x</p></div>" << QString();
    QTest::newRow("in divisions within divisions, first line empty")
        << "<div class=\"highlight-python\"><div class=\"highlight\"><pre><span></span>f(1)\n\tg(2)\n</pre></div></div>"
        << QString();
}

// A preformatted block keeps every line and blank wherever it stands, on every road in: one standing in a list, which
// a browser shows without a bullet, as a block of its own between the list's items; one in a division, whether the
// division stays or goes. The body comes back from the code view as it went.
void TestEditorEntry::preformattedBlocksKeepTheirLinesWhereverTheyStand() {
    QFETCH(QString, html);
    QFETCH(QString, shape);
    const QString texts = ask(*mEditor, PreformattedTexts + QStringLiteral("(") + quoted(html) + QStringLiteral(")"));
    for (const Road road : mRoads) {
        init();
        ZiziruduEditor* editor = deliver(road, html);
        QVERIFY2(editor, qPrintable(QString::number(int(road))));
        const QString body = editor->HTML();
        // Appended or pasted, the body may follow the empty line of the empty body it went into.
        QString read = ask(*editor, BlockShape + QStringLiteral("(") + quoted(body) + QStringLiteral(")"));
        if (road != Road::Opening && road != Road::Set && read.startsWith(QLatin1String("P:|"))) {
            read.remove(0, 3);
        }
        QVERIFY2(shape.isEmpty() || read == shape + QStringLiteral("|P:end of delivery"),
                 qPrintable(QString::number(int(road)) + QStringLiteral(": ") + body));
        QVERIFY2(ask(*editor, PreformattedTexts + QStringLiteral("(") + quoted(body) + QStringLiteral(")")) == texts,
                 qPrintable(QString::number(int(road)) + QStringLiteral(": ") + body));
        if (editor == mEditor.get()) {
            QCOMPARE(codeViewTrip(), body);
        }
    }
}

void TestEditorEntry::listItemsOutsideAListGoIntoOne_data() {
    QTest::addColumn<QString>("html");
    // What a reader sees of it, before the closing paragraph.
    QTest::addColumn<QString>("shown");
    QTest::newRow("an empty item in a division") << "<p>before</p><div><li></li></div><p>after</p>"
                                                 << "before\n\nafter";
    QTest::newRow("items with text in a division") << "<div><li>one</li><li>two</li></div>"
                                                   << "one\ntwo";
    // The element between them goes, so the item is left in the paragraph.
    QTest::newRow("an empty item in a paragraph") << "<p>in <button><li></li></button> rest</p>"
                                                  << "in\n\nrest";
    QTest::newRow("an item with text in a paragraph") << "<p>in <button><li>item</li></button> rest</p>"
                                                      << "in\n\nitem\n\nrest";
    QTest::newRow("an empty item in a table cell")
        << "<table><tbody><tr><td><li></li></td><td>cell</td></tr></tbody></table>"
        << "cell";
    QTest::newRow("an empty item in an item") << "<ul><li>outer<button><li></li></button></li></ul>"
                                              << "outer";
    QTest::newRow("an empty item in the body") << "<li></li><p>next</p>"
                                               << "next";
    QTest::newRow("items with text in the body") << "<li>one</li><li>two</li>"
                                                 << "one\ntwo";
}

// A list item outside a list goes into one, whatever the road in, and the editor goes on answering; the code view
// gives the body back as it was.
void TestEditorEntry::listItemsOutsideAListGoIntoOne() {
    QFETCH(QString, html);
    QFETCH(QString, shown);
    const QString inLists =
        QStringLiteral("String(Array.prototype.every.call(editor.getContext().element.wysiwyg.querySelectorAll('li'),"
                       "function(item) {return /^(UL|OL)$/.test(item.parentNode.nodeName);}))");
    for (const Road road : mRoads) {
        init();
        ZiziruduEditor* editor = deliver(road, html);
        QVERIFY2(editor, qPrintable(QString::number(int(road))));
        const QString body = editor->HTML();
        const QString where = QString::number(int(road)) + QStringLiteral(": ") + body;
        QVERIFY2(ask(*editor, inLists) == QLatin1String("true"), qPrintable(where));
        QVERIFY2(shownSaved(*editor, ShownText).trimmed() == shown + QStringLiteral("\n\nend of delivery"),
                 qPrintable(where + QStringLiteral("\nshown: ") + shownSaved(*editor, ShownText).trimmed()));
        if (editor == mEditor.get()) {
            const QString back = codeViewTrip();
            QVERIFY2(ask(*editor, inLists) == QLatin1String("true"), qPrintable(where));
            QCOMPARE(back, body);
        }
    }
}

void TestEditorEntry::readersReadThePageAndItsLinksLeadWhereTheyLed_data() {
    QTest::addColumn<QString>("html");
    // Tables of contents and option lists as documentation generators write them.
    QTest::newRow("a table of contents of nested definition lists, with anchors that hold nothing")
        << "<div class=\"toc\"><p><b>Table of Contents</b></p><dl class=\"toc\"><dt><span class=\"chapter\">"
           "<a href=\"#ch1\">1. Introduction</a></span></dt><dd><dl><dt><span class=\"sect1\"><a href=\"#users\">1.1. "
           "Users and Groups</a></span></dt><dt><span class=\"sect1\"><a href=\"#files\">1.2. Files</a></span></dt>"
           "</dl></dd><dt><span class=\"chapter\"><a href=\"#ch2\">2. Installing</a></span></dt></dl></div>"
           "<div class=\"chapter\"><div class=\"titlepage\"><div><div><h2 class=\"title\"><a name=\"ch1\"></a>Chapter "
           "1. Introduction</h2></div></div></div><div class=\"section\"><h3 class=\"title\"><a "
           "name=\"users\"></a>1.1. "
           "Users and Groups</h3><p>Who may log in.</p></div><div class=\"section\"><h3 class=\"title\" id=\"s12\">"
           "<a name=\"files\"></a>1.2. Files</h3></div></div><div class=\"chapter\"><h2 class=\"title\">"
           "<a id=\"ch2\"></a>Chapter 2. Installing</h2></div>";
    QTest::newRow("sections with ids, their headings with ids of their own, an option list")
        << "<section id=\"install\"><h1>Install<a class=\"headerlink\" href=\"#install\" title=\"Link\">\u00b6</a></h1>"
           "<p>See <a class=\"reference internal\" href=\"#options\"><span>Options</span></a>.</p>"
           "<section id=\"options\"><span id=\"opts\"></span><h2 id=\"h-options\">Options</h2><dl class=\"option\">"
           "<dt class=\"sig\" id=\"cmdoption-v\"><span class=\"pre\">-v</span>, <span class=\"pre\">--verbose</span>"
           "</dt><dd><p>Say more.</p></dd><dt id=\"cmdoption-q\"><span class=\"pre\">-q</span></dt><dd><p>Say less."
           "</p><p>Twice says nothing.</p></dd></dl><p><a href=\"#cmdoption-v\">-v</a> and <a href=\"#opts\">the "
           "options</a>, <a href=\"#h-options\">again</a>.</p></section></section>";
    QTest::newRow("anchors by name and by id, a menu of the old list element")
        << "<a name=\"Top\"></a><div class=\"header\"><p>Next: <a href=\"#Overview\" accesskey=\"n\" rel=\"next\">"
           "Overview</a></p></div><h1 class=\"settitle\">The Manual</h1><table class=\"menu\" border=\"0\"><tr><td>"
           "&bull; <a href=\"#Overview\">Overview</a>:</td><td>What it is.</td></tr></table><menu class=\"no-bullet\">"
           "<li><a href=\"#Invoking\">Invoking</a></li><li><a href=\"#index-start\">Starting</a></li></menu><hr>"
           "<a name=\"Overview\"></a><div class=\"chapter\" id=\"Overview-1\"><h2 class=\"chapter\">1 Overview</h2><p>"
           "<a name=\"index-start\"></a>Start it. Back to <a href=\"#Top\">the top</a> or <a href=\"#Overview-1\">here"
           "</a>.</p></div><div class=\"section\"><a id=\"Invoking\"></a><h3 class=\"section\">1.1 Invoking</h3><dl "
           "compact=\"compact\"><dt><code>--help</code></dt><dd><p>Print help.</p></dd></dl></div>";
    QTest::newRow("a converted document: title block, contents, definitions, figure, notes")
        << "<header id=\"title-block-header\"><h1 class=\"title\">Guide</h1><p class=\"author\">A. Writer</p>"
           "</header><nav id=\"TOC\" role=\"doc-toc\"><ul><li><a href=\"#terms\" id=\"toc-terms\">Terms</a></li></ul>"
           "</nav><section id=\"terms\" class=\"level1\"><h1>Terms</h1><p>Fruit<a href=\"#fn1\" class=\"footnote-ref\" "
           "id=\"fnref1\" role=\"doc-noteref\"><sup>1</sup></a>:</p><dl><dt>Apple</dt><dd><p>A fruit.</p><p>Red or "
           "green.</p></dd><dt>Pear</dt><dd>Another fruit.</dd></dl><figure><img src=\"" +
               smallPicture() +
               "\" alt=\"a square\"><figcaption aria-hidden=\"true\">Figure 1. A square</figcaption></figure></section>"
               "<aside id=\"footnotes\" class=\"footnotes\" role=\"doc-endnotes\"><hr><ol><li id=\"fn1\"><p>Round "
               "ones.<a href=\"#fnref1\" class=\"footnote-back\" "
               "role=\"doc-backlink\">\u21a9</a></p></li></ol></aside>";
    QTest::newRow("questions and answers, answers of several paragraphs")
        << "<h2>Questions</h2><dl class=\"faq\"><dt id=\"q1\"><a href=\"#q1\">How do I start?</a></dt><dd>Run it."
           "</dd><dt id=\"q2\"><p>Can I stop?</p></dt><dd><p>Yes.</p><p>Press <kbd>Q</kbd> or <a href=\"#q1\">start"
           "</a> again.</p></dd></dl><p>See <a href=\"#q2\">stopping</a>.</p>";
    QTest::newRow("definition lists in list items and in a definition")
        << "<ul><li>Options<dl><dt><code>-a</code></dt><dd>All of them<dl><dt id=\"aa\"><code>-aa</code></dt><dd>"
           "Even more</dd></dl></dd></dl></li><li><dl><dt>Alone</dt><dd>In an item</dd></dl>after it</li></ul>"
           "<p><a href=\"#aa\">-aa</a></p>";
    QTest::newRow("a table's caption, head, body and foot")
        << "<table id=\"sizes\"><caption>Table 1. <em>Sizes</em></caption><colgroup><col span=\"2\"></colgroup>"
           "<thead><tr><th>Name</th><th>Size</th></tr></thead><tbody><tr><td>a</td><td>1</td></tr></tbody><tfoot><tr>"
           "<td>Total</td><td>1</td></tr></tfoot></table><p>In <a href=\"#sizes\">the table</a>.</p>";
    QTest::newRow("disclosures, closed and open")
        << "<details><summary>Question</summary><p>Hidden answer</p></details><details open><summary>Open question"
           "</summary>Shown answer</details>";
    QTest::newRow("a figure with its caption between paragraphs")
        << "<p>Before</p><figure id=\"f1\"><img src=\"" + smallPicture() +
               "\" alt=\"blue\"><figcaption>Figure 1. Blue</figcaption></figure><p>After, see <a href=\"#f1\">the "
               "figure</a>.</p>";
    QTest::newRow("the page's landmarks and old blocks")
        << "<article><header><hgroup><h1>Title</h1><p>Subtitle</p></hgroup></header><nav>Home | About</nav><main>"
           "<p>Main text</p><search>Find</search></main><aside>Aside</aside><center>Centred</center><form><fieldset>"
           "<legend>Legend</legend>Field</fieldset></form><address>Street 1<br>Town</address><footer>Foot</footer>"
           "</article>";
    QTest::newRow("loose text around a definition list in a division")
        << "<div>Intro text<dl><dt>term</dt><dd>meaning</dd></dl>tail text</div>";
    // Shapes of generated pages that a copy of the whole body, pasted back, changed.
    QTest::newRow("a numbered item of paragraphs around a code block")
        << "<ol><li><p>text:</p><pre>[x]\n    y = 1</pre><p>after</p></li></ol>";
    QTest::newRow("a numbered item of a heading and a paragraph") << "<ol><li><h2>Head line</h2><p>text</p></li></ol>";
    QTest::newRow("a division amid a preformatted block's lines")
        << "<pre>first line<div>second line</div>third line</pre>";
    QTest::newRow("a hidden division") << "<p>shown</p><div style=\"display:none\"><div>hidden words</div></div>";
    QTest::newRow("code runs side by side in a preformatted block")
        << "<pre><code>one\ntwo}</code><code>three</code></pre>";
    QTest::newRow("bold type around a line break") << "<p><b>usage<br>tar</b> {x}</p>";
    // Pictures in a division beside blocks, and in links in a cell.
    const QString web = QStringLiteral("http://127.0.0.1:%1/").arg(mPictures->serverPort());
    QTest::newRow("a picture in a division and one in its paragraph")
        << "<div><img src=\"" + web + "a.png\"><p><img src=\"" + web + "b.png\"></p></div><p>Words</p>";
    QTest::newRow("linked pictures in a cell, one in an aligned division")
        << "<table><tbody><tr><td><a href=\"https://example.com/a\"><img src=\"" + web +
               "a.png\"></a><div align=\"left\"><a href=\"https://example.com/b\"><img src=\"" + web +
               "b.png\"></a></div></td></tr></tbody></table><p>Made with it</p>";
}

// Link targets and anchors as generators write them, read as readersReadThePageAndItsLinksLeadWhereTheyLed reads a
// page (a part of their own: they are the most of its time).
void TestEditorEntry::linkTargetsAndAnchorsLeadWhereTheyLed_data() {
    QTest::addColumn<QString>("html");
    addLinkTargetRows();
}

void TestEditorEntry::addLinkTargetRows() {
    QTest::newRow("targets that hold nothing, inline elements that go")
        << "<p>one<a name=\"a1\"></a> two <span id=\"s1\"></span>three <cite id=\"c1\">Book</cite> four<a id=\"e1\">"
           "</a></p><p><a href=\"#a1\">1</a> <a href=\"#s1\">2</a> <a href=\"#c1\">3</a> <a href=\"#e1\">4</a> <a "
           "href=\"#both\">5</a> <a href=\"#named\">6</a> <a name=\"named\" id=\"both\">both</a></p>";
    // A preformatted block standing in a list, between its items and at its start and end, which a browser shows
    // without a bullet.
    QTest::newRow("preformatted blocks standing in lists")
        << "<ul id=\"opts\"><li>first</li><pre>  a  b\n\n    c</pre><li>second</li></ul><ol><pre>x\n "
           "y</pre><li>one</li>"
           "<li>two</li><pre>z\n\tw</pre></ol><p><a href=\"#opts\">options</a></p>";
    // Runs of targets that hold nothing, as index entries and generated sections leave them, before one word.
    QTest::newRow("a run of link targets that hold nothing")
        << "<p><a href=\"#i0\">first</a> <a href=\"#i5\">sixth</a> <a href=\"#i11\">last</a></p><a name=\"i0\"></a>"
           "<a name=\"i1\"></a><a name=\"i2\"></a><a name=\"i3\"></a><a name=\"i4\"></a><a name=\"i5\"></a><a "
           "name=\"i6\"></a><a name=\"i7\"></a><a name=\"i8\"></a><a name=\"i9\"></a><a name=\"i10\"></a><a "
           "name=\"i11\"></a><p>Entry</p>";
    QTest::newRow("a run of empty sections with ids")
        << "<p><a href=\"#s0\">first</a> <a href=\"#s3\">fourth</a> <a href=\"#s7\">last</a></p><section "
           "id=\"s0\"></section><section id=\"s1\"></section><section id=\"s2\"></section><section id=\"s3\">"
           "</section><section id=\"s4\"></section><section id=\"s5\"></section><section id=\"s6\"></section>"
           "<section id=\"s7\"></section><p>Text <b>here</b></p>";
    QTest::newRow("targets that hold nothing amid the words of a paragraph")
        << "<p>Index: <a name=\"x1\"></a><a name=\"x2\"></a><a name=\"x3\"></a>alpha, <a name=\"y1\"></a><a "
           "name=\"y2\"></a>beta.</p><p><a href=\"#x1\">1</a> <a href=\"#x3\">3</a> <a href=\"#y2\">y</a></p>";
    // With nothing after them in their line, the targets keep their ids on the line and on the next cell.
    QTest::newRow("a run of link targets that ends a cell")
        << "<p><a href=\"#c0\">1</a> <a href=\"#c1\">2</a> <a href=\"#c2\">3</a> <a href=\"#d0\">4</a> <a "
           "href=\"#d1\">5</a></p><table><tbody><tr><td><p>Cell <a name=\"c0\"></a><a name=\"c1\"></a><a "
           "name=\"c2\"></a></p></td><td><p><a name=\"d0\"></a> <b><a name=\"d1\"></a></b> next</p></td></tr>"
           "</tbody></table><p>Last words</p>";
    // The same in cells without a line, which the library's check writes out and reads back.
    QTest::newRow("a run of link targets in cells without a line")
        << "<p><a href=\"#c0\">1</a> <a href=\"#c2\">3</a> <a href=\"#d0\">4</a> <a href=\"#d1\">5</a></p>"
           "<table><tbody><tr><td>Cell <a name=\"c0\"></a><a name=\"c1\"></a><a name=\"c2\"></a></td><td><a "
           "name=\"d0\"></a> <b><a name=\"d1\"></a></b> next</td></tr></tbody></table><p>Last words</p>";
    // Old pages name their places with anchors, around or before the heading they name.
    QTest::newRow("an anchor by name around a heading")
        << "<p><a href=\"#x\">Go</a></p><a name=\"x\"><h2>Title</h2></a><p>Text</p>";
    QTest::newRow("an anchor by name alone in a paragraph before a heading")
        << "<p><a href=\"#x\">Go</a></p><p><a name=\"x\"></a></p><h2>Title</h2><p>Text</p>";
    QTest::newRow("an anchor by name alone in a paragraph between paragraphs")
        << "<p><a href=\"#x\">Go</a></p><p>Before</p><p><a name=\"x\"></a></p><p>After</p>";
    QTest::newRow("anchors by name in capitals around and before headings, around two paragraphs")
        << "<P><A HREF=\"#one\">1</A> <A HREF=\"#two\">2</A> <A HREF=\"#three\">3</A></P><A NAME=one><H2>One</H2>"
           "</A><P>First<A NAME=two></A><H2>Two</H2><A NAME=three><P>Third</P><P>Fourth</P></A>";
    QTest::newRow("a link and bold type around blocks")
        << "<p><a href=\"#t\">Go</a></p><a href=\"https://example.com/\" id=\"t\"><h3>Card</h3><p>Its text</p>"
           "</a><b><p>Bold</p><ul><li>item</li></ul></b>";
    QTest::newRow("text an xmp shows as written, between paragraphs")
        << "<p>Before</p><xmp>if (a <b && c> d)\n  return \"&amp;\";\n</b></xmp><p>After</p>";
    QTest::newRow("empty links to the headings they stand in, which the page's style sheet shows")
        << "<h2 id=\"s1\"><a class=\"anchor\" href=\"#s1\"></a>One</h2><p>Text</p><h2 id=\"s2\"><a class=\"anchor\" "
           "href=\"#s2\"></a>Two</h2><p>Back to <a href=\"#s1\"></a>one</p>";
}

void TestEditorEntry::linkTargetsAndAnchorsLeadWhereTheyLed() {
    readersReadThePageAndItsLinksLeadWhereTheyLed();
}

// On every road in, the editing area and the saved body read as the page did, line by line, and every link to a
// place in the page still finds it, with no id borne twice that the page bore once; the body made of it comes back
// from three trips through the code view unchanged, and opening gives the same body.
void TestEditorEntry::readersReadThePageAndItsLinksLeadWhereTheyLed() {
    readAlong(mRoads, true);
}

void TestEditorEntry::aWholeBodyCopiedAndPastedBackReadsAsItWas_data() {
    readersReadThePageAndItsLinksLeadWhereTheyLed_data();
    addLinkTargetRows();
    // Shapes at the body's edges, the marker that ends a delivery inside them: what holds the whole body, and what
    // ends it.
    QTest::newRow("a table of code blocks, as a highlighter numbers lines")
        << "<table class=\"highlighttable\"><tbody><tr><td><pre>1\n2</pre></td><td><pre>a = 1\nb = 2</pre></td></tr>"
           "</tbody></table>";
    QTest::newRow("a table of code blocks holding the whole body")
        << "<table><tbody><tr><td><pre>1\n2</pre></td><td><pre>a\nb</pre><p>end of delivery</p></td></tr></tbody>"
           "</table>";
    QTest::newRow("a rule at the body's end") << "<p>a</p><p>end of delivery</p><hr>";
    QTest::newRow("a list holding the whole body") << "<ul><li>a</li><li>end of delivery</li></ul>";
    QTest::newRow("a quotation holding the whole body") << "<blockquote><p>a</p><p>end of delivery</p></blockquote>";
    QTest::newRow("a highlighted code block holding the whole body")
        << "<div class=\"highlight\"><pre>x = 1\n  end of delivery</pre></div>";
    QTest::newRow("a division with a class holding a list")
        << "<div class=\"x\"><ul><li>a</li><li>end of delivery</li></ul></div>";
}

// The body opened, then by the keys selected whole, copied, deleted and pasted back, reads as the page did, as
// readersReadThePageAndItsLinksLeadWhereTheyLed reads it.
void TestEditorEntry::aWholeBodyCopiedAndPastedBackReadsAsItWas() {
    readAlong({Road::WholeCopy}, false);
}

void TestEditorEntry::readAlong(const QList<Road>& roads, bool trips) {
    QFETCH(QString, html);
    const QString lines = evaluated(ReadLines, delivered(html));
    const QString targets = evaluated(FoundTargets, html);
    const QString repeated = evaluated(RepeatedIds, html);
    const QString marks = evaluated(SeenMarks, html);
    const QString numbers = evaluated(ItemNumbers, html);
    const int depth = evaluated(Depth, html).toInt();
    QVERIFY(lines.contains(QLatin1Char('\n')));
    // The library's check of what enters fails on some shapes and then leaves the rest unchecked; the page says so.
    QSignalSpy messages(mEditor.get(), &ZiziruduDesktopControl::DebugMessage);
    for (const Road road : roads) {
        init();
        ZiziruduEditor* editor = deliver(road, html);
        QVERIFY2(editor, qPrintable(QString::number(int(road))));
        const QString where = QString::number(int(road)) + QStringLiteral(": ") + editor->HTML();
        QVERIFY2(shownInArea(*editor, ReadLines) == lines,
                 qPrintable(where + QStringLiteral("\nreads\n") + shownInArea(*editor, ReadLines) +
                            QStringLiteral("\nnot\n") + lines));
        QVERIFY2(evaluated(ReadLines, editor->HTML()) == lines, qPrintable(where));
        // A copy of the whole body pasted over it gives the body it was made of: the blocks that hold or end it,
        // their classes and ids included.
        if (road == Road::WholeCopy) {
            WebTest::waitUntil([&] { return editor->HTML() == mCopiedBody; });
            QCOMPARE(editor->HTML(), mCopiedBody);
        }
        QVERIFY2(shownSaved(*editor, SeenMarks) == marks,
                 qPrintable(where + QStringLiteral("\nshows\n") + shownSaved(*editor, SeenMarks) +
                            QStringLiteral("\nnot\n") + marks));
        QVERIFY2(evaluated(ItemNumbers, editor->HTML()) == numbers,
                 qPrintable(where + QStringLiteral("\nnumbers ") + evaluated(ItemNumbers, editor->HTML())));
        QVERIFY2(evaluated(FoundTargets, editor->HTML()) == targets, qPrintable(where));
        QVERIFY2(evaluated(RepeatedIds, editor->HTML()) == repeated, qPrintable(where));
        // Nor is a mark of the conversion's left behind.
        QVERIFY2(html.contains(QLatin1String("<!--")) || !editor->HTML().contains(QLatin1String("<!--")),
                 qPrintable(where));
        // The targets that go keep their ids beside what is there, not each in an element around the last: the body
        // is no deeper than the page, but for the line or cell block the library adds.
        QVERIFY2(evaluated(Depth, editor->HTML()).toInt() <= depth + 2, qPrintable(where));
    }
    for (const QList<QVariant>& message : messages) {
        QVERIFY2(!message.at(1).toString().contains(QLatin1String("consistency check")),
                 qPrintable(message.at(1).toString()));
    }
    if (!trips) {
        return;
    }
    init();
    const QString marker = QStringLiteral("<p>end of delivery</p>");
    mEditor->setHTML(html + marker);
    const QString set = settledBody(marker);
    for (int trip = 1; trip <= 3; ++trip) {
        QCOMPARE(codeViewTrip(), set);
    }
}

void TestEditorEntry::hostPasteMakesTheBodyCtrlVMakes_data() {
    // The clipboard's HTML (none: text only) and its text; a part the body must hold after both pastes, if given.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("holds");
    QTest::addColumn<QString>("body"); // the body pasted into, at its end; none: an empty line
    QTest::addColumn<bool>("over");    // the paste replaces the whole body, selected
    QTest::newRow("a definition list") << "<dl><dt>Term</dt><dd>Meaning</dd></dl>"
                                       << "Term Meaning" << QString() << QString() << false;
    QTest::newRow("a section with an id holding paragraphs") << "<section id=\"s\"><p>one</p><p>two</p></section>"
                                                             << "one two" << QString() << QString() << false;
    QTest::newRow("an anchor by name and a link to it")
        << "<p><a href=\"#x\">Go</a></p><p>Before</p><a name=\"x\"></a><p>After</p>"
        << "Go Before After" << QString() << QString() << false;
    QTest::newRow("a picture amid words in a list item's paragraph")
        << "<ul><li><p>before <img src=\"" + smallPicture() + "\" alt=\"blue\"> after</p></li><li>next</li></ul>"
        << "before after next" << QString() << QString() << false;
    QTest::newRow("a table with a caption")
        << "<table><caption>Sizes</caption><tbody><tr><td>a</td><td>1</td></tr></tbody></table>"
        << "Sizes a 1" << QString() << QString() << false;
    QTest::newRow("list items loose in a division") << "<div><li>one</li><li>two</li></div>"
                                                    << "one two" << QString() << QString() << false;
    QTest::newRow("line ends in a paragraph, between paragraphs and in a preformatted block")
        << "<p>line one\nline two\r\nline three</p>\n<pre>a\nb</pre><p>next</p>"
        << "line one line two line three a b next"
        << "<p>line one line two line three</p><pre>a<br>b</pre><p>next</p>" << QString() << false;
    QTest::newRow("text with a line end and markup characters")
        << QString() << "a < b\nit's <i>c</i>\nd" << QString() << QString() << false;
    QTest::newRow("text with the line ends of another system")
        << QString() << "one\r\ntwo\r\n\r\nthree\rfour"
        << "one<br>two<br><br>three<br>four" << QString() << false;
    QTest::newRow("a code block followed by a paragraph and a list")
        << "<p>a</p><pre>x\ny</pre><p>b</p><ul><li>c</li></ul><p>d</p>"
        << "a x y b c d"
        << "<pre>x<br>y</pre><p>b</p><ul><li>c</li></ul><p>d</p>" << QString() << false;
    // Pasting a part of the page again: the copy takes no id the body holds, unless the paste replaces its holder.
    const QString heading = QStringLiteral("<h2 id=\"intro\">Intro</h2><p>Text <span id=\"note\">here</span></p>");
    QTest::newRow("a part of the page pasted again")
        << heading << "Intro Text here"
        << "<h2 id=\"intro\">Intro</h2><p>Text <span id=\"note\">here</span></p><h2>Intro</h2><p>Text here</p>"
        << heading << false;
    QTest::newRow("a part of the page pasted over itself")
        << heading << "Intro Text here" << heading + "<p>end of delivery</p>" << heading << true;
    QTest::newRow("a drawing alone before a preformatted block and a table")
        << "<p><svg width=\"8\" height=\"8\"><circle cx=\"4\" cy=\"4\" r=\"3\"></circle></svg></p><pre>x</pre>"
           "<table><tbody><tr><td>a</td></tr></tbody></table>"
        << "x a"
        << "<circle cx=\"4\" cy=\"4\" r=\"3\"></circle></svg>" << QString() << false;
}

// The same clipboard gives the same body by the host's paste (the selection's Paste) as by Ctrl+V in the page: both
// roads convert it as the page does, so what the first save writes is what opening it again gives.
void TestEditorEntry::hostPasteMakesTheBodyCtrlVMakes() {
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QFETCH(QString, holds);
    QFETCH(QString, body);
    QFETCH(bool, over);
    const QString marker = QStringLiteral("end of delivery");
    // Over the whole body's text, or at the end of its last text, as a user's select all or click after its last
    // word puts the selection.
    const QString placeSelection =
        body.isEmpty()
            ? PlaceCaret
            : QStringLiteral("(function() {var area = editor.getContext().element.wysiwyg; area.focus(); "
                             "var walk = document.createTreeWalker(area, NodeFilter.SHOW_TEXT), first = "
                             "null, last = null; while (walk.nextNode()) { first = first || "
                             "walk.currentNode; last = walk.currentNode; } var range = "
                             "document.createRange(); range.setStart(%1 ? first : last, %1 ? 0 : "
                             "last.length); range.setEnd(last, last.length); var selection = "
                             "window.getSelection(); selection.removeAllRanges(); selection.addRange(range); "
                             "editor.core._editorRange();})();")
                  .arg(over ? QStringLiteral("true") : QStringLiteral("false"));
    const auto pasted = [&](bool byKey) {
        init();
        mEditor->setHTML(body.isEmpty() ? QStringLiteral("<p><br></p>") : body);
        auto* data = new QMimeData;
        if (!html.isNull()) {
            data->setHtml(html + QStringLiteral("<p>") + marker + QStringLiteral("</p>"));
        }
        data->setText(plain + QStringLiteral("\n") + marker);
        QGuiApplication::clipboard()->setMimeData(data);
        if (byKey) {
            mEditor->activateWindow();
            mEditor->setFocus();
            mEditor->ExecuteJavaScript(placeSelection);
            if (!WebTest::waitUntil(
                    [&] { return ask(*mEditor, QStringLiteral("String(document.hasFocus())")) == "true"; })) {
                return QStringLiteral("(no focus)");
            }
            QTest::keyClick(mEditor->focusProxy(), Qt::Key_V, Qt::ControlModifier);
        } else {
            mEditor->ExecuteJavaScript(placeSelection);
            mEditor->Selection()->Paste();
        }
        return settledBody(marker);
    };
    const QString byKey = pasted(true);
    const QString byHost = pasted(false);
    QVERIFY2(byKey.contains(marker), qPrintable(byKey));
    QCOMPARE(byHost, byKey);

    QVERIFY2(byKey.contains(holds), qPrintable(byKey));
}

void TestEditorEntry::everyRoadMakesTheBodyOpeningMakes_data() {
    QTest::addColumn<QString>("html");
    QTest::newRow("headings and paragraphs with a style of their own")
        << "<h2 style=\"color: rgb(200, 0, 0);\">Title</h2><p style=\"text-align: center;\">Centred</p>"
           "<h3 class=\"part\" style=\"margin-left: 2em;\">Part</h3>";
    QTest::newRow("a picture sized by its style")
        << "<p>Look <img src=\"" + smallPicture() + "\" style=\"width: 20px; height: 10px;\" alt=\"p\"> here</p>";
    // The library's class of cells selected for the moment, saved by a page made before: they would stay outlined.
    QTest::newRow("cells selected by the editor")
        << "<table><tbody><tr><td class=\"se-table-selected-cell\"><div>a</div></td><td class=\"own "
           "se-table-selected-cell\"><div>b</div></td></tr></tbody></table>";
    // Made again without the attributes the library does not keep, of which it has more than a few.
    QString attributes;
    for (int i = 0; i < 40; ++i) {
        attributes += QStringLiteral(" data-a%1=\"v\"").arg(i);
    }
    QTest::newRow("an element with many attributes")
        << "<h3 id=\"many\"" + attributes +
               " class=\"own\" style=\"color: rgb(200, 0, 0);\">Many <b>attributes</b>"
               "</h3><ol start=\"3\"><li value=\"7\">seven</li></ol>";
    // A drawing beside a block the library places on its own.
    const QString drawing = QStringLiteral("<svg width=\"20\" height=\"10\" viewBox=\"0 0 20 10\"><rect width=\"20\" "
                                           "height=\"10\" fill=\"blue\"></rect></svg>");
    QTest::newRow("a drawing alone in a paragraph before a preformatted block")
        << "<p>" + drawing + "</p><pre>code\nline</pre>";
    QTest::newRow("a drawing alone in a paragraph after a table")
        << "<table><tbody><tr><td>a</td></tr></tbody></table><p>" + drawing + "</p>";
    QTest::newRow("a drawing on its own between a table and a preformatted block")
        << "<table><tbody><tr><td>a</td></tr></tbody></table>" + drawing + "<pre>code</pre>";
}

// The same HTML gives the same body by every road in, Ctrl+V included, as opening it gives: one conversion. What the
// editor marks for the moment's selection does not come in by any.
void TestEditorEntry::everyRoadMakesTheBodyOpeningMakes() {
    QFETCH(QString, html);
    QString opened;
    for (const Road road : mRoads + QList<Road>{Road::CtrlV, Road::Drop}) {
        init();
        ZiziruduEditor* editor = deliver(road, html);
        QVERIFY2(editor, qPrintable(QString::number(int(road))));
        const QString body = deliveredBody(road, *editor);
        if (road == Road::Opening) {
            opened = body;
        }
        const QString where = QString::number(int(road)) + QStringLiteral(": ") + body;
        QVERIFY2(body == opened, qPrintable(where + QStringLiteral("\nopened: ") + opened));
        QVERIFY2(!ask(*editor, QStringLiteral("editor.getContext().element.wysiwyg.innerHTML"))
                      .contains(QLatin1String("se-table-selected-cell")),
                 qPrintable(where));
    }
    QVERIFY2(!opened.contains(QLatin1String("se-table-selected-cell")), qPrintable(opened));
    QCOMPARE(opened.count(QLatin1String("<svg")), html.count(QLatin1String("<svg")));
    for (const QString& kept : {QStringLiteral("style=\"color: rgb(200, 0, 0);\""), QStringLiteral("class=\"own\""),
                                QStringLiteral("id=\"many\""), QStringLiteral("attributes</strong>"),
                                QStringLiteral("start=\"3\""), QStringLiteral("value=\"7\"")}) {
        QVERIFY2(!html.contains(kept) || opened.contains(kept), qPrintable(opened));
    }
}

void TestEditorEntry::linksKeepTheAddressAndIdThePageRead_data() {
    QTest::addColumn<QString>("html");
    QTest::newRow("named references only the newer table has")
        << "<p><a href=\"x?a=1&check;\" id=\"p&lbrace;q\">t</a></p>";
    QTest::newRow("names of two characters and beyond the basic plane, legacy names before = and letters")
        << "<p><a href=\"https://example.org/?a=1&copy=2&not=3&notin;&notit;\" id=\"n&NotEqualTilde;&Afr;\">t</a>"
           " <a href=\"#n&NotEqualTilde;&Afr;\">back</a></p>";
}

// By every road in, Ctrl+V included, a link's address and id hold the characters the page read in the references
// they were written with.
void TestEditorEntry::linksKeepTheAddressAndIdThePageRead() {
    QFETCH(QString, html);
    const QString expected = ask(*mEditor, LinkValues + QStringLiteral("(") + quoted(html) + QStringLiteral(")"));
    QVERIFY(expected.contains(QLatin1String("\"x")) || expected.contains(QLatin1String("\"https")));
    for (const Road road : mRoads + QList<Road>{Road::CtrlV}) {
        init();
        ZiziruduEditor* editor = deliver(road, html);
        QVERIFY2(editor, qPrintable(QString::number(int(road))));
        QVERIFY2(shownSaved(*editor, LinkValues) == expected,
                 qPrintable(QString::number(int(road)) + QStringLiteral(": ") + editor->HTML() +
                            QStringLiteral("\nnot ") + expected));
    }
}

void TestEditorEntry::listsKeepTheNumbersAReaderReads_data() {
    QTest::addColumn<QString>("html");
    QTest::newRow("a list that starts at 2, one that counts down, an item with a number of its own")
        << "<ol start=\"2\"><li>two</li><li>three</li></ol><ol reversed><li>c</li><li>b</li><li>a</li></ol>"
           "<ol><li value=\"5\">five</li><li>six</li></ol>";
    QTest::newRow("a division between items") << "<ol><li>one</li><div>note</div><li>two</li><li>three</li></ol>";
    QTest::newRow("divisions before the first item, in a row and with blocks of their own")
        << "<ol start=\"3\"><div>lead</div><li>three</li>\n<div class=\"x\">first</div>\n<div id=\"d\"><p>second</p>"
           "<p>third</p></div><li>four</li></ol><p><a href=\"#d\">to the division</a></p>";
    QTest::newRow("a paragraph, a heading and a section between items, in bulleted and numbered lists")
        << "<ul><li>u</li><p>para</p><li>v</li></ul><ol reversed><li>z</li><h4>head</h4><li>y</li><section>sect"
           "</section><li>x</li></ol>";
    // Change notes as a project's history page writes them: each item a paragraph, notes between them.
    QTest::newRow("items of paragraphs with notes between them")
        << "<ol><li><p>Fix the <b>first</b> fault.</p></li><div class=\"note\"><p>Since 2.1.</p></div><li><p>Fix the "
           "second.</p></li></ol>";
    QTest::newRow("preformatted blocks parting numbered lists that start late and count down")
        << "<ol start=\"4\"><li>four</li><pre>x\n y</pre><li>five</li><li value=\"9\">nine</li><pre>z</pre><li>ten"
           "</li></ol><ol reversed><li>c</li><pre>p</pre><li>b</li><li>a</li></ol>";
    // The count starts from the list's own items, not those of the list inside one of them.
    QTest::newRow("a preformatted block parting a count-down list whose first item holds a list")
        << "<ol reversed><li>c<ol><li>c1</li><li>c2</li></ol></li><pre>p</pre><li>b</li><li>a</li></ol>";
}

// By every road in, Ctrl+V included, each item of a numbered list keeps the number a reader read before it: a list's
// start, a reversed list's count, an item's own value, and whatever stood between the items, which makes no item of
// its own; a reader reads the same lines. The body comes back from three trips through the code view as it went, and
// opening it again gives the same body.
void TestEditorEntry::listsKeepTheNumbersAReaderReads() {
    QFETCH(QString, html);
    const QString marker = QStringLiteral("<p>end of delivery</p>");
    const QString numbers = evaluated(ItemNumbers, html);
    const QString lines = evaluated(ReadLines, html + marker);
    QVERIFY(numbers.contains(QLatin1Char('|')));
    for (const Road road : mRoads + QList<Road>{Road::CtrlV}) {
        init();
        ZiziruduEditor* editor = deliver(road, html);
        QVERIFY2(editor, qPrintable(QString::number(int(road))));
        const QString where = QString::number(int(road)) + QStringLiteral(": ") + editor->HTML();
        QVERIFY2(evaluated(ItemNumbers, editor->HTML()) == numbers,
                 qPrintable(where + QStringLiteral("\nnumbers ") + evaluated(ItemNumbers, editor->HTML()) +
                            QStringLiteral("\nnot ") + numbers));
        QVERIFY2(shownInArea(*editor, ReadLines).endsWith(lines),
                 qPrintable(where + QStringLiteral("\nreads\n") + shownInArea(*editor, ReadLines)));
    }
    comesBackAsItWent(html + marker, marker);
}

// A link around blocks goes around the words of each of its lines as it comes in; a picture that stands between its
// blocks keeps the link too, by every road that keeps the link (the library's check of pasted content takes such a
// link's tags).
void TestEditorEntry::aPictureBesideBlocksInALinkKeepsTheLink() {
    const QString html = QStringLiteral("<a href=\"https://example.com/card\"><h3>Card</h3><img src=\"%1\" alt=\"p\">"
                                        "<p>Its text</p></a>")
                             .arg(smallPicture());
    const QString linked =
        QStringLiteral("(function(html) {var d = new DOMParser().parseFromString(html, 'text/html');"
                       "return Array.prototype.map.call(d.querySelectorAll('img'), function(e) {"
                       "  var link = e.closest('a'); return e.localName + ' ' + (link ? link.getAttribute('href') : "
                       "'none');}).join('|');})");
    const QString expected = QStringLiteral("img https://example.com/card");
    QCOMPARE(evaluated(linked, html), expected);
    for (const Road road : {Road::Opening, Road::Set, Road::Append, Road::CodeView}) {
        init();
        ZiziruduEditor* editor = deliver(road, html);
        QVERIFY2(editor, qPrintable(QString::number(int(road))));
        QVERIFY2(shownSaved(*editor, linked) == expected,
                 qPrintable(QString::number(int(road)) + QStringLiteral(": ") + editor->HTML()));
    }
}

void TestEditorEntry::inlineElementsAroundBlocksGoAroundEachLine_data() {
    QTest::addColumn<QString>("html");
    QTest::newRow("bold and italic type around paragraphs") << "<b><i><p>one</p><p>two</p></i></b>";
    QTest::newRow("a coloured span and bold type around paragraphs and words between them")
        << "<span style=\"color: red\"><b><p>one</p>loose<p>two</p></b></span>";
    QTest::newRow("three deep around a heading, a list and words")
        << "<span style=\"color: green\"><i><b><h3>Title</h3><ul><li>item</li></ul>after</b></i></span>";
    QTest::newRow("a link and italic type around a heading and a paragraph")
        << "<a href=\"https://example.com/card\"><i><h3>Card</h3><p>Its text</p></i></a>";
    QTest::newRow("italic type in a link around divisions, words before them")
        << "<i>lead <a href=\"https://example.com/d\"><div>first</div><div>second</div></a></i>";
}

// An inline element around blocks goes around the words of each of their lines, the inner ones inside the outer
// ones' copies, by every road in: in the saved body every word looks as the page showed it, in its link, no line
// that holds nothing is added, and words that stood between the blocks are a line of their own.
void TestEditorEntry::inlineElementsAroundBlocksGoAroundEachLine() {
    QFETCH(QString, html);
    const QString marker = QStringLiteral("<p>end of delivery</p>");
    const QString shown = evaluated(WordLooks, html + marker);
    const QString looks = shown.section(QStringLiteral("\nin no line:"), 0, 0);
    QVERIFY2(looks.endsWith(QLatin1String("empty lines: 0")), qPrintable(shown));
    for (const Road road : mRoads) {
        init();
        ZiziruduEditor* editor = deliver(road, html);
        QVERIFY2(editor, qPrintable(QString::number(int(road))));
        const QString body = deliveredBody(road, *editor);
        const QString where = QString::number(int(road)) + QStringLiteral(": ") + body + QStringLiteral("\n");
        const QString saved = evaluated(WordLooks, body);
        QVERIFY2(saved == looks + QStringLiteral("\nin no line: "),
                 qPrintable(where + saved + QStringLiteral("\nnot\n") + looks));
    }
}

void TestEditorEntry::inlineElementsLeftOpenBeforeBlocksKeepTheBodyInProportion_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("steady");
    QTest::newRow("italic type") << "<i>t<div>" << 100 << true;
    QTest::newRow("bold type") << "<b>u<div>" << 100 << true;
    QTest::newRow("a bare span") << "<span>v<div>" << 100 << true;
    QTest::newRow("a coloured span") << "<span style=\"color: red\">w<div>" << 100 << true;
    QTest::newRow("a link") << "<a href=\"https://example.com/x\">x<div>" << 100 << true;
    QTest::newRow("spans of another colour each") << "<span style=\"color: rgb(0, 0, %1)\">e<div>" << 100 << true;
    QTest::newRow("italic and underlined type in turn") << "<i>y<div><u>z<div>" << 50 << true;
    QTest::newRow("underlined type, and colour between") << "<u>a<div><span style=\"color: red\">b<div>" << 50 << false;
    QTest::newRow("bold type of another colour each") << "<b style=\"color: rgb(%1, 0, 0)\">i<div>" << 100 << true;
    QTest::newRow("italic type, and spans of upright type inside")
        << "<i>j<div><span style=\"font-style: normal\">k<div>" << 50 << true;
    QTest::newRow("spans of another colour each, underlined type between")
        << "<span style=\"color: rgb(0, 0, %1)\">g<div><u>h<div>" << 30 << false;
    QTest::newRow("a span whose size compounds") << "<span style=\"font-size: 90%\">c<div>" << 20 << false;
    QTest::newRow("a span of a class") << "<span class=\"note\">d<div>" << 20 << false;
}

// Inline elements left open before blocks, as careless pages leave them, put their look around each line's words;
// an element whose look is in force there already from an equal one, or hidden by one inside that sets its colour or
// font again, adds no copy, so the body grows in proportion to the page ("%1" in a part is its number). Every letter
// looks as the page showed it, also where an element's look compounds and it is copied.
void TestEditorEntry::inlineElementsLeftOpenBeforeBlocksKeepTheBodyInProportion() {
    QFETCH(QString, part);
    QFETCH(int, count);
    QFETCH(bool, steady);
    qsizetype sizes[2] = {};
    for (int twice = 0; twice < 2; ++twice) {
        QString html;
        for (int i = 0; i < count << twice; ++i) {
            html += part.contains(QLatin1String("%1")) ? part.arg(i % 250) : part;
        }
        init();
        ZiziruduEditor* editor = deliver(Road::Set, html);
        QVERIFY(editor);
        const QString body = editor->HTML();
        sizes[twice] = body.size();
        const QStringList shown = evaluated(LetterLooks, delivered(html)).split(QLatin1Char('\n'));
        QCOMPARE(shown.size(), (count << twice) * part.count(QLatin1String("<div>")) + 13);
        QCOMPARE(evaluated(LetterLooks, body).split(QLatin1Char('\n')), shown);
    }
    if (steady) {
        QVERIFY2(sizes[1] < sizes[0] * 5 / 2,
                 qPrintable(QString::number(sizes[0]) + QStringLiteral(" then ") + QString::number(sizes[1])));
    }
}

LUMIVRA_TEST_MAIN(TestEditorEntry)
#include "tst_ziziruduEditor_entry.moc"
