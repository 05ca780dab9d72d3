#include "Pictures.h"

#include <QHash>

namespace Pictures {

QImage Load(const QString& name) {
    static QHash<QString, QImage> cache;
    const auto cached = cache.constFind(name);
    if (cached != cache.constEnd()) {
        return *cached;
    }
    QImage picture(QStringLiteral(":/pictures/") + name + QStringLiteral(".png"));
    if (picture.isNull()) {
        return picture; // missing: not remembered, so the next read looks again
    }
    cache.insert(name, picture);
    return picture;
}

QImage open_16() {
    return Load(QStringLiteral("open_16"));
}
QImage save_16() {
    return Load(QStringLiteral("save_16"));
}
QImage clear_16() {
    return Load(QStringLiteral("clear_16"));
}
QImage print_16() {
    return Load(QStringLiteral("print_16"));
}
QImage help_16() {
    return Load(QStringLiteral("help_16"));
}
QImage undo_16() {
    return Load(QStringLiteral("undo_16"));
}
QImage undo_16_dk() {
    return Load(QStringLiteral("undo_16_dk"));
}
QImage redo_16() {
    return Load(QStringLiteral("redo_16"));
}
QImage redo_16_dk() {
    return Load(QStringLiteral("redo_16_dk"));
}

} // namespace Pictures
