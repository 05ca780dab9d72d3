// The editing matrix: every body shape, each as the first, the last and the only block of the body, crossed with every
// place and selection a user makes on it and every editing gesture, through the real window with real key and mouse
// events (GestureDriver). A combination is checked by what must hold, not by a written-out result:
//   1. every word outside the selection is still there, in its order and in its block (a cell keeps its place in
//      its table, an item its list, a link its words);
//   2. what was typed or pasted is there exactly once, where the caret showed; after Return it starts a line of its
//      own below; at a caret it leaves no empty line behind; over the whole body it leaves what Delete leaves and
//      then the same gesture;
//   3. Undo gives back the body exactly, and Redo the edit;
//   4. nothing of the editor's own is saved (zero-width characters, its classes and attributes, empty elements, empty
//      links);
//   5. a body opened and saved with no edit keeps its words in their blocks and nothing of the editor's own, is saved
//      the same when opened again, and a close then asks nothing (once per shape and position).
// Each failing combination fails as one line that names it and what broke (one that fails once and holds when tried
// again in a new window is printed as intermittent; faults not mended yet are listed in matrix-known-faults.txt and
// printed as known). CI runs the combinations that fit its
// time; LUMIVRA_MATRIX=whole runs them all (tools/test-matrix.sh), LUMIVRA_MATRIX=rest those CI does not, and
// LUMIVRA_MATRIX_NAMES=TEXT only those whose names hold the text.
#include "App.h"
#include "GestureDriver.h"
#include "PreviewPage.h"
#include "WindowFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Where the shape stands in the body: before the neighbour line, after it, or alone.
enum Position { First = 1, Last = 2, Only = 4 };

// A body shape. A shape with a line of words names its first word, a word in its middle and its last word, each found
// once in the body (places are made at "before WORD in body" and "after WORD in body"); each of its edges is a place
// made across an element's edge, and with dragged cells, the drag. The shapes faults were found on are crossed in CI
// with every place, at the positions everyPlaceInCi gives (where those faults sat).
struct Shape {
    const char* name;
    const char* html;
    const char* first = nullptr;
    const char* middle = nullptr;
    const char* last = nullptr;
    QList<QPair<const char*, const char*>> edges = {};
    int positions = First | Last | Only;
    int everyPlaceInCi = 0;
};

// The neighbour line, with words of its own that no shape holds.
const QString Neighbour = QStringLiteral("<p>Neighbour line</p>");

// clang-format off
const QList<Shape> Shapes = {
    {"paragraph", "<p>Alpha beta gamma</p>", "Alpha", "beta", "gamma", {}, First | Last | Only, Only},
    {"heading", "<h2>Heading words here</h2>", "Heading", "words", "here"},
    {"list, one item", "<ul><li>Item words here</li></ul>", "Item", "words", "here"},
    {"list, two items", "<ul><li>One first</li><li>Two second third</li></ul>", "Two", "second", "third",
     {{"Shift+Right across an item's edge", "click after first in body; key Shift+Right"},
      {"Shift+Left across an item's edge", "click before Two in body; key Shift+Left"}}, First | Last | Only, First},
    {"numbered list, one item", "<ol><li>Item words here</li></ol>", "Item", "words", "here"},
    {"numbered list, two items", "<ol><li>One first</li><li>Two second third</li></ol>", "Two", "second", "third",
     {{"Shift+Right across an item's edge", "click after first in body; key Shift+Right"},
      {"Shift+Left across an item's edge", "click before Two in body; key Shift+Left"}}},
    {"quotation", "<blockquote><p>Upper quoted</p><p>Lower words here</p></blockquote>", "Lower", "words", "here", {},
     First | Last | Only, First},
    {"quotation, one paragraph", "<blockquote><p>Quoted words here</p></blockquote>", "Quoted", "words", "here", {},
     First | Last | Only, Only},
    {"code block", "<pre>Code words here</pre>", "Code", "words", "here"},
    {"code block with code", "<pre><code>Code words here\n</code></pre>", "Code", "words", "here", {}, First | Last | Only, Only},
    {"code block ending in a span", "<pre>Code words <span class=\"n\">here\n</span></pre>", "Code", "words", "here", {},
     First | Last | Only, Only},
    {"table, one cell", "<table><tbody><tr><td>Cell words here</td></tr></tbody></table>", "Cell", "words", "here"},
    {"table 2x2", "<table><tbody><tr><td>A1 aa</td><td>B1 bb</td></tr><tr><td>A2 cc</td><td>B2 dd</td></tr></tbody></table>",
     "A1", "A1", "aa",
     {{"Shift+Right across a cell's edge", "click after aa in body; key Shift+Right"},
      {"Shift+Left across a cell's edge", "click before B1 in body; key Shift+Left"},
      {"Shift+Down across a cell's edge", "click after aa in body; key Shift+Down"},
      {"dragged cells", "drag after aa in body to after dd in body"}}, First | Last | Only, First},
    {"rule", "<hr>"},
    {"picture", "<p><img src=\"x.png\" width=\"20\" height=\"20\" alt=\"pic\"></p>"},
    {"link, the whole line", "<p><a href=\"https://example.com/x\">Linked words here</a></p>", "Linked", "words", "here",
     {{"Shift+Right across a link's edge", "click after here in body; key Shift+Right"}}},
    {"link, starting its line", "<p><a href=\"https://example.com/x\">Linkword</a> rest words</p>", "Linkword", "Linkword",
     "words",
     {{"Shift+Right across a link's edge", "click after Linkword in body; key Shift+Right"},
      {"Shift+Left across a link's edge", "click before rest in body; key Left; key Shift+Left"}}, First | Last | Only, Only},
    {"disclosure", "<details open><summary>Summary title</summary><p>Disclosed words here</p></details>", "Disclosed",
     "words", "here"},
    {"nested disclosure", "<details><summary>Outer title</summary><details open><summary>Inner title</summary>"
     "<div>Nested words</div></details></details>", "Outer", "Outer", "title", {}, First | Last | Only, Last},
    {"division", "<div><p>Wrapped words here</p><p>Second wrapped</p></div>", "Wrapped", "words", "here"},
    {"rule then list", "<hr><ul><li>Item words here</li></ul>", "Item", "words", "here", {}, First | Last | Only, Only},
    {"rule then quotation", "<hr><blockquote><p>Quoted words here</p></blockquote>", "Quoted", "words", "here"},
    {"rule then table", "<hr><table><tbody><tr><td>Cell words here</td></tr></tbody></table>", "Cell", "words", "here"},
};
// clang-format on

