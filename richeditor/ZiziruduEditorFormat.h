#pragma once

#include "ZiziruduEditorLink.h"

#include <QColor>
#include <QString>

// The rich text editor's text formatting companion, owned by the selection companion; the editor sets its
// back-link.
//
// It keeps no formatting of its own: every getter asks the linked editor's page about the selection and every
// setter applies the format there at once, whether or not the page is ready. While unlinked, getters answer
// neutral values (false, Justify, Paragraph, opaque white, "", 0, 1.0) and setters send nothing. Where the page
// gives no usable answer, the getters fall back to the font list's defaults or a fixed colour.
class ZiziruduEditorFormat : public ZiziruduEditorLink {
public:
    enum class Alignments : qint64 { Justify = 0, Left = 1, Center = 2, Right = 3 };
    enum class Blocks : qint64 {
        Paragraph = 0,
        Blockquote = 1,
        Preformatted = 2,
        Heading1 = 3,
        Heading2 = 4,
        Heading3 = 5,
        Heading4 = 6,
        Heading5 = 7,
        Heading6 = 8,
    };

    // The on/off styles: a setter sends its toggle only when the page reports the other state.
    bool Bold();
    void setBold(bool value);
    bool Italic();
    void setItalic(bool value);
    bool Underline();
    void setUnderline(bool value);
    bool Strikethrough();
    void setStrikethrough(bool value);
    bool Subscript();
    void setSubscript(bool value);
    bool Superscript();
    void setSuperscript(bool value);

    // Right wins over center over left; neither of them reads as Justify.
    Alignments Alignment();
    void setAlignment(Alignments value);
    Blocks Block();
    void setBlock(Blocks value);

    // Opaque black when the answer is no colour text.
    QColor FontColor();
    // An opaque colour goes as #RRGGBB; any other as rgba(), which the page reads with its opacity.
    void setFontColor(const QColor& value);
    // The background behind the selection; opaque white when the answer is no colour text.
    QColor HighlightColor();
    void setHighlightColor(const QColor& value);
    // The face without quotes, or the font list's default face.
    QString FontFace();
    // Applied as a style, as the font colour is: the content rules make every element inherit its face, which
    // would hide a face given as an attribute. A name the page cannot take as a font family applies nothing.
    void setFontFace(const QString& value);
    // Pixels, rounded to the nearest whole pixel; the font list's default size when the page answers none.
    qint64 FontSize();
    void setFontSize(qint64 pixels);
    // A multiple of the font size; the font list's default line height for "normal" or no answer.
    double LineHeight();
    void setLineHeight(double value);

private:
    bool queryCommandState(const QString& command);
    void setCommandState(const QString& command, bool value);
    QString ask(const QString& script);
};
