#pragma once

#include "kqPicture.h"

#include <QString>

// The program's named pictures, loaded from its resources on first use and kept; a null image while the resources
// have no picture of that name. Each holds its 16 px bitmap and, where there is one, its 32 px twin.
namespace Pictures {

kqPicture Load(const QString& name);

kqPicture open_16();
kqPicture save_16();
kqPicture clear_16();
kqPicture print_16();
kqPicture help_16();
kqPicture undo_16();
kqPicture undo_16_dk();
kqPicture redo_16();
kqPicture redo_16_dk();

} // namespace Pictures
