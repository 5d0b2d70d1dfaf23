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

JsonConvert::Converted JsonConvert::fromJsonAsT(const QString &typeName, const rec::Json &json)
{
    // Each record is a new one filled in place; readAny refuses a value that is not an object.
    Converted result;
    if (json.is_array() && typeName.contains(QLatin1String("List<"))) {
        const QString element = typeName.mid(5, typeName.size() - 6);
        const rec::RecordType *type = typeOf(element);
        if (!type)
            throw rec::ReadError("no list type for " + element.toStdString());
        std::vector<rec::AnyRecord> list;
        for (const rec::Json &one : json)
            list.push_back(rec::readAny(*type, one));
        result.list = std::move(list);
        return result;
    }
    if (const rec::RecordType *type = typeOf(typeName))
        result.single = rec::readAny(*type, json);
    return result;
}
