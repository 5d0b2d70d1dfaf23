#include "tourserver.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <cmath>

TourServer::TourServer(Pictures pictures) : m_pictures(std::move(pictures))
{
    m_server.route(QStringLiteral("/api/Data"), [this] {
        return QHttpServerResponse("application/json", storeData());
    });
    m_server.route(QStringLiteral("/api/Data/terminal"), [] {
        return QHttpServerResponse("text/plain", "\"Kiosk 1\"");
    });
    // The guest's order, as the order service answers its opening (the payment, receipt and wallet
    // screens' pictures): opened for a loyalty member. A read of it by its id (every money step
    // makes one) finds it as it was opened.
    const auto guestOrder = [] {
        const QJsonObject line{{"id", "L1"}, {"itemName", "Beef noodle soup"}, {"qty", 2}, {"price", 10.0}};
        const QJsonObject order{{"id", "0123456789ABCDEF-7"}, {"sequenceNumber", 42}, {"orderNumber", "A042"},
                                {"orderType", "to go"}, {"customerID", "m1"}, {"orderStatus", "open"}, {"totalAmount", 21.5},
                                {"subtotalAmount", 20.0}, {"totalTaxAmount", 1.5}, {"balanceAmount", 21.5},
                                {"seatList", QJsonArray{QJsonObject{{"detailsList", QJsonArray{line}}}}}};
        return QHttpServerResponse("application/json", QJsonDocument(order).toJson(QJsonDocument::Compact));
    };
    m_server.route(QStringLiteral("/api/Order"), QHttpServerRequest::Method::Post, guestOrder);
    m_server.route(QStringLiteral("/api/Order/<arg>"), QHttpServerRequest::Method::Get,
                   [guestOrder](const QString &) { return guestOrder(); });
    m_server.route(QStringLiteral("/api/Log/<arg>"), [](const QString &) {
        return QHttpServerResponse(QHttpServerResponse::StatusCode::Ok);
    });
    m_server.route(QStringLiteral("/api/Order"), [] { return QHttpServerResponse("application/json", reviewOrder(false)); });
    m_server.route(QStringLiteral("/v2/Promotion"), [](const QHttpServerRequest &request) {
        if (request.method() == QHttpServerRequest::Method::Delete)
            return QHttpServerResponse("application/json", reviewOrder(false));
        if (request.query().queryItemValue(QStringLiteral("code")) == QLatin1String("SAVE10"))
            return QHttpServerResponse("application/json", reviewOrder(true));
        return QHttpServerResponse("text/plain", "This promotion code is not valid.",
                                   QHttpServerResponse::StatusCode::BadRequest);
    });
    m_server.route(QStringLiteral("/online-order/promotion/codeAvailable/<arg>/<arg>"), [](const QString &, const QString &) {
        return QHttpServerResponse("application/json", "true");
    });
}

