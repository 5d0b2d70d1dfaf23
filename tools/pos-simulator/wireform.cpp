#include "wireform.h"

namespace possim::wire {

rec::Json readForm(const rec::RecordType &type, const void *record)
{
    rec::Json object = rec::Json::object();
    for (const rec::Field &field : type.fields) {
        // A field read by a hook takes its key's value apart (a combo line's "menuCategory" gives
        // an id and a name); a server sends such a key as it pleases, so it is left out.
        if (!field.readKey || field.readHook)
            continue;
        object[field.readKey] = field.ops->write(field.access(const_cast<void *>(record)));
    }
    return object;
}

namespace {

template<class R>
rec::Json listOf(const rec::List<R> &list, rec::Json (*form)(const R &))
{
    rec::Json array = rec::Json::array();
    for (const R &element : list)
        array.push_back(form(element));
    return array;
}

rec::Json modifier(const orderApiV2::ModifierDetail &m)
{
    rec::Json json = readForm(m);
    json["specialRequestList"] = listOf(m.specialRequestList, &readForm<localApi::SpecialRequestModifier>);
    return json;
}

rec::Json specialRequest(const orderApiV2::SpecialRequest &r)
{
    return readForm(r);
}

rec::Json comboLine(const orderApiV2::ComboOrderDetail &c)
{
    rec::Json json = readForm(c);
    json["modifierList"] = listOf(c.modifierList, &modifier);
    json["specialRequestList"] = listOf(c.specialRequestList, &specialRequest);
    return json;
}

rec::Json line(const orderApiV2::OrderDetail &d)
{
    rec::Json json = readForm(d);
    json["comboDetailsList"] = listOf(d.comboDetailsList, &comboLine);
    json["specialRequestList"] = listOf(d.specialRequestList, &specialRequest);
    json["modifierList"] = listOf(d.modifierList, &modifier);
    return json;
}

rec::Json seat(const orderApiV2::OrderSeat &s)
{
    rec::Json json = readForm(s);
    json["detailsList"] = listOf(s.detailsList, &line);
    return json;
}

} // namespace

rec::Json order(const orderApiV2::Order &o)
{
    rec::Json json = readForm(o);
    json["seatList"] = listOf(o.seatList, &seat);
    return json;
}

rec::Json lockedOrder(const localApi::Order &o)
{
    return readForm(o);
}

} // namespace possim::wire
