// The precompiled header of libkiosk and the POS simulator, whose sources nearly all read records:
// the common headers and the generated record headers (used with clang only; see
// cmake/PrecompiledHeaders.cmake). A schema edit rebuilds it, and with it these targets only;
// targets that seldom read records use pch_base.h.
#pragma once

#include "pch_base.h"

#include "records/convert.h"
#include "records/localApi.h"
#include "records/localApiGen.h"
#include "records/orderApi.h"
#include "records/orderApiV2.h"
#include "records/printerApi.h"