QByteArray TourServer::reviewOrder(bool promoted)
{
    struct Line
    {
        int item;
        int size; // 0: none
        int quantity;
        double price;
        QList<std::pair<int, int>> modifiers; // id, quantity
        QList<std::pair<int, int>> combo; // menu item, quantity
        const char *note;
    };
    const QList<Line> lines = {
        {301, 41, 2, 25.80, {{501, 1}, {502, 2}}, {}, "no coriander"},
        {302, 0, 1, 9.90, {}, {{601, 1}, {602, 2}}, ""},
        {303, 42, 1, 14.50, {{503, 1}}, {}, ""},
        {304, 0, 3, 16.50, {}, {}, "extra spicy, please"},
        {305, 0, 1, 6.80, {{504, 1}, {505, 1}, {506, 3}}, {}, ""},
        {306, 41, 1, 11.20, {}, {}, ""},
        {307, 0, 2, 9.00, {}, {}, ""},
        {308, 0, 1, 5.50, {{501, 1}}, {}, "sauce on the side"},
        {309, 42, 1, 7.90, {}, {}, ""},
        {310, 0, 4, 14.00, {}, {}, ""},
        {311, 0, 1, 12.80, {}, {{601, 1}}, ""},
        {312, 0, 2, 8.40, {{502, 1}}, {}, ""},
    };
    QJsonArray details;
    double subtotal = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        QJsonArray modifiers;
        for (const auto &[id, quantity] : l.modifiers)
            modifiers.append(QJsonObject{{"modifierItemID", id}, {"quantity", quantity}});
        QJsonArray combo;
        for (const auto &[item, quantity] : l.combo)
            combo.append(QJsonObject{{"menuItemID", item}, {"quantity", quantity}, {"price", 0.0}});
        QJsonObject line{{"id", QStringLiteral("T%1").arg(i + 1)},
                         {"menuItemID", l.item},
                         {"quantity", l.quantity},
                         {"subtotalAmount", l.price},
                         {"modifierList", modifiers},
                         {"comboDetailsList", combo}};
        if (l.size)
            line.insert("variantID", l.size);
        if (*l.note)
            line.insert("note", QString::fromUtf8(l.note));
        if (promoted) {
            const double off = std::round(l.price * 10) / 100;
            line.insert("promotionList", QJsonArray{QJsonObject{{"name", "Save 10%"}, {"amount", off}}});
        }
        details.append(line);
        subtotal += l.price;
    }
    const double discount = promoted ? std::round(subtotal * 10) / 100 : 0.0;
    const double tax = std::round((subtotal - discount) * 8) / 100;
    QJsonObject order{{"id", "0123456789ABCDEF-7"},
                      {"sequenceNumber", 17},
                      {"orderType", "to go"},
                      {"orderStatus", "open"},
                      {"subtotalAmount", subtotal},
                      {"totalDiscountAmount", discount},
                      {"totalTaxAmount", tax},
                      {"totalAmount", std::round((subtotal - discount + tax) * 100) / 100},
                      {"taxList", QJsonArray{QJsonObject{{"name", "Sales tax"}, {"amount", tax}}}},
                      {"seatList", QJsonArray{QJsonObject{{"seat", 0}, {"detailsList", details}}}}};
    if (promoted) {
        order.insert("promotionCode", "SAVE10");
        order.insert("promotionList", QJsonArray{QJsonObject{{"name", "Save 10%"}, {"amount", discount}}});
    }
    return QJsonDocument(order).toJson(QJsonDocument::Compact);
}

bool TourServer::listen(const QHostAddress &address)
{
    return m_server.listen(address, 5000) == 5000;
}

QByteArray TourServer::storeData() const
{
    QJsonArray adImages;
    if (m_withAdvertisements) {
        for (const QString &url : m_pictures.attract)
            adImages.append(QJsonObject{{"url", url}, {"type", 1}});
        for (const QString &url : m_pictures.bands)
            adImages.append(QJsonObject{{"url", url}, {"type", 2}});
    }
    const QJsonObject data{
        {"company", QJsonObject{{"id", "c1"}, {"name", "Harbour Noodle House"}, {"imageID", 1}}},
        {"images", QJsonArray{QJsonObject{{"id", 1}, {"imageUrl", m_pictures.logo}}}},
        {"selfOrderSetting", QJsonObject{{"showStayToGo", true}, {"enableRewards", false}, {"kioskADImagesList", adImages}}},
        {"staffs", QJsonArray{QJsonObject{{"id", 9}, {"nickName", "Self order"}}}},
        {"branches", QJsonArray{QJsonObject{{"id", "b1"}, {"name", "Harbour Street"}}}},
        {"printers",
         QJsonArray{QJsonObject{{"id", "p1"}, {"name", "Front counter"}, {"selfOrderPrinter", true}},
                    QJsonObject{{"id", "p2"}, {"name", "Kitchen"}, {"selfOrderPrinter", false}}}},
    };
    return QJsonDocument(data).toJson(QJsonDocument::Compact);
}
