// What nearly every source of the kiosk includes, parsed once per target (used with clang only;
// see cmake/PrecompiledHeaders.cmake). Only stable, widely used headers belong here.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/engine/record.h"
#include "records/convert.h"
#include "records/localApi.h"
#include "records/localApiGen.h"
#include "records/orderApi.h"
#include "records/orderApiV2.h"
#include "records/printerApi.h"