// A place or selection, made with real events. {first}, {middle} and {last} are the shape's words; a place on the
// shape's line needs one, a place on the neighbour line a neighbour, an edge comes from the shape.
enum class Needs { Nothing, Line, Neighbour, Edge };
struct Place {
    const char* name;
    const char* steps;
    Needs needs;
};
const QList<Place> Places = {
    {"caret at the line's end", "click after {last} in body", Needs::Line},
    {"caret at the line's start", "click after {last} in body; key Home", Needs::Line},
    {"caret in the line's middle", "click after {middle} in body", Needs::Line},
    {"caret as the Open left it", "", Needs::Nothing},
    {"a word by double-click", "double-click before {middle} in body", Needs::Line},
    {"the line by Shift+Home", "click after {last} in body; key Shift+Home", Needs::Line},
    {"the line by Shift+End", "click after {last} in body; key Home; key Shift+End", Needs::Line},
    {"a drag over the line", "drag before {first} in body to after {last} in body", Needs::Line},
    {"the neighbour line by Shift+Home", "click after line in body; key Shift+Home", Needs::Neighbour},
    {"the neighbour line by Shift+End", "click after line in body; key Home; key Shift+End", Needs::Neighbour},
    {"an edge", "", Needs::Edge},
    {"the whole body by Ctrl+A", "key Ctrl+A", Needs::Nothing},
};

// A gesture, each followed by Undo and Redo. What it inserts is found by its word; a line of its own below the caret
// after Return. The link dialog takes a text at a caret and links the selection otherwise. A copy that copies nothing
// leaves a word of its own on the clipboard, so that its paste is seen whatever the combination before left there.
enum class Inserts { Nothing, Text, Line, Back };
struct Gesture {
    const char* name;
    const char* steps;
    const char* word;
    Inserts inserts;
    const char* overSelection = nullptr;
};
const QList<Gesture> Gestures = {
    {"typing", "type Typed", "Typed", Inserts::Text},
    {"Delete", "key Delete", "", Inserts::Nothing},
    {"Backspace", "key Backspace", "", Inserts::Nothing},
    {"Return and typing", "key Enter; type Typed", "Typed", Inserts::Line},
    {"Return twice and typing", "key Enter; key Enter; type Typed", "Typed", Inserts::Line},
    {"Ctrl+V of plain text", "clip text Pasted; key Ctrl+V", "Pasted", Inserts::Text},
    {"Ctrl+V of a paragraph", "clip <p>Pasted</p>; key Ctrl+V", "Pasted", Inserts::Text},
    {"Ctrl+V of a list", "clip <ul><li>Pasted</li></ul>; key Ctrl+V", "Pasted", Inserts::Text},
    // Words and an inline element between them go in at the caret, in their order, on the caret's line.
    {"Ctrl+V of mixed HTML", "clip Mixed <b>Pasted</b> tail; key Ctrl+V", "Pasted", Inserts::Text},
    {"Ctrl+X", "key Ctrl+X", "", Inserts::Nothing},
    {"Ctrl+B then Ctrl+I", "key Ctrl+B; key Ctrl+I", "", Inserts::Nothing},
    {"the link dialog", "click button link; type https://example.com/l; key Tab; key Tab; type LinkText; key Enter",
     "LinkText", Inserts::Text, "click button link; type https://example.com/l; key Enter"},
    {"Ctrl+C, Delete and Ctrl+V", "clip text Stale; key Ctrl+C; key Delete; key Ctrl+V", "", Inserts::Back},
};

// Combinations that cannot be made sound, each with its reason: a combination whose name holds the text is skipped
// with the reason printed.
const QList<QPair<const char*, const char*>> Unsound = {
    {"link, the whole line last / Shift+Right across a link's edge / Ctrl+C, Delete and Ctrl+V",
     "at the body's end Shift+Right selects nothing, and a copy of a caret copies nothing"},
    {"link, the whole line only / Shift+Right across a link's edge / Ctrl+C, Delete and Ctrl+V",
     "at the body's end Shift+Right selects nothing, and a copy of a caret copies nothing"},
};

