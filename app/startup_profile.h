#pragma once
// Where the time to the first window goes: with Q31_STARTUP_PROFILE set, each
// mark prints the milliseconds since the program was loaded and what was just
// done, on standard error. Without it a mark costs one test of a flag.
namespace q31::app {

void StartupMark(const char* what);

}  // namespace q31::app
