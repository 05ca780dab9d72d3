// Records the call stack at every C++ throw, so a failure caught far away can still tell where it was made.
// This file must not include <cxxabi.h>, which declares the function it replaces.
#include "ThrowHook.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <typeinfo>

namespace {

constexpr int MaxFrames = 64;
thread_local void* recordedFrames[MaxFrames];
thread_local int recordedCount = 0;

} // namespace

int LastThrowFrames(void* const** frames) {
    *frames = recordedFrames;
    return recordedCount;
}

extern "C" [[noreturn]] void __cxa_throw(void* exception, std::type_info* type, void (*destructor)(void*)) {
    using Throw = void (*)(void*, std::type_info*, void (*)(void*));
    static const Throw realThrow = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
    recordedCount = backtrace(recordedFrames, MaxFrames);
    realThrow(exception, type, destructor);
    std::abort(); // not reached: the real throw does not return
}