// Faults the matrix found that are not mended yet (matrix-known-faults.txt beside this file: a combination's name,
// a tab, and what fails in it). Such a combination still runs: its failure is printed as known and does not fail the
// run, and one that holds now is printed so that it is taken off the list.
QHash<QString, QString> knownFaults() {
    QHash<QString, QString> known;
    QFile list(QStringLiteral(LUMIVRA_MATRIX_KNOWN_FAULTS));
    if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString& line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'))) {
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) {
                known.insert(line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1));
            }
        }
    }
    return known;
}

// The words under a root, in order, for the page and for a parsed page alike: a word runs on across inline elements
// (a link, bold type) and ends at a blank, a line break, a picture or another block; the inserted word, where given,
// is a word of its own wherever it stands. Each word: its text, where it starts and where it ends, and its parts (where
// in its text each text node it runs across starts, and the node).
const QString WordsUnder = QStringLiteral(R"(
function wordsUnder(root, inserted) {
  var inline = /^(a|span|b|strong|i|em|u|s|strike|del|ins|code|sub|sup|font|mark|small|big|kbd|samp|var|tt|q|abbr|label)$/;
  var words = [], word = null, block = null;
  var walker = root.ownerDocument.createTreeWalker(root, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
  while (walker.nextNode()) {
    var node = walker.currentNode;
    if (node.nodeType === 1) {
      if (!inline.test(node.localName)) word = null;
      continue;
    }
    var own = node.parentElement;
    while (own !== root && inline.test(own.localName)) own = own.parentElement;
    if (own !== block) word = null;
    block = own;
    for (var k = 0; k < node.data.length; ++k) {
      if (inserted && node.data.substr(k, inserted.length) === inserted) {
        words.push({text: inserted, node: node, start: k, endNode: node, end: k + inserted.length,
                    parts: [[0, node]]});
        k += inserted.length - 1;
        word = null;
      } else if (/[\u200b\ufeff]/.test(node.data[k])) {
      } else if (/\s/.test(node.data[k])) {
        word = null;
      } else if (word) {
        if (node !== word.endNode) word.parts.push([word.text.length, node]);
        word.text += node.data[k];
        word.endNode = node;
        word.end = k + 1;
      } else {
        word = {text: node.data[k], node: node, start: k, endNode: node, end: k + 1, parts: [[0, node]]};
        words.push(word);
      }
    }
  }
  return words;
}
)");

// The words of the editing area with, for each, where it stands against the selection (-1 before it, 0 in it, 1
// after it; a cell selected by a drag counts as in it), and the rectangle where the selection starts (the caret's;
// none over cells selected by a drag, where no caret shows).
const QString Bookkeeping = QStringLiteral("(function() {") + WordsUnder + QStringLiteral(R"(
  var area = editor.getContext().element.wysiwyg, selection = getSelection();
  var range = selection.rangeCount ? selection.getRangeAt(0) : null;
  if (range && !area.contains(range.commonAncestorContainer)) range = null;
  var cells = !!area.querySelector('.se-table-selected-cell');
  var words = wordsUnder(area, '').map(function(found) {
    var cell = found.node.parentElement.closest('td, th'), side = 0;
    if (!(cell && cell.classList.contains('se-table-selected-cell')) && range) {
      var word = document.createRange();
      word.setStart(found.node, found.start);
      word.setEnd(found.endNode, found.end);
      // END_TO_START sets the range's start against the word's end, START_TO_END its end against the word's start.
      side = range.compareBoundaryPoints(Range.END_TO_START, word) >= 0 ? -1
           : range.compareBoundaryPoints(Range.START_TO_END, word) <= 0 ? 1 : 0;
      if (range.collapsed && side === 0) side = 1;
    }
    return [found.text, side];
  });
  var caret = null;
  if (range) {
    var rects = range.getClientRects(), r = rects.length ? rects[0] : range.getBoundingClientRect();
    if (!r.height && range.startContainer.nodeType === 1) {
      // A caret between elements shows at the first place after it that takes text: a text or a line break outside
      // the library's components (a rule, a picture). A component before any such place (a picture) is where it
      // shows: the engine draws no caret there, and the first key makes its line before the component.
      var next = range.startContainer.childNodes[range.startOffset] || range.startContainer, leaf = null, stop = null;
      var leaves = document.createTreeWalker(area, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT);
      leaves.currentNode = next;
      for (var n = next; n && !leaf && !stop; n = leaves.nextNode()) {
        if (n.nodeType === 1 && n.matches('[contenteditable="false"], .se-component')) stop = n;
        else if (n.nodeType === 1 ? n.localName === 'br' : !!n.data.trim()) leaf = n;
        if (leaf && leaf.parentElement.closest('[contenteditable="false"], .se-component')) leaf = null;
      }
      if (leaf && leaf.nodeType === 3) {
        var first = document.createRange();
        first.setStart(leaf, 0);
        first.setEnd(leaf, 1);
        r = first.getBoundingClientRect();
      } else {
        var shownAt = leaf || stop || (next.nodeType === 1 ? next : next.parentElement);
        r = shownAt.getBoundingClientRect();
        // At a block that takes no text (a picture, a rule with nothing after it) the engine's caret is a line of
        // text high from the block's top, or the block's height: after a last rule it is drawn just below the rule.
        if (!leaf) {
          var bottom = Math.max(r.bottom, r.top + 1.2 * parseFloat(getComputedStyle(shownAt).fontSize));
          r = {top: r.top, bottom: bottom, height: bottom - r.top};
        }
      }
    }
    if (!r.height) {
      var at = range.startContainer.nodeType === 1 ? range.startContainer : range.startContainer.parentElement;
      r = at.getBoundingClientRect();
    }
    caret = [r.top, r.bottom];
  }
  return JSON.stringify({words: words, caret: cells ? null : caret, collapsed: !cells && !!range && range.collapsed});
})())");

