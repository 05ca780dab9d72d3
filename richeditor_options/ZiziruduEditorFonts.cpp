/*
 * Holds the font menu's names, the collected web-font tags and the default face and size, and
 * turns them into the "font" and "fontSize" option values. Each change of the names or the
 * defaults goes through updateFonts, which asks a linked editor to re-send the fonts. The line
 * height is not kept here: it is read from and written to the page by script each time.
 */
#include "ZiziruduEditorFonts.h"

#include "ZiziruduDesktopControl.h"
#include "ZiziruduEditorLineHeights.h"
#include "ZiziruduEditorOptionTexts.h"
#include "ZiziruduScriptValues.h"

#include <QFontDatabase>

ZiziruduEditorFonts::ZiziruduEditorFonts()
    : Sizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72},
      mLineHeights(std::make_unique<ZiziruduEditorLineHeights>()) {
    // Every installed family except those starting with "@" starts the menu, and sorting follows
    // once, after the loop.
    for (const QString& family : QFontDatabase::families()) {
        if (!family.startsWith(QLatin1Char('@'))) {
            fonts.append(family);
        }
    }
    sortFonts();
}

ZiziruduEditorFonts::~ZiziruduEditorFonts() = default;

void ZiziruduEditorFonts::updateFonts() {
    // While unlinked, a change stays in the model only.
    if (ZiziruduEditorOptionsHost* editor = mParent()) {
        editor->updateFonts();
    }
}

void ZiziruduEditorFonts::sortFonts() {
    // Font family names do not depend on letter case, so neither does their menu order.
    fonts.sort(Qt::CaseInsensitive);
}

void ZiziruduEditorFonts::Add(const QString& name, const QString& tag) {
    // The duplicate test ignores letter case, as sortFonts does, so "arial" is refused once
    // "Arial" is listed.
    if (name.isEmpty() || fonts.contains(name, Qt::CaseInsensitive)) {
        return;
    }
    fonts.append(name);
    sortFonts();
    // The tag goes into the page head at once, escaped for the quoted literal of FontTagScript. It
    // is kept for getFontTags also while unlinked.
    if (!tag.isEmpty()) {
        if (ZiziruduEditorOptionsHost* editor = mParent()) {
            editor->runOptionScript(
                ZiziruduEditorOptionTexts::FontTagScript(ZiziruduDesktopControl::EscapeString(tag)));
        }
        fontTags.append(tag);
    }
    updateFonts();
}

QString ZiziruduEditorFonts::Item(qint64 index) const {
    // For three names LastIndex() is 2, so 3 or -1 give the empty text instead of reaching
    // QStringList::at.
    return index >= 0 && index <= LastIndex() ? fonts.at(qsizetype(index)) : QString();
}

void ZiziruduEditorFonts::Remove(qint64 index) {
    if (index < 0 || index > LastIndex()) {
        return;
    }
    // Any tag added with this name stays in fontTags.
    fonts.removeAt(qsizetype(index));
    updateFonts();
}

void ZiziruduEditorFonts::RemoveAll() {
    fonts.clear();
    updateFonts();
}

QString ZiziruduEditorFonts::getFontTags() const {
    return fontTags.join(QString());
}

nlohmann::ordered_json ZiziruduEditorFonts::namesToJSON() const {
    ZiziruduScriptValues::JsonList list;
    for (const QString& name : fonts) {
        list.append(name.toStdString());
    }
    return list.take();
}

nlohmann::ordered_json ZiziruduEditorFonts::sizesToJSON() const {
    ZiziruduScriptValues::JsonList list;
    for (qint64 size : Sizes) {
        list.append(size);
    }
    return list.take();
}

void ZiziruduEditorFonts::setDefaultFace(const QString& value) {
    mDefaultFace = value;
    updateFonts();
}

void ZiziruduEditorFonts::setDefaultSize(qint64 value) {
    mDefaultSize = value;
    updateFonts();
}

// Nothing is cached, so each read asks the page. A missing answer reaches leadingNumber as the
// empty text.
double ZiziruduEditorFonts::DefaultLineHeight() const {
    ZiziruduEditorOptionsHost* editor = mParent();
    if (!editor) {
        return 0.0;
    }
    const std::optional<QString> answer =
        editor->queryOptionScript(ZiziruduEditorOptionTexts::DefaultLineHeightQuery());
    return ZiziruduScriptValues::leadingNumber(answer.value_or(QString()));
}

// The factor is written to the page only, so DefaultLineHeight sees it only through the page's
// answer.
void ZiziruduEditorFonts::setDefaultLineHeight(double value) {
    if (ZiziruduEditorOptionsHost* editor = mParent()) {
        editor->runOptionScript(
            ZiziruduEditorOptionTexts::DefaultLineHeightScript(ZiziruduScriptValues::formatFraction(value)));
    }
}
