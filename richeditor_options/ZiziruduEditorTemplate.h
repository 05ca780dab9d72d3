#pragma once

#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

// An HTML template of the rich text editor's template menu.
class ZiziruduEditorTemplate {
public:
    ZiziruduEditorTemplate(const QString& name, const QString& html) : HTML(html), Name(name) {}

    // {"name": Name, "html": HTML}
    nlohmann::ordered_json toJSON() const;

    QString HTML; // the markup the script library inserts
    QString Name; // the menu label
    QVariant Tag; // the program's own
};