// The rectangle of the first letter of a word in the editing area, top and bottom; empty when it is not there.
const QString LetterOf = QStringLiteral(R"(
(function(word) {
  var area = editor.getContext().element.wysiwyg, walker = document.createTreeWalker(area, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    var at = walker.currentNode.data.indexOf(word);
    if (at >= 0) {
      var letter = document.createRange();
      letter.setStart(walker.currentNode, at);
      letter.setEnd(walker.currentNode, at + 1);
      var r = letter.getBoundingClientRect();
      return JSON.stringify([r.top, r.bottom]);
    }
  }
  return '[]';
}))");

// Over a parsed page: its body's words, each with its block path (the chain of its block ancestors, a cell's row and
// column, an item's list, a link around it) and, where it runs across paths (out of a link), each part's start in its
// text and path; the inserted word split off the words it was typed against; whether
// that word starts a line of its own; what of the editor's own the body holds; and its empty lines.
const QString WordsOf = QStringLiteral("(function(document, inserted) {") + WordsUnder + QStringLiteral(R"(
  var inline = /^(span|b|strong|i|em|u|s|strike|del|ins|code|sub|sup|font|mark|small|big|kbd|samp|var|tt|q|abbr|label)$/;
  function path(node) {
    var names = [];
    for (var e = node.parentElement; e && e !== document.body; e = e.parentElement) {
      var name = e.localName;
      if (inline.test(name) || name === 'tbody' || name === 'thead' || name === 'tr' ||
          (name === 'div' && /^(td|th|li)$/.test(e.parentElement.localName))) continue;
      if (name === 'td' || name === 'th') name += '[' + e.parentElement.rowIndex + ',' + e.cellIndex + ']';
      names.unshift(name);
    }
    return names.join('>');
  }
  function ownLine(node, at) {
    var block = node.parentElement;
    while (block !== document.body && inline.test(block.localName)) block = block.parentElement;
    var before = '', walker = document.createTreeWalker(block, NodeFilter.SHOW_ALL);
    while (walker.nextNode() && walker.currentNode !== node) {
      if (walker.currentNode.localName === 'br') before = '';
      else if (walker.currentNode.nodeType === 3) before = (before + walker.currentNode.data).split('\n').pop();
    }
    return !(before + node.data.slice(0, at)).split('\n').pop().trim();
  }
  var words = [], lines = [], marks = [], empty = [];
  wordsUnder(document.body, inserted).forEach(function(found) {
    var parts = [];
    found.parts.forEach(function(part) {
      var at = path(part[1]);
      if (!parts.length || parts[parts.length - 1][1] !== at) parts.push([part[0], at]);
    });
    words.push(parts.length > 1 ? [found.text, parts[0][1], parts] : [found.text, parts[0][1]]);
    if (found.text === inserted) lines.push(ownLine(found.node, found.start));
  });
  var zeroWidth = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  while (zeroWidth.nextNode()) {
    if (/[\u200b\ufeff]/.test(zeroWidth.currentNode.data))
      marks.push('a zero-width character in ' + path(zeroWidth.currentNode));
  }
  Array.prototype.forEach.call(document.body.querySelectorAll('*'), function(e) {
    // A picture's wrapper is written as opening writes it (docs/opening.md).
    if (e.closest('.se-component')) return;
    var name = e.localName;
    Array.prototype.forEach.call(e.classList, function(c) {
      if (/^(__se__|se-|on$)/.test(c)) marks.push('class ' + c + ' on ' + name);
    });
    Array.prototype.forEach.call(e.attributes, function(a) {
      if (/^(contenteditable|data-se|data-image-link|data-file|data-origin|data-size|data-align|data-proportion|data-rotate|data-percentage|data-index)/.test(a.name))
        marks.push(a.name + ' on ' + name);
    });
    if (/^(hr|br|img|iframe|video|audio|source|input|col|wbr|embed|track)$/.test(name)) return;
    if (!e.firstChild) marks.push('an empty ' + name);
    else if ((inline.test(name) || name === 'a') && !e.textContent.replace(/[\u200b\ufeff]/g, '') &&
             !e.querySelector('img, iframe, video, audio, hr')) marks.push('an empty ' + name);
    // A line that shows nothing but is held open by a line break.
    if (/^(p|div|h[1-6]|li|pre|td|th)$/.test(name) && !e.textContent.replace(/[\s\u200b\ufeff]/g, '') &&
        !e.querySelector('p, div, h1, h2, h3, h4, h5, h6, li, pre, ul, ol, table, blockquote, details, hr, img, ' +
                         'iframe, video, audio')) {
      empty.push(path(e.firstChild || e) + (e.firstChild ? '' : '>' + name));
    }
  });
  return JSON.stringify({words: words, lines: lines, marks: marks, empty: empty});
}))");

QString combinationName(const Shape& shape, Position position, const QString& place, const QString& gesture) {
    QString name = QLatin1String(shape.name) + (position == First  ? QStringLiteral(" first")
                                                : position == Last ? QStringLiteral(" last")
                                                                   : QStringLiteral(" only"));
    if (!place.isEmpty()) {
        name += QStringLiteral(" / ") + place;
    }
    return name + QStringLiteral(" / ") + gesture;
}

} // namespace

