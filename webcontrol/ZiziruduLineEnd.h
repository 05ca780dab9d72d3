#pragma once

#include <QString>

// The platform's line end, the one the host writes wherever it ends lines of its own: pages it assembles, the style
// sheet editor's text and the messages it shows.
namespace ZiziruduLineEnd {

inline QString Platform() {
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

} // namespace ZiziruduLineEnd
