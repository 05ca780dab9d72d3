#pragma once

#include <QString>

#include <functional>

// Opens a local file with the system's default application for it. Tests replace the handler so that nothing
// starts outside the test.
namespace ZiziruduFileOpener {

using Handler = std::function<bool(const QString& path)>;

// Opens the file through the current handler; false when it could not be handed over.
bool Open(const QString& path);

// Installs a handler (an empty one restores the system's); returns the previous one.
Handler SetHandler(Handler handler);

} // namespace ZiziruduFileOpener
