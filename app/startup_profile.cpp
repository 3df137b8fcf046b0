/*
 * A static clock starts when the program is loaded and reads the profiling variable once.
 * StartupMark only tests that flag, and prints a label when it is set.
 */
#include "app/startup_profile.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <cstdio>

namespace q31::app {

namespace {

struct StartupClock {
    StartupClock() { sinceLoad.start(); }
    QElapsedTimer sinceLoad;
    const bool enabled = qEnvironmentVariableIsSet("Q31_STARTUP_PROFILE");
};

// Started as the program is loaded, before main.
const StartupClock g_startupClock;

}  // namespace

void StartupMark(const char* what)
{
    if (!g_startupClock.enabled)
        return;
    // Nanoseconds divided by 1e6 give milliseconds with one decimal, e.g. 1234567 ns prints "
    // 1.2 ms". The flush makes each mark appear at once.
    std::fprintf(stderr, "q31 startup: %6.1f ms %s\n", double(g_startupClock.sinceLoad.nsecsElapsed()) / 1e6, what);
    std::fflush(stderr);
}

}  // namespace q31::app
