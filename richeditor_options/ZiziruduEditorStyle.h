#pragma once

#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

// A CSS class style of the rich text editor's text-style or paragraph-style menu: the class "__se__" + Name.
class ZiziruduEditorStyle {
public:
    enum class Types : qint64 { Text = 0, Paragraph = 1 };

    ZiziruduEditorStyle(Types type, const QString& name, const QString& displayName, const QString& css)
        : CSS(css), DisplayName(displayName), Name(name), Type(type) {}

    // ".__se__" + Name + "{" + CSS + "}", line ends kept.
    QString toCSS() const;
    // {"name": DisplayName, "class": "__se__" + Name}
    nlohmann::ordered_json toJSON() const;

    QString CSS;         // the declarations inside the class rule's braces
    QString DisplayName; // the menu label
    QString Name;        // the class-name suffix
    QVariant Tag;        // the program's own
    Types Type = Types::Text;
};
