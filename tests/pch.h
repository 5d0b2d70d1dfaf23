// The tests' precompiled header: the kiosk's common headers, Qt Test and the test support.
#pragma once

#include "pch.h"

#include "support/fakehttpserver.h"
#include "support/testsettings.h"

#include <QTest>
