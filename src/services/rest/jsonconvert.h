#pragma once

// Conversion by type name between JSON and the reply records of the vendor's account service
// (login, loyalty) and of the card terminal. The records of this conversion fill themselves in
// place from a JSON object (their readers take loosely typed values; see
// src/records/schema/terminal.rec).

#include "records/engine/record.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class JsonConvert
{
public:
    // The ten type names of the conversion, in the order in which they are tested.
    static const QStringList &typeNames();

    struct Converted
    {
        std::optional<rec::AnyRecord> single;
        std::optional<std::vector<rec::AnyRecord>> list;
    };

    // For a type name: a JSON array and a name "List<Element>" give a list of Element records;
    // otherwise a record of the named type read from a JSON object. An unknown name gives nothing.
    // Throws rec::ReadError when a value has the wrong kind, and for an array whose element type
    // is not one of the ten.
    static Converted fromJsonAsT(const QString &typeName, const rec::Json &json);

    template<class T>
    static std::optional<T> fromJsonAsT(const rec::Json &json)
    {
        Converted c = fromJsonAsT(QString::fromLatin1(T::recordType().name), json);
        if (!c.single)
            return std::nullopt;
        return *c.single->template as<T>();
    }

    template<class T>
    static std::optional<std::vector<T>> listFromJsonAsT(const rec::Json &json)
    {
        Converted c = fromJsonAsT(QStringLiteral("List<%1>").arg(QString::fromLatin1(T::recordType().name)), json);
        if (!c.list)
            return std::nullopt;
        std::vector<T> out;
        for (const rec::AnyRecord &r : *c.list)
            out.push_back(*r.as<T>());
        return out;
    }

private:
    static const rec::RecordType *typeOf(const QString &typeName);
};
