// The effects record acting on the system: processes, message and input boxes, the
// clock, and the end of the program, which waits for the picture workers.
#pragma once

#include <windows.h>

#include "window/Effects.h"

namespace picture {
class Pipeline;
}

namespace controls {

// The record with each empty member acting on the system; the end of the program stops
// the workers of `pictures` first.
Effects SystemEffects(Effects effects, picture::Pipeline& pictures);

// Ends the process with `exitCode` once the picture decoding workers of `pictures` have
// stopped, or without waiting for one still decoding past a short bound.
[[noreturn]] void EndProgram(UINT exitCode, picture::Pipeline& pictures);

}  // namespace controls
