/*
 * Turns a custom entry's icon value into escaped button content and fills plug-in templates with
 * it. iconText picks the content by icon kind: it encodes pictures as base64 PNG, passes text
 * through the matching text helper, or looks up a built-in drawing. fillTemplate then puts that
 * content, the ID, the escaped title and the caller's values into the template in a single pass.
 */
#include "ZiziruduEditorToolbarCustomEntry.h"

#include "ZiziruduDesktopControl.h"
#include "ZiziruduEditorErrors.h"
#include "ZiziruduEditorOptionTexts.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>

namespace {

bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString;
}

// A QPixmap is converted to an image first. Any other type is read as a QImage, which gives a null
// image for non-image values and so raises below.
QString pngBase64(const QVariant& picture) {
    const QImage image =
        picture.typeId() == QMetaType::QPixmap ? picture.value<QPixmap>().toImage() : picture.value<QImage>();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        throw ZiziruduPictureError("The toolbar icon picture cannot be encoded as PNG");
    }
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

void ZiziruduEditorToolbarCustomEntry::setIconValue(const QVariant& value) {
    assignAndUpdate(mIconValue, value);
}

QString ZiziruduEditorToolbarCustomEntry::iconText() {
    using namespace ZiziruduEditorOptionTexts;
    const QVariant& value = mIconValue;
    // A value of the wrong type for its kind gives an empty text rather than an error; for
    // example, Picture with a string value gives nothing.
    switch (Icon()) {
    case Icons::Picture:
        if (value.typeId() == QMetaType::QImage || value.typeId() == QMetaType::QPixmap) {
            return ZiziruduDesktopControl::EscapeString(PictureIcon(pngBase64(value)));
        }
        return QString();
    case Icons::FontClass:
        return isText(value) ? ZiziruduDesktopControl::EscapeString(FontClassIcon(value.toString())) : QString();
    case Icons::ImageURL:
        return isText(value) ? ZiziruduDesktopControl::EscapeString(ImageUrlIcon(value.toString())) : QString();
    case Icons::Markup:
        return isText(value) ? ZiziruduDesktopControl::EscapeString(value.toString()) : QString();
    default:
        // Stored ready for a single-quoted literal.
        return iconDrawing(iconName(Icon()));
    }
}

QString ZiziruduEditorToolbarCustomEntry::fillTemplate(const QString& templateText, const QString& values) {
    using namespace ZiziruduEditorOptionTexts;
    // The default branch of iconText reads both tables, so both must exist before the replacements
    // are built.
    if (!iconValues() || !iconSVG()) {
        buildIconValues();
    }
    const std::pair<QLatin1String, QString> replacements[] = {
        {QLatin1String(IdPlaceholder), ID},
        {QLatin1String(TitlePlaceholder), ZiziruduDesktopControl::EscapeString(Title())},
        {QLatin1String(IconPlaceholder), iconText()},
        {QLatin1String(ValuesPlaceholder), values},
    };
    QString script;
    // This is only a size hint; the text grows as needed.
    script.reserve(templateText.size() + replacements[2].second.size() * 2);
    qsizetype position = 0;
    while (position < templateText.size()) {
        const qsizetype next = templateText.indexOf(QLatin1Char('%'), position);
        if (next < 0) {
            script += QStringView(templateText).mid(position);
            break;
        }
        script += QStringView(templateText).mid(position, next - position);
        position = next;
        bool replaced = false;
        // The first placeholder in this order that starts at the '%' wins. A '%' that starts none
        // of them is copied below, and the scan moves on by one character.
        for (const auto& [placeholder, text] : replacements) {
            if (QStringView(templateText).mid(position).startsWith(placeholder)) {
                script += text;
                position += placeholder.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            script += QLatin1Char('%');
            ++position;
        }
    }
    return script;
}