class TestWindowMainMatrix : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    // Run apart (tests/app/CMakeLists.txt names the functions of each run): each part takes every eighth combination.
    void part1_data() { addCombinations(0); }
    void part1() { combination(); }
    void part2_data() { addCombinations(1); }
    void part2() { combination(); }
    void part3_data() { addCombinations(2); }
    void part3() { combination(); }
    void part4_data() { addCombinations(3); }
    void part4() { combination(); }
    void part5_data() { addCombinations(4); }
    void part5() { combination(); }
    void part6_data() { addCombinations(5); }
    void part6() { combination(); }
    void part7_data() { addCombinations(6); }
    void part7() { combination(); }
    void part8_data() { addCombinations(7); }
    void part8() { combination(); }

private:
    static constexpr int Parts = 8;
    // The library files an edit as a step to undo 400 ms after its last key (its history's delay): Undo waits for it.
    static constexpr int StepFiledMs = 450;
    static void addCombinations(int part);
    void combination();
    QStringList check(const QString& body, const QString& placeSteps, const Gesture* gesture, bool wholeBody);
    bool steps(const QString& steps, int dueMs = 0);
    QString bodyOf(const QString& page) const;

    WindowFixture f;
    QTemporaryDir dir;
    GestureDriver d{f, dir};
    QStringList failing; // each as its name and what failed
    int run = 0;
    qint64 spent = 0;
    QElapsedTimer clock;
    // A gesture that failed may have left the window in a state of its own: the next combination starts in a new one.
    bool fresh = true;
};

void TestWindowMainMatrix::initTestCase() {
    QVERIFY(dir.isValid());
}

void TestWindowMainMatrix::init() {
    if (fresh || !f.window) {
        f.window.reset();
        QVERIFY(f.open());
        fresh = false;
    }
    clock.start();
}

void TestWindowMainMatrix::cleanup() {
    spent += clock.elapsed();
    ++run;
}

void TestWindowMainMatrix::cleanupTestCase() {
    f.window.reset();
    // Every failing combination of the part, one line each, as the faults of a run read best together.
    qInfo("%d combinations in %lld s, %lld ms each; %lld failing:", run, spent / 1000, run ? spent / run : 0,
          qsizetype(failing.size()));
    for (const QString& name : failing) {
        qInfo("  %s", qPrintable(name));
    }
}

// The combinations of the part: CI's (every shape in each position with every gesture at one place, and every place
// with every gesture on the shapes that hold one), or with LUMIVRA_MATRIX=whole all of them.
void TestWindowMainMatrix::addCombinations(int part) {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("gesture"); // its index in Gestures; -1: the body opened and saved

    // "rest": those CI does not run, for a run that follows CI's.
    const bool whole = qEnvironmentVariable("LUMIVRA_MATRIX") == QLatin1String("whole");
    const bool rest = qEnvironmentVariable("LUMIVRA_MATRIX") == QLatin1String("rest");
    const QString only = qEnvironmentVariable("LUMIVRA_MATRIX_NAMES");
    int index = 0;
    const auto add = [&](const QString& name, const QString& body, const QString& place, int gesture) {
        if ((only.isEmpty() || name.contains(only)) && index++ % Parts == part) {
            QTest::newRow(qPrintable(name)) << body << place << gesture;
        }
    };
    for (const Shape& shape : Shapes) {
        for (const Position position : {First, Last, Only}) {
            if (!(shape.positions & position)) {
                continue;
            }
            const QString html = QString::fromUtf8(shape.html);
            const QString body = position == First ? html + Neighbour : position == Last ? Neighbour + html : html;
            if (!rest) {
                add(combinationName(shape, position, {}, QStringLiteral("opened and saved")), body, {}, -1);
            }
            const bool line = shape.last != nullptr;
            QList<QPair<QString, QString>> places;
            for (const Place& place : Places) {
                if ((place.needs == Needs::Line && !line) || (place.needs == Needs::Neighbour && position == Only)) {
                    continue;
                }
                if (place.needs == Needs::Edge) {
                    for (const auto& edge : shape.edges) {
                        places.append({QString::fromUtf8(edge.first), QString::fromUtf8(edge.second)});
                    }
                    continue;
                }
                QString steps = QString::fromUtf8(place.steps);
                if (line) {
                    steps.replace(QStringLiteral("{first}"), QString::fromUtf8(shape.first))
                        .replace(QStringLiteral("{middle}"), QString::fromUtf8(shape.middle))
                        .replace(QStringLiteral("{last}"), QString::fromUtf8(shape.last));
                }
                places.append({QString::fromUtf8(place.name), steps});
            }
            // CI's one place for every shape: the caret at the line's end, or where the Open left it.
            const QString ciPlace =
                line ? QStringLiteral("caret at the line's end") : QStringLiteral("caret as the Open left it");
            for (const auto& [name, steps] : places) {
                for (int g = 0; g < Gestures.size(); ++g) {
                    const Gesture& gesture = Gestures[g];
                    const bool caret = name.startsWith(QLatin1String("caret"));
                    if (gesture.inserts == Inserts::Back && caret) {
                        continue;
                    }
                    const bool ci = name == ciPlace || (shape.everyPlaceInCi & position);
                    if (rest ? !ci : whole || ci) {
                        add(combinationName(shape, position, name, QString::fromUtf8(gesture.name)), body, steps, g);
                    }
                }
            }
        }
    }
}

