#include "jsonconvert.h"

#include "records/allrecords.h"

const QStringList &JsonConvert::typeNames()
{
    static const QStringList names = {
        QStringLiteral("DemoReponseEntity"),
        QStringLiteral("DemoReponseData"),
        QStringLiteral("LoginResponseEntity"),
        QStringLiteral("LoginResponseData"),
        QStringLiteral("LoginResponseDataAvailableBranch"),
        QStringLiteral("MemberConfirmModelEntity"),
        QStringLiteral("MemberConfirmModelData"),
        QStringLiteral("MemberConfirmModelDataData"),
        QStringLiteral("MemberConfirmModelDataDataPhoneNumber"),
        QStringLiteral("PaymentResponseData"),
    };
    return names;
}

const rec::RecordType *JsonConvert::typeOf(const QString &typeName)
{
    if (!typeNames().contains(typeName))
        return nullptr;
    const QByteArray name = typeName.toLatin1();
    for (const rec::RecordType *type : rec::allRecordTypes()) {
        if (name == type->name)
            return type;
    }
    return nullptr;
}

std::optional<rec::AnyRecord> JsonConvert::fromJsonSingle(const QString &typeName, const rec::Json &json)
{
    const rec::RecordType *type = typeOf(typeName);
    if (!type)
        return std::nullopt;
    // A new record filled in place; readRecord refuses a value that is not an object.
    return rec::readAny(*type, json);
}

JsonConvert::Converted JsonConvert::fromJsonAsT(const QString &typeName, const rec::Json &json)
{
    Converted result;
    if (json.is_array() && typeName.contains(QLatin1String("List<"))) {
        const QString element = typeName.mid(5, typeName.size() - 6);
        if (!typeOf(element))
            throw rec::ReadError("no list type for " + element.toStdString());
        std::vector<rec::AnyRecord> list;
        for (std::size_t i = 0; i < json.size(); ++i) {
            auto one = fromJsonSingle(element, json[i]);
            list.push_back(std::move(*one));
        }
        result.list = std::move(list);
        return result;
    }
    result.single = fromJsonSingle(typeName, json);
    return result;
}
