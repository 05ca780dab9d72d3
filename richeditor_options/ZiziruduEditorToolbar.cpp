/*
 * Builds the default toolbar of seven named sections and keeps each section linked to the same
 * editor as the toolbar. An insertion clamps the index, links the section, then notifies through
 * the option list, and undoes both the insertion and the link if that fails. The enabled, visible
 * and padding settings are stored and also sent as scripts to a linked page.
 */
#include "ZiziruduEditorToolbar.h"

#include "ZiziruduEditorErrors.h"
#include "ZiziruduEditorOptionTexts.h"
#include "ZiziruduScriptValues.h"

ZiziruduEditorToolbar::ZiziruduEditorToolbar() {
    using Types = ZiziruduEditorToolbarItem::Types;
    // Each pair is a section name and its item types in toolbar order.
    const std::pair<const char*, QList<Types>> defaults[] = {
        {"Edit", {Types::Undo, Types::Redo}},
        {"Font", {Types::FormatBlock, Types::Font, Types::FontSize, Types::LineHeight}},
        {"Color", {Types::FontColor, Types::HiliteColor}},
        {"Style",
         {Types::Bold, Types::Italic, Types::Underline, Types::Strike, Types::Subscript, Types::Superscript,
          Types::Blockquote, Types::RemoveFormat}},
        {"Indent", {Types::Align, Types::Outdent, Types::Indent}},
        {"Insert",
         {Types::List, Types::HorizontalRule, Types::Table, Types::Link, Types::Image, Types::Video, Types::Audio}},
        {"View", {Types::ShowBlocks, Types::CodeView}},
    };
    for (const auto& [name, types] : defaults) {
        auto section = std::make_shared<ZiziruduEditorToolbarSection>(QString::fromLatin1(name));
        for (Types type : types) {
            section->Add(std::make_shared<ZiziruduEditorToolbarItem>(type));
        }
        // The section is appended directly with no notification, because a new toolbar is not yet
        // linked.
        entries.append(section);
    }
}

void ZiziruduEditorToolbar::setMParent(ZiziruduEditorOptionsHost* editor) {
    ZiziruduEditorOptionsLink::setMParent(editor);
    // Sections share the toolbar's editor. Sections added later are linked in AddAt.
    for (const SectionPointer& section : std::as_const(entries)) {
        section->setMParent(editor);
    }
}

void ZiziruduEditorToolbar::changed() {
    if (ZiziruduEditorOptionsHost* editor = mParent()) {
        editor->updateToolbar();
    }
}

void ZiziruduEditorToolbar::Add(const SectionPointer& section) {
    AddAt(LastIndex() + 1, section);
}

void ZiziruduEditorToolbar::AddAt(qint64 index, const SectionPointer& section) {
    // Example: with seven sections, AddAt(10, s) appends at 7 and AddAt(-2, s) inserts at 0.
    index = qBound(qint64(0), index, LastIndex() + 1);
    if (!section) {
        // A missing section at the end, as Add(nullptr) gives, is ignored. Anywhere inside the
        // list it throws.
        if (index <= LastIndex()) {
            throw ZiziruduNilObjectError("A missing toolbar section cannot be inserted at " + std::to_string(index));
        }
        return;
    }
    // Remembers the section's own links, so a failed toolbar update can restore them as well as
    // take the section out.
    const ZiziruduEditorToolbarSection::Links previous = section->links();
    section->setMParent(mParent());
    insertAndNotify(qsizetype(index), section, [&] { section->restore(previous); });
}

ZiziruduEditorToolbar::SectionPointer ZiziruduEditorToolbar::Item(const QString& name) const {
    for (const SectionPointer& section : entries) {
        // The first section whose name matches in any letter case wins, and no match gives
        // nothing.
        if (section->Name.compare(name, Qt::CaseInsensitive) == 0) {
            return section;
        }
    }
    return nullptr;
}

nlohmann::ordered_json ZiziruduEditorToolbar::toJSON() const {
    return jsonList([](auto& list, const ZiziruduEditorToolbarSection& section) { list.append(section.toJSON()); });
}

void ZiziruduEditorToolbar::runScript(const QString& script) {
    if (ZiziruduEditorOptionsHost* editor = mParent()) {
        editor->runOptionScript(script);
    }
}

void ZiziruduEditorToolbar::setEnabled(bool value) {
    // The value is stored and sent even when it is unchanged. While unlinked, it is only stored.
    mEnabled = value;
    runScript(ZiziruduEditorOptionTexts::ToolbarEnabledScript(value));
}

void ZiziruduEditorToolbar::setVisible(bool value) {
    mVisible = value;
    runScript(ZiziruduEditorOptionTexts::ToolbarVisibleScript(value));
}

void ZiziruduEditorToolbar::setSectionPadding(qint64 value) {
    // The full value is kept, while the page gets half on each side: 7 sends 3px.
    mSectionMargin = value;
    // Half on each side, truncated toward zero as integer division does.
    runScript(ZiziruduEditorOptionTexts::SectionPaddingScript(ZiziruduScriptValues::formatInteger(value / 2)));
}
