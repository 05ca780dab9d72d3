#pragma once

#include "ZiziruduEditorOptionsLink.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>

class ZiziruduEditorLineHeights;

// The rich text editor's fonts: the names of the font menu ("font" option), the sizes of the size menu
// ("fontSize"), the default face and size, web-font tags for the page head, and the line-height choices.
// While linked, every change of the names or of the defaults asks the editor to re-send the font names once.
class ZiziruduEditorFonts : public ZiziruduEditorOptionsLink {
public:
    // The installed font families (except "@" names), sorted; the 16 default sizes; the line-height list.
    ZiziruduEditorFonts();
    ~ZiziruduEditorFonts();
    ZiziruduEditorFonts(const ZiziruduEditorFonts&) = delete;
    ZiziruduEditorFonts& operator=(const ZiziruduEditorFonts&) = delete;

    // Adds a name at its sorted place, and the tag (HTML that makes the font available) to the page head at once
    // and to the collected tags. An empty name, or one already listed in any letter case, changes nothing.
    void Add(const QString& name, const QString& tag = QString());
    // The name at the index, or the empty text outside 0 to LastIndex().
    QString Item(qint64 index) const;
    qint64 LastIndex() const { return qint64(fonts.size()) - 1; }
    // An index outside 0 to LastIndex(): nothing at all. Tags stay collected.
    void Remove(qint64 index);
    // Notifies also when the list was empty already. Tags stay collected.
    void RemoveAll();

    // Every tag ever added, joined in the order added.
    QString getFontTags() const;
    // The "font" and "fontSize" values; "{}" for an empty list.
    nlohmann::ordered_json namesToJSON() const;
    nlohmann::ordered_json sizesToJSON() const;

    // Setting either default on a linked list re-sends the font names, also for the same value.
    QString DefaultFace() const { return mDefaultFace; }
    void setDefaultFace(const QString& value);
    qint64 DefaultSize() const { return mDefaultSize; }
    void setDefaultSize(qint64 value);
    // Lives only in the page: 0.0 while unlinked; writing while unlinked does nothing.
    double DefaultLineHeight() const;
    void setDefaultLineHeight(double value);

    ZiziruduEditorLineHeights* LineHeights() const { return mLineHeights.get(); }

    // The sizes of the size menu in menu order; changing them notifies nobody.
    QList<qint64> Sizes;

private:
    void updateFonts();
    void sortFonts();

    QStringList fonts;
    QStringList fontTags;
    QString mDefaultFace = QStringLiteral("Helvetica");
    qint64 mDefaultSize = 10;
    std::unique_ptr<ZiziruduEditorLineHeights> mLineHeights;
};
