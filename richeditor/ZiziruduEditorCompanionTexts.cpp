#include "ZiziruduEditorCompanionTexts.h"

#include "ZiziruduPageTexts.h"

#include <QStringList>

#include <initializer_list>

namespace ZiziruduEditorCompanionTexts {

namespace {

// The scripts are written one line per literal and sent without line breaks, so every line must end its
// statement itself.
QString lines(std::initializer_list<QString> parts) {
    QString script;
    for (const QString& part : parts) {
        script += part;
    }
    return script;
}

// The guarded editing command of the colour and face setters.
QString guardedValueCommand(const QString& value, std::initializer_list<QString> commands) {
    QString script = QStringLiteral("if (document.execCommand) {") + QStringLiteral("  var newValue = '") + value +
                     QStringLiteral("';");
    for (const QString& command : commands) {
        script += command;
    }
    return script + QStringLiteral("}");
}

// Reads one command value, starting from the given text when the page has no queryCommandValue.
QString commandValueQuery(const QString& initial, const QString& command) {
    return lines({
        QStringLiteral("var value = ") + initial + QStringLiteral(";"),
        QStringLiteral("if (document.queryCommandValue) {"),
        QStringLiteral("  value = document.queryCommandValue('") + command + QStringLiteral("');"),
        QStringLiteral("}"),
        QStringLiteral("value;"),
    });
}

// A computed style of the element that holds the selection, without its unit.
QString computedStyleQuery(const QString& property) {
    return lines({
        QStringLiteral("var sel = window.getSelection();"),
        QStringLiteral("window.getComputedStyle(sel.getRangeAt(0).commonAncestorContainer.parentNode)['") + property +
            QStringLiteral("'].replaceAll('px', '').toString(10);"),
    });
}

// Sets a style on the element that holds the selection when it has the tag, otherwise on a new element of that
// tag that the script library wraps around the selection.
QString inlineStyleScript(const QString& tag, const QString& variable, const QString& property, const QString& value) {
    return lines({
        QStringLiteral("var element = window.getSelection().getRangeAt(0).commonAncestorContainer.parentNode;"),
        QStringLiteral("if (element.tagName == '") + tag + QStringLiteral("') {"),
        QStringLiteral("  $(element).css('") + property + QStringLiteral("', '") + value + QStringLiteral("');"),
        QStringLiteral("} else {"),
        QStringLiteral("  var newNode = editor.util.createElement('") + tag + QStringLiteral("');"),
        QStringLiteral("  editor.core.nodeChange(newNode, ['") + property + QStringLiteral("'], null, null);"),
        QStringLiteral("  var ") + variable +
            QStringLiteral(" = $(window.getSelection().getRangeAt(0).commonAncestorContainer.parentNode);"),
        QStringLiteral("  ") + variable + QStringLiteral(".css('") + property + QStringLiteral("', '") + value +
            QStringLiteral("');"),
        QStringLiteral("}"),
    });
}

QString historyQuery(const QString& result) {
    return lines({
        QStringLiteral("var stackLength = editor.core.history.stack.length,"),
        QStringLiteral("    stackPosition = editor.core.history.getCurrentIndex(),"),
        QStringLiteral("    result = ") + result + QStringLiteral(";"),
        QStringLiteral("result == true ? '1' : '0';"),
    });
}

} // namespace

// ---- Selection and clipboard ----

QString SelectionRangeQuery() {
    return lines({
        QStringLiteral("function calculateOffset(child, relativeOffset) {"),
        QStringLiteral("  try {"),
        QStringLiteral("    var parent = child.parentElement.closest('.sun-editor-editable');"),
        QStringLiteral("    var children = [];"),
        QStringLiteral("    try {"),
        QStringLiteral("      for (var c of parent.childNodes) {"),
        QStringLiteral("        if (c === child) break;"),
        QStringLiteral("        children.push(c);"),
        QStringLiteral("      }"),
        QStringLiteral("    } catch {"),
        QStringLiteral("    }"),
        QStringLiteral("    return relativeOffset + children.reduce((a, c) => a + c.textContent.length, 0);"),
        QStringLiteral("  } catch {"),
        QStringLiteral("  }"),
        QStringLiteral("};"),
        QStringLiteral("var selection = window.getSelection(),"),
        QStringLiteral("    start = selection.anchorOffset,"),
        QStringLiteral("    end = selection.extentOffset,"),
        QStringLiteral("    anchorNode = selection.anchorNode,"),
        QStringLiteral("    extentNode = selection.extentNode,"),
        QStringLiteral("    startIndex = calculateOffset(anchorNode, start),"),
        QStringLiteral("    endIndex = calculateOffset(extentNode, end);"),
        QStringLiteral("console.log('getting selection');"),
        QStringLiteral("JSON.stringify({start: startIndex, length: endIndex - startIndex});"),
    });
}

QString SelectionRangeScript(qint64 start, qint64 end) {
    // Offsets count the characters of the editing area's text nodes in document order; an offset past the end
    // stands at the end. Run in its own scope so that no page global (window.focus among them) is replaced.
    const QString startText = QString::number(start);
    const QString endText = QString::number(end);
    return lines({
        QStringLiteral("(function () {"),
        QStringLiteral("  var area = editor.getContext().element.wysiwyg;"),
        QStringLiteral("  if (!area) return;"),
        QStringLiteral("  var pointAt = function (offset) {"),
        QStringLiteral("    var walker = document.createTreeWalker(area, NodeFilter.SHOW_TEXT, null, false);"),
        QStringLiteral("    var node = null, last = null;"),
        QStringLiteral("    while ((node = walker.nextNode())) {"),
        QStringLiteral("      if (offset <= node.textContent.length) return {node: node, offset: offset};"),
        QStringLiteral("      offset -= node.textContent.length;"),
        QStringLiteral("      last = node;"),
        QStringLiteral("    }"),
        QStringLiteral("    return last ? {node: last, offset: last.textContent.length}"),
        QStringLiteral(" : {node: area, offset: area.childNodes.length};"),
        QStringLiteral("  };"),
        QStringLiteral("  var start = ") + startText + QStringLiteral(", end = ") + endText + QStringLiteral(";"),
        QStringLiteral("  var anchor = pointAt(start), extent = pointAt(end);"),
        QStringLiteral("  var first = start <= end ? anchor : extent, second = start <= end ? extent : anchor;"),
        QStringLiteral("  var range = document.createRange();"),
        QStringLiteral("  range.setStart(first.node, first.offset);"),
        QStringLiteral("  range.setEnd(second.node, second.offset);"),
        QStringLiteral("  var sel = window.getSelection();"),
        QStringLiteral("  sel.removeAllRanges();"),
        QStringLiteral("  sel.addRange(range);"),
        QStringLiteral("  if (end < start) sel.setBaseAndExtent(anchor.node, anchor.offset, extent.node, "
                       "extent.offset);"),
        QStringLiteral("})();"),
    });
}

QString SelectedTextQuery() {
    return QStringLiteral("window.getSelection().toString();");
}

QString ReplaceSelectionScript(const QString& escapedText) {
    return lines({
        QStringLiteral("if (document.queryCommandSupported('insertText')) {"),
        QStringLiteral("  document.execCommand('insertText', false, '") + escapedText + QStringLiteral("');"),
        QStringLiteral("} else {"),
        QStringLiteral("  var sel = window.getSelection();"),
        QStringLiteral("  if (sel.rangeCount) {"),
        QStringLiteral("    var range = sel.getRangeAt(0);"),
        QStringLiteral("    range.deleteContents();"),
        QStringLiteral("    range.insertNode(document.createTextNode('") + escapedText + QStringLiteral("'));"),
        QStringLiteral("  }"),
        QStringLiteral("}"),
    });
}

QString SelectionHTMLQuery() {
    // Clones only: nothing is inserted into the ranges, so copying leaves the document as it was.
    return lines({
        QStringLiteral("function getSelectionHtml() {"),
        QStringLiteral("  var html = '';"),
        QStringLiteral("  if (typeof window.getSelection != 'undefined') {"),
        QStringLiteral("    var sel = window.getSelection();"),
        QStringLiteral("    if (sel.rangeCount) {"),
        QStringLiteral("      var container = document.createElement('div');"),
        QStringLiteral("      for (var i = 0, len = sel.rangeCount; i < len; ++i) {"),
        QStringLiteral("        container.appendChild(sel.getRangeAt(i).cloneContents());"),
        QStringLiteral("      }"),
        // The page's classes that the editing area writes in a form of its own go out as the page had them.
        QStringLiteral("      var entry = window.editor && editor.core.plugins.contentEntry;"),
        QStringLiteral("      if (entry && entry.writtenAsThePagesOwn) entry.writtenAsThePagesOwn(container);"),
        QStringLiteral("      html = container.innerHTML;"),
        QStringLiteral("    }"),
        QStringLiteral("  } else if (typeof document.selection != 'undefined') {"),
        QStringLiteral("    if (document.selection.type == 'Text') {"),
        QStringLiteral("      html = document.selection.createRange().htmlText;"),
        QStringLiteral("    }"),
        QStringLiteral("  }"),
        QStringLiteral("  return html;"),
        QStringLiteral("};"),
        QStringLiteral("getSelectionHtml();"),
    });
}

QString DeleteSelectionScript() {
    return QStringLiteral("editor.core.removeNode();");
}

QString SelectAllScript() {
    return QStringLiteral("editor.core.commandHandler(null, 'selectAll');");
}

QString DeselectAllScript() {
    return lines({
        QStringLiteral("if (window.getSelection) {"),
        QStringLiteral("  window.getSelection().removeAllRanges();"),
        QStringLiteral("} else if (document.selection) {"),
        QStringLiteral("  document.selection.empty();"),
        QStringLiteral("}"),
    });
}

// ---- Text formatting ----

QString CommandStateQuery(const QString& command) {
    return lines({
        QStringLiteral("var value = false;"),
        QStringLiteral("if (document.queryCommandState) {"),
        QStringLiteral("  value = document.queryCommandState('") + command + QStringLiteral("');"),
        QStringLiteral("}"),
        QStringLiteral("value == true ? '1' : '0';"),
    });
}

QString ExecCommandScript(const QString& command) {
    return QStringLiteral("document.execCommand('") + command + QStringLiteral("');");
}

QString AlignmentQuery() {
    return lines({
        QStringLiteral("var value = 'full';"),
        QStringLiteral("if (document.queryCommandState) {"),
        QStringLiteral("  if (document.queryCommandState('justifyLeft')) value = 'left';"),
        QStringLiteral("  if (document.queryCommandState('justifyCenter')) value = 'center';"),
        QStringLiteral("  if (document.queryCommandState('justifyRight')) value = 'right';"),
        QStringLiteral("}"),
        QStringLiteral("value;"),
    });
}

QString BlockQuery() {
    return commandValueQuery(QStringLiteral("'rgba(0,0,0)'"), QStringLiteral("formatBlock"));
}

QString BlockScript(const QString& tag) {
    return lines({
        QStringLiteral("if (document.execCommand) {"),
        QStringLiteral("  document.execCommand('formatBlock', false, '") + tag + QStringLiteral("');"),
        QStringLiteral("}"),
    });
}

QString FontColorQuery() {
    return commandValueQuery(QStringLiteral("'rgba(0,0,0)'"), QStringLiteral("foreColor"));
}

QString FontColorScript(const QString& colorText) {
    return guardedValueCommand(colorText, {
                                              QStringLiteral("  document.execCommand('styleWithCSS', false, true);"),
                                              QStringLiteral("  document.execCommand('foreColor', false, newValue);"),
                                          });
}

QString HighlightColorQuery() {
    return lines({
        QStringLiteral("var sel = window.getSelection();"),
        QStringLiteral("window.getComputedStyle(sel.getRangeAt(0).commonAncestorContainer.parentNode)"
                       "['background-color'];"),
    });
}

QString HighlightColorScript(const QString& colorText) {
    return guardedValueCommand(colorText, {
                                              QStringLiteral("  document.execCommand('styleWithCSS', false, false);"),
                                              QStringLiteral("  document.execCommand('hiliteColor', false, newValue);"),
                                          });
}

QString FontFaceQuery() {
    return commandValueQuery(QStringLiteral("''"), QStringLiteral("fontName"));
}

QString FontFaceScript(const QString& escapedFace) {
    return guardedValueCommand(escapedFace, {
                                                QStringLiteral("  document.execCommand('styleWithCSS', false, true);"),
                                                QStringLiteral("  document.execCommand('fontName', false, newValue);"),
                                            });
}

QString FontSizeQuery() {
    return computedStyleQuery(QStringLiteral("fontSize"));
}

QString FontSizeScript(const QString& pixels) {
    return inlineStyleScript(QStringLiteral("SPAN"), QStringLiteral("$span"), QStringLiteral("font-size"),
                             pixels + QStringLiteral("px"));
}

QString LineHeightQuery() {
    return computedStyleQuery(QStringLiteral("lineHeight"));
}

QString LineHeightScript(const QString& value) {
    return inlineStyleScript(QStringLiteral("P"), QStringLiteral("$para"), QStringLiteral("line-height"), value);
}

// ---- Alerts, undo history and dirty state ----

QString NoticeOpenScript(const QString& escapedMessage) {
    return QStringLiteral("editor.noticeOpen('") + escapedMessage + QStringLiteral("');");
}

QString NoticeCloseScript() {
    return QStringLiteral("editor.noticeClose();");
}

QString CanUndoQuery() {
    return historyQuery(QStringLiteral("(stackLength > 0 && stackPosition > 0)"));
}

QString CanRedoQuery() {
    return historyQuery(QStringLiteral("(stackLength > 0 && stackPosition < stackLength - 1)"));
}

QString UndoScript() {
    return QStringLiteral("editor.core.history.undo();");
}

QString RedoScript() {
    return QStringLiteral("editor.core.history.redo();");
}

QString HistoryResetScript() {
    return QStringLiteral("editor.core.history.reset();");
}

QString IsDirtyQuery() {
    return QStringLiteral("console.log('getting state');editor.core._variable.isChanged == true ? '1' : '0';");
}

QString ClearChangedScript() {
    // What the library's save command does, without the save callback: the page's report of that callback comes
    // back only after 10 ms or more, too late to be told from a press of the save button.
    return lines({
        QStringLiteral("editor.core._variable.isChanged = false;"),
        QStringLiteral(
            "if (editor.core.context.tool.save) editor.core.context.tool.save.setAttribute('disabled', true);"),
    });
}

// ---- Export ----

QString InlineHTMLQuery() {
    // Every style rule of every sheet is matched against a copy of the editing area, one rule at a time, so the
    // page's own selector engine does the walk; each element then gets the declarations of its rules in document
    // order (later ones overwrite earlier ones) and its own declarations over them. A sheet whose rules may not be
    // read, and a selector the page cannot take, are passed over one by one. The copy carries "sun-editor-inline",
    // for which the page holds its own copy of the content rules; the editing area itself is not touched. One
    // scope, so no page global is replaced.
    return ZiziruduPageTexts::ResourceText(QStringLiteral(":/richeditor/page/inlineCopy.js"));
}

} // namespace ZiziruduEditorCompanionTexts
