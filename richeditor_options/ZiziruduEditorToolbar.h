#pragma once

#include "ZiziruduEditorToolbarSection.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <memory>

// The rich text editor's toolbar: an ordered list of sections, serialised as the script library's "buttonList"
// option, plus three page settings that go to the page directly.
//
// While the toolbar is linked to an editor, every list change asks the editor to re-send the toolbar, once per
// change; when that fails the change is undone and the failure passes on.
class ZiziruduEditorToolbar : public ZiziruduEditorOptionList<ZiziruduEditorToolbarSection>,
                              public ZiziruduEditorOptionsLink {
public:
    using SectionPointer = EntryPointer;

    // The seven default sections "Edit", "Font", "Color", "Style", "Indent", "Insert" and "View". Links nothing.
    ZiziruduEditorToolbar();

    // A missing section: nothing at all.
    void Add(const SectionPointer& section);
    // A negative index counts as 0, one past LastIndex() appends (a missing section is then ignored). A missing
    // section at an index inside the list raises ZiziruduNilObjectError.
    void AddAt(qint64 index, const SectionPointer& section);
    // The first section of that name, compared without regard to case, or nothing.
    SectionPointer Item(const QString& name) const;
    // Item by index, LastIndex, Remove and RemoveAll as every option list has them.
    using ZiziruduEditorOptionList::Item;
    // The "buttonList" value: one array of entries per section; "{}" for a toolbar without sections.
    nlohmann::ordered_json toJSON() const;

    // Each setter stores the value and, while linked, runs one script on the editor's page at once.
    bool Enabled() const { return mEnabled; }
    void setEnabled(bool value);
    bool Visible() const { return mVisible; }
    void setVisible(bool value);
    // The horizontal padding of every button group in pixels, half of it on each side.
    qint64 SectionPadding() const { return mSectionMargin; }
    void setSectionPadding(qint64 value);

    // Writing the link (mParent) passes it on to every section and so to every item; it notifies nobody.
    void setMParent(ZiziruduEditorOptionsHost* editor);

private:
    void changed() override;
    void runScript(const QString& script);

    bool mEnabled = true;
    bool mVisible = true;
    qint64 mSectionMargin = 0;
};
