// The screen table: every route name of the kiosk has exactly one row, and a built row names a page
// and a state type that exist.

#include "route/screentable.h"
#include "ui/kioskui.h"

#include <QFile>
#include <QQmlEngine>
#include <QTest>

class ScreenTableTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KioskUi::registerTypes(); }

    // The names the screens push: "/" and the sixteen screens of the route factory.
    void everyRouteHasOneRow_data()
    {
        QTest::addColumn<QString>("route");
        for (const char *name : {"/", "/login", "/home", "/menu", "/option", "/combo-option", "/viewOrder",
                                 "/paymentMethod", "/tipInput", "/ccProcessing", "/ccSignature", "/qrcodePay", "/receipt",
                                 "/textOrEmail", "/cashPaymentComplete", "/ccPaymentComplete", "/joinLoyalty"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyRouteHasOneRow()
    {
        QFETCH(QString, route);
        int rows = 0;
        for (const Screens::Row &row : Screens::rows())
            rows += row.route == route ? 1 : 0;
        QCOMPARE(rows, 1);
    }

    void noRowBeyondTheKnownNames()
    {
        QCOMPARE(Screens::rows().size(), 17);
    }

    // A built row's page is in the resources and creates the row's state type, which QML knows.
    void builtRowsNameWhatExists()
    {
        for (const Screens::Row &row : Screens::rows()) {
            if (!row.built()) {
                QVERIFY2(row.state.isEmpty(), qPrintable(QString(row.route)));
                continue;
            }
            const QString path = QStringLiteral(":/qt/qml/Kiosk/pages/") + QString(row.page);
            QFile page(path);
            QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(path));
            if (row.state.isEmpty())
                continue;
            QVERIFY2(qmlTypeId("Kiosk", 1, 0, QByteArray(row.state.data(), row.state.size()).constData()) >= 0, qPrintable(QString(row.state)));
            const QString text = QString::fromUtf8(page.readAll());
            QVERIFY2(text.contains(QString(row.state) + QStringLiteral(" {")),
                     qPrintable(path + QStringLiteral(" does not create ") + QString(row.state)));
        }
    }
};

QTEST_GUILESS_MAIN(ScreenTableTest)
#include "tst_screentable.moc"
