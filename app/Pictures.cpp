#include "Pictures.h"

#include <QHash>

namespace Pictures {

kqPicture Load(const QString& name) {
    static QHash<QString, kqPicture> cache;
    const auto cached = cache.constFind(name);
    if (cached != cache.constEnd()) {
        return *cached;
    }
    const QString base = QStringLiteral(":/pictures/") + name;
    const QImage nominal(base + QStringLiteral(".png"));
    if (nominal.isNull()) {
        return kqPicture(); // missing: not remembered, so the next read looks again
    }
    const kqPicture picture(nominal.size(), {nominal, QImage(base + QStringLiteral("@2x.png"))});
    cache.insert(name, picture);
    return picture;
}

kqPicture open_16() {
    return Load(QStringLiteral("open_16"));
}
kqPicture save_16() {
    return Load(QStringLiteral("save_16"));
}
kqPicture clear_16() {
    return Load(QStringLiteral("clear_16"));
}
kqPicture print_16() {
    return Load(QStringLiteral("print_16"));
}
kqPicture help_16() {
    return Load(QStringLiteral("help_16"));
}
kqPicture undo_16() {
    return Load(QStringLiteral("undo_16"));
}
kqPicture undo_16_dk() {
    return Load(QStringLiteral("undo_16_dk"));
}
kqPicture redo_16() {
    return Load(QStringLiteral("redo_16"));
}
kqPicture redo_16_dk() {
    return Load(QStringLiteral("redo_16_dk"));
}

} // namespace Pictures