void TestWindowMainMatrix::combination() {
    if (!QTest::currentDataTag()) {
        QSKIP("no combination of this part is picked");
    }
    QFETCH(QString, body);
    QFETCH(QString, place);
    QFETCH(int, gesture);
    const QString name = QString::fromUtf8(QTest::currentDataTag());
    for (const auto& [text, reason] : Unsound) {
        if (name.contains(QLatin1String(text))) {
            QSKIP(qPrintable(QStringLiteral("cannot be made sound: ") + QLatin1String(reason)));
        }
    }
    const auto checked = [&] {
        return check(body, place, gesture < 0 ? nullptr : &Gestures[gesture], place.endsWith(QLatin1String("Ctrl+A")));
    };
    QStringList failures = checked();
    static const QHash<QString, QString> known = knownFaults();
    // A fault that comes and goes with the engine's timing is printed as such and tried once more in a new window,
    // so that a run fails on what fails every time.
    if (!failures.isEmpty() && !known.contains(name) && !QTest::currentTestFailed()) {
        qInfo("failed once: %s: %s", qPrintable(name), qPrintable(failures.join(QStringLiteral("; "))));
        f.window.reset();
        QVERIFY(f.open());
        failures = checked();
        if (failures.isEmpty()) {
            qInfo("intermittent, held at the second try: %s", qPrintable(name));
        }
    }
    if (QTest::currentTestFailed()) {
        fresh = true;
        failing << name + QStringLiteral(": a gesture could not be made");
        return;
    }
    if (known.contains(name)) {
        if (failures.isEmpty()) {
            qInfo("holds now, take it off the known faults: %s", qPrintable(name));
        } else {
            qInfo("known fault: %s: %s", qPrintable(name), qPrintable(failures.join(QStringLiteral("; "))));
        }
        return;
    }
    if (!failures.isEmpty()) {
        failing << name + QStringLiteral(": ") + failures.join(QStringLiteral("; "));
        QFAIL(qPrintable(failures.join(QStringLiteral("; "))));
    }
}

// Takes the gestures, the page given the time of its timers after the last; false when one failed.
bool TestWindowMainMatrix::steps(const QString& steps, int dueMs) {
    const QStringList each = steps.split(QStringLiteral("; "), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < each.size(); ++i) {
        d.step(each[i], i + 1 == each.size() ? dueMs : 0);
        if (QTest::currentTestFailed()) {
            return false;
        }
    }
    return true;
}

// A page's body as a browser parses it.
QString TestWindowMainMatrix::bodyOf(const QString& page) const {
    return f.parsed(page, QStringLiteral("document.body.innerHTML.trim()"));
}

