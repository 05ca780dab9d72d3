/*
 * Renders styles as class rules and menu entries and pushes them to a linked editor's page. Add
 * appends the style, loads its rule into the page as a style-sheet link, then re-sends the menu of
 * the style's type. Removals go through the option list and re-send by type instead of through
 * changed.
 */
#include "ZiziruduEditorStyles.h"

#include "ZiziruduDesktopControl.h"
#include "ZiziruduEditorOptionTexts.h"

QString ZiziruduEditorStyle::toCSS() const {
    return QStringLiteral(".__se__") + Name + QStringLiteral("{") + CSS + QStringLiteral("}");
}

nlohmann::ordered_json ZiziruduEditorStyle::toJSON() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["name"] = DisplayName.toStdString();
    object["class"] = (QStringLiteral("__se__") + Name).toStdString();
    return object;
}

void ZiziruduEditorStyles::Add(const EntryPointer& style) {
    // An incomplete style is dropped silently and nothing is appended.
    if (!style || style->Name.isEmpty() || style->CSS.isEmpty() || style->DisplayName.isEmpty()) {
        return;
    }
    // The style is appended directly, not through insertAndNotify, so a failing update does not
    // take it out again.
    entries.append(style);
    ZiziruduEditorOptionsHost* editor = mParent();
    if (!editor) {
        return;
    }
    // The rule is loaded before the menu is re-sent. A type that is neither Paragraph nor Text is
    // loaded but re-sends no menu.
    load(style);
    if (style->Type == ZiziruduEditorStyle::Types::Paragraph) {
        editor->updateParagraphStyles();
    } else if (style->Type == ZiziruduEditorStyle::Types::Text) {
        editor->updateTextStyles();
    }
}

void ZiziruduEditorStyles::load(const EntryPointer& style) {
    ZiziruduEditorOptionsHost* editor = mParent();
    if (!style || !editor) {
        return;
    }
    QString rule = style->toCSS();
    // Line ends are dropped before encoding. Example: ".__se__Big{font-size:2em;\r\n}" becomes
    // ".__se__Big{font-size:2em;}".
    rule.remove(QLatin1Char('\r'));
    rule.remove(QLatin1Char('\n'));
    const QString base64 = QString::fromLatin1(rule.toUtf8().toBase64());
    editor->runOptionScript(
        ZiziruduEditorOptionTexts::StyleLinkScript(base64, ZiziruduDesktopControl::EscapeString(style->Name)));
}

void ZiziruduEditorStyles::removedEntry(const ZiziruduEditorStyle& style) {
    if (ZiziruduEditorOptionsHost* editor = mParent()) {
        if (style.Type == ZiziruduEditorStyle::Types::Paragraph) {
            editor->updateParagraphStyles();
        } else {
            editor->updateTextStyles();
        }
    }
}

void ZiziruduEditorStyles::removedAll() {
    if (ZiziruduEditorOptionsHost* editor = mParent()) {
        // Both menus are re-sent without looking at which types were removed.
        editor->updateParagraphStyles();
        editor->updateTextStyles();
    }
}

QString ZiziruduEditorStyles::toCSS() const {
    QString css;
    for (const EntryPointer& style : entries) {
        css += style->toCSS();
    }
    return css;
}

nlohmann::ordered_json ZiziruduEditorStyles::toJSON(ZiziruduEditorStyle::Types type) const {
    return jsonList([type](auto& list, const ZiziruduEditorStyle& style) {
        if (style.Type == type) {
            list.append(style.toJSON());
        }
    });
}
