#pragma once

// The kiosk's frame for a test: a settings store in a fresh folder of its own (TestSettings), the
// controllable clock, and the shell with its navigator and route tables. Members are built in this
// order and torn down in reverse, so the shell never outlives its clock or its store.

#include "core/clock.h"
#include "support/testsettings.h"
#include "ui/appshell.h"

struct ShellFixture
{
    TestSettings settings;
    ManualClock clock;
    AppShell shell;
};

// The same frame on the system clock, for tests that install no clock of their own for the whole
// test (one that needs a ManualClock for a single case makes it there).
struct SystemClockShellFixture
{
    TestSettings settings;
    AppShell shell;
};