// The five checks of one combination (without a gesture: the fifth); what failed, each with its check's number.
QStringList TestWindowMainMatrix::check(const QString& body, const QString& placeSteps, const Gesture* gesture,
                                        bool wholeBody) {
    QStringList failures;
    // Opened and saved, the body is saved once the page has done what it does after an Open.
    f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
    // Keys come at once after an Open, as a user's may.
    d.openPage(body, gesture ? 0 : WindowFixture::BodyReportDueMs);
    if (QTest::currentTestFailed()) {
        return failures;
    }
    if (!gesture) {
        // The words in their blocks and nothing of the editor's, as opening may rewrite the body's elements
        // (docs/opening.md), and a second trip changes nothing.
        const auto wordsOf = [&](const QString& page) {
            return QJsonDocument::fromJson(f.parsed(page, WordsOf + QStringLiteral("(document, '')")).toUtf8())
                .object();
        };
        const QString saved = d.saved();
        const QJsonObject opened = wordsOf(body);
        const QJsonObject kept = wordsOf(saved);
        const QJsonArray openedWords = opened[QStringLiteral("words")].toArray();
        const QJsonArray keptWords = kept[QStringLiteral("words")].toArray();
        for (qsizetype i = 0; i < std::max(openedWords.size(), keptWords.size()); ++i) {
            if (openedWords.at(i) != keptWords.at(i)) {
                const auto named = [](const QJsonValue& word) {
                    return word.isArray() ? QStringLiteral("\"%1\" in %2")
                                                .arg(word.toArray()[0].toString(), word.toArray()[1].toString())
                                          : QStringLiteral("nothing");
                };
                failures
                    << QStringLiteral("5: %1 is saved as %2").arg(named(openedWords.at(i)), named(keptWords.at(i)));
                break;
            }
        }
        if (kept[QStringLiteral("marks")] != opened[QStringLiteral("marks")]) {
            failures << QStringLiteral("5: saved with ") +
                            QJsonDocument(kept[QStringLiteral("marks")].toArray()).toJson(QJsonDocument::Compact);
        }
        f.dialogs->asked.clear();
        f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
        if (f.window->CancelClosing(false) || !f.dialogs->asked.isEmpty()) {
            failures << QStringLiteral("5: a close asks ") + f.dialogs->asked.join(QLatin1Char(' '));
        }
        const QString path = dir.filePath(QStringLiteral("saved.html"));
        if (!WebTest::writeFile(path, saved.toUtf8())) {
            return failures << QStringLiteral("5: the saved page could not be written");
        }
        d.openFile(path);
        if (const QString again = d.saved(); again != saved) {
            failures << QStringLiteral("5: saved again as ") + bodyOf(again);
        }
        if (!failures.isEmpty()) {
            qInfo("  saved: %s", qPrintable(bodyOf(saved)));
        }
        return failures;
    }
    if (!steps(placeSteps)) {
        return failures;
    }
    const QJsonObject before =
        QJsonDocument::fromJson(d.editor()->ExecuteJavaScriptSyncText(Bookkeeping).value_or(QString()).toUtf8())
            .object();
    const QString beforeSaved = d.saved();
    const QJsonArray beforeWords = before[QStringLiteral("words")].toArray();
    const bool selected = std::any_of(beforeWords.begin(), beforeWords.end(),
                                      [](const QJsonValue& word) { return word.toArray()[1].toInt() == 0; });
    // A Shift+arrow with nowhere to go (at the body's end) leaves the caret where it was.
    const bool collapsed =
        !selected && (before[QStringLiteral("collapsed")].toBool() ||
                      (!placeSteps.contains(QLatin1String("Shift+")) && !placeSteps.contains(QLatin1String("drag")) &&
                       !placeSteps.contains(QLatin1String("double"))));
    const QString gestureSteps =
        QString::fromUtf8(!collapsed && gesture->overSelection ? gesture->overSelection : gesture->steps);
    const QString inserted = collapsed || !gesture->overSelection ? QString::fromUtf8(gesture->word) : QString();
    if (!steps(gestureSteps, StepFiledMs)) {
        return failures;
    }
    const QString edited = d.saved();
    const QJsonArray letter = QJsonDocument::fromJson(d.editor()
                                                          ->ExecuteJavaScriptSyncText(LetterOf + QStringLiteral("('") +
                                                                                      inserted + QStringLiteral("')"))
                                                          .value_or(QString())
                                                          .toUtf8())
                                  .array();
    const auto wordsOf = [&](const QString& page) {
        return QJsonDocument::fromJson(
                   f.parsed(page, WordsOf + QStringLiteral("(document, '") + inserted + QStringLiteral("')")).toUtf8())
            .object();
    };
    const QJsonObject opened = wordsOf(beforeSaved);
    const QJsonObject after = wordsOf(edited);
    const QJsonArray openedWords = opened[QStringLiteral("words")].toArray();
    const QJsonArray afterWords = after[QStringLiteral("words")].toArray();

    // 1. The words outside the selection, in order and in their blocks.
    if (beforeWords.size() != openedWords.size()) {
        failures << QStringLiteral("1: the editor shows %1 words where the body saved holds %2")
                        .arg(beforeWords.size())
                        .arg(openedWords.size());
        return failures;
    }
    // The words beside the selection or the caret, which a line joined by Delete or Backspace, or a cut of the
    // blank between them, runs together with the next; at a caret, Delete takes a letter of the word after it and
    // Backspace of the word before.
    qsizetype beside = -1;
    qsizetype besideAfter = beforeWords.size();
    for (qsizetype i = 0; i < beforeWords.size(); ++i) {
        const int side = beforeWords[i].toArray()[1].toInt();
        beside = side < 0 ? i : beside;
        besideAfter = side > 0 ? std::min(besideAfter, i) : besideAfter;
    }
    const QString gestureName = QString::fromUtf8(gesture->name);
    const bool joins =
        collapsed && (gestureName == QLatin1String("Delete") || gestureName == QLatin1String("Backspace"));
    qsizetype next = 0;
    qsizetype lastBefore = -1;
    qsizetype firstAfter = afterWords.size();
    for (qsizetype i = 0; i < beforeWords.size(); ++i) {
        const int side = beforeWords[i].toArray()[1].toInt();
        // Copied and pasted back, the selected words are back too.
        if (side == 0 && gesture->inserts != Inserts::Back) {
            continue;
        }
        if (joins && i == (gestureName == QLatin1String("Delete") ? besideAfter : beside)) {
            continue;
        }
        const QString word = openedWords[i].toArray()[0].toString();
        // A line joined to another takes the other's block; a cell keeps its words.
        const QString path = openedWords[i].toArray()[1].toString();
        const bool anyBlock = joins && !path.contains(QLatin1Char('['));
        const bool runTogether = i == beside || i == besideAfter || joins;
        const auto same = [&](const QJsonValue& after) {
            const QString text = after.toArray()[0].toString();
            return text == word || (runTogether && text.contains(word));
        };
        // Two words run together are one word after; run together across a link's edge, each keeps its own path,
        // that of the part of the joined word it starts in.
        const auto inItsBlock = [&](const QJsonValue& after) {
            const QJsonArray found = after.toArray();
            if (found[1].toString() == path) {
                return true;
            }
            const QString text = found[0].toString();
            for (qsizetype start = text.indexOf(word); runTogether && start >= 0;
                 start = text.indexOf(word, start + 1)) {
                QString partPath;
                for (const QJsonValue& part : found[2].toArray()) {
                    if (part.toArray()[0].toInt() <= start) {
                        partPath = part.toArray()[1].toString();
                    }
                }
                if (partPath == path) {
                    return true;
                }
            }
            return false;
        };
        qsizetype at = runTogether && next > 0 && same(afterWords[next - 1]) ? next - 1 : next;
        while (at < afterWords.size() && !same(afterWords[at])) {
            ++at;
        }
        qsizetype kept = at;
        while (kept < afterWords.size() && !(same(afterWords[kept]) && (anyBlock || inItsBlock(afterWords[kept])))) {
            ++kept;
        }
        if (at == afterWords.size()) {
            failures << QStringLiteral("1: \"%1\" lost").arg(word);
            continue;
        }
        if (kept == afterWords.size()) {
            failures
                << QStringLiteral("1: \"%1\" left %2 for %3").arg(word, path, afterWords[at].toArray()[1].toString());
            kept = at;
        }
        next = kept + 1;
        if (side < 0) {
            lastBefore = kept;
        } else if (side > 0 && firstAfter == afterWords.size()) {
            firstAfter = kept;
        }
    }

    // 2. What was inserted: once, where the caret showed; after Return on a line of its own below.
    if (gesture->inserts == Inserts::Back) {
        if (afterWords.size() != openedWords.size()) {
            failures << QStringLiteral("2: %1 words come back for %2").arg(afterWords.size()).arg(openedWords.size());
        }
    } else if (!inserted.isEmpty()) {
        QList<qsizetype> found;
        for (qsizetype i = 0; i < afterWords.size(); ++i) {
            if (afterWords[i].toArray()[0].toString() == inserted) {
                found << i;
            }
        }
        if (found.size() != 1) {
            failures << QStringLiteral("2: \"%1\" is there %2 times").arg(inserted).arg(found.size());
        } else if (found[0] < lastBefore || found[0] > firstAfter) {
            failures << QStringLiteral("2: \"%1\" is not where the caret was").arg(inserted);
        } else {
            const QJsonArray caret = before[QStringLiteral("caret")].toArray();
            // Over the whole body the lines it replaces are gone: Delete's body is the measure there.
            if (caret.size() == 2 && letter.size() == 2 && !wholeBody) {
                const double top = letter[0].toDouble();
                const double bottom = letter[1].toDouble();
                if (gesture->inserts == Inserts::Line) {
                    if (top < caret[1].toDouble() - 1) {
                        failures << QStringLiteral("2: \"%1\" is not below the caret's line").arg(inserted);
                    }
                } else if (gesture->inserts == Inserts::Text &&
                           QString::fromUtf8(gesture->steps).contains(QLatin1String("clip <")) == false) {
                    if (bottom <= caret[0].toDouble() || top >= caret[1].toDouble()) {
                        failures << QStringLiteral("2: \"%1\" is not on the caret's line").arg(inserted);
                    }
                }
            }
            if (gesture->inserts == Inserts::Line && !after[QStringLiteral("lines")].toArray()[0].toBool()) {
                failures << QStringLiteral("2: \"%1\" does not start a line").arg(inserted);
            }
        }
        // What goes in at a caret parts no line to leave an empty one behind.
        if (collapsed && gesture->inserts == Inserts::Text) {
            QJsonArray emptyBefore = opened[QStringLiteral("empty")].toArray();
            for (const QJsonValue& line : after[QStringLiteral("empty")].toArray()) {
                if (const auto at = std::find(emptyBefore.begin(), emptyBefore.end(), line); at != emptyBefore.end()) {
                    emptyBefore.erase(at);
                } else {
                    failures << QStringLiteral("2: an empty line is left in ") + line.toString();
                }
            }
        }
    }

    // 4. Nothing of the editor's own, that the opened body did not have.
    QStringList marks;
    QStringList had;
    for (const QJsonValue& mark : opened[QStringLiteral("marks")].toArray()) {
        had << mark.toString();
    }
    for (const QJsonValue& mark : after[QStringLiteral("marks")].toArray()) {
        if (!had.removeOne(mark.toString())) {
            marks << mark.toString();
        }
    }
    if (!marks.isEmpty()) {
        failures << QStringLiteral("4: ") + marks.join(QStringLiteral(", "));
    }

    // 3. Undo gives the body back, and Redo the edit.
    QString now = edited;
    int undone = 0;
    for (; undone < 10 && now != beforeSaved; ++undone) {
        if (!steps(QStringLiteral("key Ctrl+Z"))) {
            return failures;
        }
        now = d.saved();
    }
    if (now != beforeSaved) {
        failures << QStringLiteral("3: Undo gives ") + bodyOf(now).left(300);
    } else {
        for (int i = 0; i < undone; ++i) {
            if (!steps(QStringLiteral("key Ctrl+Y"))) {
                return failures;
            }
        }
        now = d.saved();
        if (now != edited) {
            failures << QStringLiteral("3: Redo gives ") + bodyOf(now).left(300);
        }
    }

    // 2. Over the whole body, typing or pasting leaves what Delete leaves, and then the text.
    if (wholeBody && gesture->inserts == Inserts::Text && gesture->overSelection == nullptr) {
        f.dialogs->saveAnswers = {DocumentDialogs::SaveAnswer::DontSave};
        d.openPage(body, 0);
        if (!steps(placeSteps + QStringLiteral("; key Delete; ") + gestureSteps, StepFiledMs)) {
            return failures;
        }
        // A line break that ends a block shows nothing.
        static const QRegularExpression lastBreak(QStringLiteral("<br></(p|div|li|h\\d|pre|td|th|blockquote)>"));
        const QString deleted = bodyOf(d.saved()).replace(lastBreak, QStringLiteral("</\\1>"));
        if (const QString whole = bodyOf(edited).replace(lastBreak, QStringLiteral("</\\1>")); whole != deleted) {
            failures << QStringLiteral("2: gives %1 where Delete first gives %2").arg(whole, deleted);
        }
    }
    if (!failures.isEmpty()) {
        qInfo("  edited: %s", qPrintable(bodyOf(edited)));
    }
    return failures;
}

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    TestWindowMainMatrix test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window_main_matrix.moc"
