/*
 * Holds what every toolbar entry shares: its type, title and icon, the class-wide icon tables, and
 * the text the script library reads for it. Setters go through assignAndUpdate, so a linked entry
 * re-sends the toolbar through its editor. toString turns a built-in type into its fixed entry
 * name and a custom header into a key-title-icon string, building the icon tables on first use.
 * iconName maps an icon code to a name and iconDrawing maps a name to stored markup; both raise
 * when the key is missing.
 */
#include "ZiziruduEditorToolbarItem.h"

#include "ZiziruduDesktopControl.h"
#include "ZiziruduEditorErrors.h"
#include "ZiziruduEditorToolbarIconTable.h"

#include <array>

namespace {

// The icon names by code: the order of ZiziruduEditorToolbarItem::Icons 0 to 74.
constexpr std::array<const char*, 75> iconNamesByCode = {
    "more_text",
    "more_paragraph",
    "more_plus",
    "more_horizontal",
    "more_vertical",
    "redo",
    "undo",
    "bold",
    "italic",
    "underline",
    "strike",
    "subscript",
    "superscript",
    "erase",
    "indent",
    "outdent",
    "expansion",
    "reduction",
    "code_view",
    "preview",
    "print",
    "template",
    "line_height",
    "paragraph_style",
    "text_style",
    "save",
    "blockquote",
    "arrow_down",
    "align_justify",
    "align_left",
    "align_right",
    "align_center",
    "font_color",
    "highlight_color",
    "list_bullets",
    "list_number",
    "horizontal_rule",
    "show_blocks",
    "cancel",
    "image",
    "video",
    "link",
    "math",
    "unlink",
    "table",
    "table_header",
    "merge_cell",
    "split_cell",
    "caption",
    "edit",
    "delete",
    "modify",
    "revert",
    "auto_size",
    "insert_row_below",
    "insert_row_above",
    "insert_column_left",
    "insert_column_right",
    "delete_row",
    "delete_column",
    "fixed_column_width",
    "rotate_left",
    "rotate_right",
    "mirror_horizontal",
    "mirror_vertical",
    "checked",
    "line_break",
    "audio",
    "image_gallery",
    "bookmark",
    "download",
    "attachment",
    "map",
    "magic_stick",
    "empty_file",
};
// Names and drawings must pair one to one, so the build stops when the drawing table and the name
// list differ in length.
static_assert(std::size(ZiziruduEditorToolbarIconTable::drawings) == iconNamesByCode.size(),
              "the script library's default icon set no longer has one drawing per icon code");

// The "buttonList" entries of the built-in types 0 to 30 and 32.
const char* builtInEntry(ZiziruduEditorToolbarItem::Types type) {
    static constexpr std::array<const char*, 33> entries = {
        "undo",       "redo",       "template",       "font",           "fontSize",    "fontColor",    "hiliteColor",
        "lineHeight", "align",      "formatBlock",    "paragraphStyle", "textStyle",   "blockquote",   "bold",
        "italic",     "underline",  "strike",         "subscript",      "superscript", "removeFormat", "outdent",
        "indent",     "list",       "horizontalRule", "table",          "link",        "image",        "video",
        "audio",      "showBlocks", "codeView",       nullptr,          "save",
    };
    const qint64 index = qint64(type);
    return index >= 0 && index < qint64(entries.size()) ? entries[size_t(index)] : nullptr;
}

} // namespace

// Title and icon go through their setters, so construction runs the same update path that a later
// change would.
ZiziruduEditorToolbarItem::ZiziruduEditorToolbarItem(const QString& title, Icons icon)
    : ID(ZiziruduDesktopControl::GenerateUUID()) {
    setTitle(title);
    setIcon(icon);
    Type = Types::Custom;
}

ZiziruduEditorToolbarItem::ZiziruduEditorToolbarItem(Types type) : Type(type) {}

ZiziruduEditorToolbarItem::~ZiziruduEditorToolbarItem() = default;

