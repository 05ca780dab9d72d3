#pragma once

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>

class QLabel;
class QLineEdit;
class kqButton;

// Texts in rectangles that the design fixed for another desktop's fonts: here the same font can be taller and
// wider, and a user can choose a larger desktop font. A text keeps its font where it fits, else it takes the
// largest smaller size of that font at which it does.
namespace FittedText {

// Every line of text (lines end at "\n") is within the box's width, and all of them within its height.
bool Fits(const QFont& font, const QString& text, const QSizeF& box);
// font when the text fits the box, else the largest smaller size of it at which it does.
QFont Fit(const QFont& font, const QString& text, const QSizeF& box);

// The label's text in font, made to fit the label as it is now.
void FitLabel(QLabel* label, const QFont& font);
// Labels that stand together share one size: the largest at which each of them fits.
void FitLabels(const QList<QLabel*>& labels, const QFont& font);
// The drawn buttons' captions in font, made to fit between each one's left offset and its menu mark (or its
// edge), at one size for the row.
void FitCaptions(const QList<kqButton*>& buttons, const QFont& font);
// The room the button leaves its caption.
QSizeF CaptionRoom(const kqButton* button);
// The field's text in font, made to fit the field's height with its frame and margins.
void FitField(QLineEdit* field, const QFont& font);

} // namespace FittedText
