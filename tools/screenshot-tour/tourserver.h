#pragma once

// The POS server of the screenshot tour: the store's data and the terminal registration, on a
// loopback address only. The tour switches between a store with advertisement pictures and one
// without.

#include <QByteArray>
#include <QHostAddress>
#include <QHttpServer>
#include <QString>
#include <QStringList>

class TourServer
{
public:
    // The pictures are addresses the kiosk can load (file URLs the tour made).
    struct Pictures
    {
        QString logo;
        QStringList attract; // type 1
        QStringList bands; // type 2, dealt to the top and bottom bands in turn
    };

    explicit TourServer(Pictures pictures);

    // Listens on port 5000 of the address; false when it cannot.
    bool listen(const QHostAddress &address);

    void setWithAdvertisements(bool on) { m_withAdvertisements = on; }

    // The guest's order of the review's pictures: a dozen lines (menu items 301 to 312, sizes 41
    // and 42, modifiers 501 to 506, combo picks 601 and 602). The code "SAVE10" takes 10 % off;
    // any other code is refused. The online-ordering service's promotion check answers true.
    static QByteArray reviewOrder(bool promoted);

private:
    QByteArray storeData() const;

    QHttpServer m_server;
    Pictures m_pictures;
    bool m_withAdvertisements = true;
};
