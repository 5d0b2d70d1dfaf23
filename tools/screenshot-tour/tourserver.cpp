#include "tourserver.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

TourServer::TourServer(Pictures pictures) : m_pictures(std::move(pictures))
{
    m_server.route(QStringLiteral("/api/Data"), [this] {
        return QHttpServerResponse("application/json", storeData());
    });
    m_server.route(QStringLiteral("/api/Data/terminal"), [] {
        return QHttpServerResponse("text/plain", "\"Kiosk 1\"");
    });
    // The guest's order the payment and receipt screens show: opened for a loyalty member.
    m_server.route(QStringLiteral("/api/Order"), [] {
        const QJsonObject order{{"id", "T-1042"}, {"orderNumber", "1042"}, {"orderType", "to go"}, {"customerID", "m1"},
                                {"subtotalAmount", 21.9}, {"taxAmount", 1.85}, {"totalAmount", 23.75}};
        return QHttpServerResponse("application/json", QJsonDocument(order).toJson(QJsonDocument::Compact));
    });
    m_server.route(QStringLiteral("/api/Log/<arg>"), [](const QString &) {
        return QHttpServerResponse(QHttpServerResponse::StatusCode::Ok);
    });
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
