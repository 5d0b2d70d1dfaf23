// The tests' precompiled header: the kiosk's common headers (not the generated record headers, so a
// schema edit rebuilds only the tests that read records), Qt Test and the test support.
#pragma once

#include "pch_base.h"

#include "support/fakehttpserver.h"
#include "support/testsettings.h"

#include <QTest>
