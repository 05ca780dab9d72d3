#pragma once

#include <QImage>
#include <QString>

// The program's named pictures, loaded from its resources on first use and kept; a null image while the resources
// have no picture of that name.
namespace Pictures {

QImage Load(const QString& name);

QImage open_16();
QImage save_16();
QImage clear_16();
QImage print_16();
QImage help_16();
QImage undo_16();
QImage undo_16_dk();
QImage redo_16();
QImage redo_16_dk();

} // namespace Pictures
