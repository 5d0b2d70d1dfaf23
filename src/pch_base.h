// What nearly every source includes: Qt's common classes, QCoro, nlohmann's JSON and the record
// engine, and nothing generated, so a schema edit leaves a precompiled header of this alone (used
// with clang only; see cmake/PrecompiledHeaders.cmake). Only stable, widely used headers belong here.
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