void ZiziruduEditorToolbarItem::setIcon(Icons value) {
    assignAndUpdate(mIcon, value);
}

void ZiziruduEditorToolbarItem::setTitle(const QString& value) {
    assignAndUpdate(mTitle, value);
}

void ZiziruduEditorToolbarItem::updateToolbar() {
    if (ZiziruduEditorOptionsHost* editor = mParent()) {
        editor->updateToolbar();
    }
}

QString ZiziruduEditorToolbarItem::toString() {
    // Only the name table is used here, so only its absence triggers a build.
    if (!iconValues()) {
        buildIconValues();
    }
    // A custom header with icon 7 ends in "-default.bold". Codes 75 to 78 have no name, so
    // iconName raises for them.
    if (Type == Types::Custom) {
        // The library reads ":key-title-icon"; "default." selects its own drawing of that name.
        return QStringLiteral(":") + ID + QStringLiteral("-") + ZiziruduDesktopControl::EscapeString(Title()) +
               QStringLiteral("-default.") + iconName(Icon());
    }
    // A built-in type gives its fixed name; for example, type 13 gives "bold" and type 32 gives
    // "save".
    const char* entry = builtInEntry(Type);
    return entry ? QString::fromLatin1(entry) : QString();
}

// A function-local static: one table for the whole class, empty until buildIconValues fills it.
std::optional<ZiziruduEditorToolbarItem::IconNameTable>& ZiziruduEditorToolbarItem::iconValues() {
    static std::optional<IconNameTable> table;
    return table;
}

std::optional<ZiziruduEditorToolbarItem::IconDrawingTable>& ZiziruduEditorToolbarItem::iconSVG() {
    static std::optional<IconDrawingTable> table;
    return table;
}

void ZiziruduEditorToolbarItem::buildIconValues() {
    // The two tables are built together; if only one exists, both are rebuilt and replaced.
    if (iconValues() && iconSVG()) {
        return;
    }
    IconNameTable names;
    names.reserve(qsizetype(iconNamesByCode.size()));
    for (size_t code = 0; code < iconNamesByCode.size(); ++code) {
        // Codes are the array positions, so the name list must keep the order of Icons.
        names.insert(qint64(code), QString::fromLatin1(iconNamesByCode[code]));
    }
    // The drawings stay in the program's constant data; the table only refers to them.
    IconDrawingTable drawings;
    drawings.reserve(qsizetype(std::size(ZiziruduEditorToolbarIconTable::drawings)));
    for (const auto& drawing : ZiziruduEditorToolbarIconTable::drawings) {
        drawings.insert(QString::fromRawData(drawing.name.constData(), drawing.name.size()),
                        QString::fromRawData(drawing.markup.constData(), drawing.markup.size()));
    }
    // Both tables are set only after both loops finish, so an exception in either loop leaves the
    // earlier state untouched.
    iconValues() = std::move(names);
    iconSVG() = std::move(drawings);
}

QString ZiziruduEditorToolbarItem::iconName(Icons icon) {
    const auto& table = iconValues();
    // A default iterator is used when the table was never built; the first test of the condition
    // below rules that case out before any comparison is made.
    const auto found = table ? table->constFind(qint64(icon)) : IconNameTable::const_iterator();
    if (!table || found == table->cend()) {
        throw ZiziruduKeyNotFoundError("No toolbar icon has the code " + std::to_string(qint64(icon)));
    }
    return *found;
}

// Returns the markup as stored; iconText places it unescaped into a single-quoted literal.
QString ZiziruduEditorToolbarItem::iconDrawing(const QString& name) {
    const auto& table = iconSVG();
    const auto found = table ? table->constFind(name) : IconDrawingTable::const_iterator();
    if (!table || found == table->cend()) {
        throw ZiziruduKeyNotFoundError("No toolbar icon drawing is named " + name.toStdString());
    }
    return *found;
}
