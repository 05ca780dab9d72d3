/*
 * Turns return addresses into readable frame names: the frames the throw hook recorded for the
 * exception being handled, or a fresh backtrace when none were recorded. Each address is named by
 * its demangled symbol, else by its module and offset, else by the bare address.
 */
#include "FailureStack.h"

#include "ThrowHook.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>

namespace {

// backtrace fills at most this many frames, so deeper stacks lose their outermost frames.
constexpr int MaxFrames = 64;

QString describe(void* address) {
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_sname) {
        int status = 0;
        // The demangled name is malloc'ed, hence free; a nonzero status keeps the raw symbol.
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        const QString name = QString::fromUtf8(status == 0 && demangled ? demangled : info.dli_sname);
        std::free(demangled);
        return name;
    }
    if (info.dli_fname) {
        // Offset from the module's load base, e.g. 0x7f001234 in a module at 0x7f000000 gives
        // "+0x1234".
        return QStringLiteral("%1+0x%2")
            .arg(QString::fromLocal8Bit(info.dli_fname))
            .arg(quintptr(address) - quintptr(info.dli_fbase), 0, 16);
    }
    return QStringLiteral("0x%1").arg(quintptr(address), 0, 16);
}

QStringList toTexts(void* const* frames, int count, int skip) {
    QStringList stack;
    for (int i = skip; i < count; ++i) {
        stack.append(describe(frames[i]));
    }
    return stack;
}

} // namespace

namespace FailureStack {

QStringList ForCurrentException() {
    // The stack recorded at the last throw on this thread is the one of the failure being handled: a rethrow
    // records nothing new.
    void* const* frames = nullptr;
    const int count = LastThrowFrames(&frames);
    if (count > 0) {
        return toTexts(frames, count, 1);
    }
    return Capture(1);
}

QStringList Capture(int skip) {
    void* frames[MaxFrames];
    const int count = backtrace(frames, MaxFrames);
    // The extra one drops Capture's own frame, which backtrace always reports innermost.
    return toTexts(frames, count, skip + 1);
}

} // namespace FailureStack
