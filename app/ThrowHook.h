#pragma once

// The call stack recorded by the last C++ throw on this thread; the count of frames, 0 when none was recorded.
int LastThrowFrames(void* const** frames);
