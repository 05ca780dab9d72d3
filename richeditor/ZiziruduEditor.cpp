#include "ZiziruduEditor.h"

#include "ZiziruduEditorFonts.h"
#include "ZiziruduEditorLineHeights.h"
#include "ZiziruduEditorStyles.h"
#include "ZiziruduEditorTemplates.h"
#include "ZiziruduEditorTexts.h"
#include "ZiziruduEditorToolbar.h"
#include "ZiziruduEditorToolbarCustomEntry.h"
#include "ZiziruduScriptValues.h"

ZiziruduEditor::ZiziruduEditor(QWidget* parent) : ZiziruduDesktopControl(parent) {
    // Each model is linked right after it is made; linking sends nothing.
    mToolbar = std::make_unique<ZiziruduEditorToolbar>();
    mToolbar->setMParent(this);
    mFonts = std::make_unique<ZiziruduEditorFonts>();
    mFonts->setMParent(this);
    mFonts->LineHeights()->setMParent(this);
    mTemplates = std::make_unique<ZiziruduEditorTemplates>();
    mTemplates->setMParent(this);
    mStyles = std::make_unique<ZiziruduEditorStyles>();
    mStyles->setMParent(this);
}

ZiziruduEditor::~ZiziruduEditor() = default;

QStringList ZiziruduEditor::loadCustomButtons() {
    QStringList names;
    QStringList scripts;
    for (qint64 s = 0; s <= mToolbar->LastIndex(); ++s) {
        const auto section = mToolbar->Item(s);
        if (!section) {
            continue;
        }
        for (qint64 i = 0; i <= section->LastIndex(); ++i) {
            auto* entry = dynamic_cast<ZiziruduEditorToolbarCustomEntry*>(section->Item(i).get());
            if (entry) {
                names.append(entry->toPluginString());
                scripts.append(entry->toJavaScript());
            }
        }
    }
    for (const QString& script : std::as_const(scripts)) {
        ExecuteJavaScript(script);
    }
    return names;
}

void ZiziruduEditor::updateToolbar() {
    // Both parts can fail on a custom entry; take the entries before anything reaches the page.
    const QString buttonList = ZiziruduScriptValues::jsonText(mToolbar->toJSON());
    const QStringList plugins = loadCustomButtons();
    ExecuteJavaScript(ZiziruduEditorTexts::ToolbarOptionsScript(plugins.join(QStringLiteral(", ")), buttonList));
}

void ZiziruduEditor::updateFonts() {
    ExecuteJS(ZiziruduEditorTexts::FontsOptionScript(ZiziruduScriptValues::jsonText(mFonts->namesToJSON())));
}

void ZiziruduEditor::updateFontSizes() {
    ExecuteJS(ZiziruduEditorTexts::FontSizesOptionScript(ZiziruduScriptValues::jsonText(mFonts->sizesToJSON())));
}

void ZiziruduEditor::updateLineHeights() {
    ExecuteJS(
        ZiziruduEditorTexts::LineHeightsOptionScript(ZiziruduScriptValues::jsonText(mFonts->LineHeights()->toJSON())));
}

void ZiziruduEditor::updateParagraphStyles() {
    ExecuteJS(ZiziruduEditorTexts::ParagraphStylesOptionScript(
        ZiziruduScriptValues::jsonText(mStyles->toJSON(ZiziruduEditorStyle::Types::Paragraph))));
}

void ZiziruduEditor::updateTextStyles() {
    ExecuteJS(ZiziruduEditorTexts::TextStylesOptionScript(
        ZiziruduScriptValues::jsonText(mStyles->toJSON(ZiziruduEditorStyle::Types::Text))));
}

void ZiziruduEditor::updateTemplates() {
    ExecuteJS(ZiziruduEditorTexts::TemplatesOptionScript(ZiziruduScriptValues::jsonText(mTemplates->toJSON())));
}
