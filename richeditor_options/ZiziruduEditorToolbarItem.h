#pragma once

#include "ZiziruduEditorOptionsLink.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

// One entry of the rich text editor's toolbar: a built-in button of the script library named by its type, or a
// custom group header (type Custom) with an ID, a title and an icon. Its link to the editor is written by the section
// that holds it and notifies nobody.
class ZiziruduEditorToolbarItem : public ZiziruduEditorOptionsLink {
public:
    enum class Types : qint64 {
        Undo = 0,
        Redo = 1,
        Template = 2,
        Font = 3,
        FontSize = 4,
        FontColor = 5,
        HiliteColor = 6,
        LineHeight = 7,
        Align = 8,
        FormatBlock = 9,
        ParagraphStyle = 10,
        TextStyle = 11,
        Blockquote = 12,
        Bold = 13,
        Italic = 14,
        Underline = 15,
        Strike = 16,
        Subscript = 17,
        Superscript = 18,
        RemoveFormat = 19,
        Outdent = 20,
        Indent = 21,
        List = 22,
        HorizontalRule = 23,
        Table = 24,
        Link = 25,
        Image = 26,
        Video = 27,
        Audio = 28,
        ShowBlocks = 29,
        CodeView = 30,
        Custom = 31,
        Save = 32,
    };

    // 0 to 74 name the script library's built-in icons; 75 to 78 take their icon from a custom entry's IconValue.
    enum class Icons : qint64 {
        MoreText = 0,
        MoreParagraph = 1,
        MorePlus = 2,
        MoreHorizontal = 3,
        MoreVertical = 4,
        Redo = 5,
        Undo = 6,
        Bold = 7,
        Italic = 8,
        Underline = 9,
        Strike = 10,
        Subscript = 11,
        Superscript = 12,
        Erase = 13,
        Indent = 14,
        Outdent = 15,
        Expansion = 16,
        Reduction = 17,
        CodeView = 18,
        Preview = 19,
        Print = 20,
        Template = 21,
        LineHeight = 22,
        ParagraphStyle = 23,
        TextStyle = 24,
        Save = 25,
        Blockquote = 26,
        ArrowDown = 27,
        AlignJustify = 28,
        AlignLeft = 29,
        AlignRight = 30,
        AlignCenter = 31,
        FontColor = 32,
        HighlightColor = 33,
        ListBullets = 34,
        ListNumber = 35,
        HorizontalRule = 36,
        ShowBlocks = 37,
        Cancel = 38,
        Image = 39,
        Video = 40,
        Link = 41,
        Math = 42,
        Unlink = 43,
        Table = 44,
        TableHeader = 45,
        MergeCell = 46,
        SplitCell = 47,
        Caption = 48,
        Edit = 49,
        Delete = 50,
        Modify = 51,
        Revert = 52,
        AutoSize = 53,
        InsertRowBelow = 54,
        InsertRowAbove = 55,
        InsertColumnLeft = 56,
        InsertColumnRight = 57,
        DeleteRow = 58,
        DeleteColumn = 59,
        FixedColumnWidth = 60,
        RotateLeft = 61,
        RotateRight = 62,
        MirrorHorizontal = 63,
        MirrorVertical = 64,
        Checked = 65,
        LineBreak = 66,
        Audio = 67,
        ImageGallery = 68,
        Bookmark = 69,
        Download = 70,
        Attachment = 71,
        Map = 72,
        MagicStick = 73,
        EmptyFile = 74,
        Picture = 75,
        FontClass = 76,
        ImageURL = 77,
        Markup = 78,
    };

    // A custom entry: a new ID, the title and the icon, type Custom.
    ZiziruduEditorToolbarItem(const QString& title, Icons icon);
    // A built-in entry: only the type; no ID, no title, icon 0.
    explicit ZiziruduEditorToolbarItem(Types type);
    virtual ~ZiziruduEditorToolbarItem();
    ZiziruduEditorToolbarItem(const ZiziruduEditorToolbarItem&) = delete;
    ZiziruduEditorToolbarItem& operator=(const ZiziruduEditorToolbarItem&) = delete;

    // Setting the icon or the title of a linked item re-sends the toolbar, also for an unchanged value. When
    // that fails the old value is restored and the failure passes on.
    Icons Icon() const { return mIcon; }
    void setIcon(Icons value);
    QString Title() const { return mTitle; }
    void setTitle(const QString& value);

    // The item's "buttonList" entry. A custom header whose icon has no drawing raises ZiziruduKeyNotFoundError.
    virtual QString toString();

    QString ID;   // 25 random letters for a custom entry (the plug-in scripts use it in names); empty otherwise
    QVariant Tag; // the program's own; never read here
    Types Type = Types::Custom;

protected:
    // The class-wide icon tables: code to name and name to the stored drawing. Built together on first use.
    using IconNameTable = QHash<qint64, QString>;
    using IconDrawingTable = QHash<QString, QString>;
    static void buildIconValues();
    static std::optional<IconNameTable>& iconValues();
    static std::optional<IconDrawingTable>& iconSVG();
    // Lookups that raise ZiziruduKeyNotFoundError for a key without an entry.
    static QString iconName(Icons icon);
    static QString iconDrawing(const QString& name);

    // Asks the linked editor to re-send its toolbar; nothing while unlinked.
    void updateToolbar();
    // Stores a new value and re-sends the toolbar, putting the old value back when that fails.
    template <typename T> void assignAndUpdate(T& field, const T& value) {
        T old = field;
        field = value;
        try {
            updateToolbar();
        } catch (...) {
            field = std::move(old);
            throw;
        }
    }

private:
    Icons mIcon = Icons::MoreText;
    QString mTitle;
};
