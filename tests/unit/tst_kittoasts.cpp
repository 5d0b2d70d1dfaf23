// The screens' own toasts: 2 seconds, in the middle or at the top.

#include "core/clock.h"
#include "ui/kitdialogs.h"
#include "ui/loadingview.h"

#include <QTest>

using namespace std::chrono_literals;

// Raises a toast through each of the two KitDialogs helpers and reads it back from the shared
// LoadingView: its position, its text, and that no mask comes with it. A ManualClock moves time,
// so the toast's life is measured without waiting. The view is one instance for the process, so it
// is reset before and after each row.
class KitToastsTest : public QObject
{
    Q_OBJECT

private slots:
    void twoSecondsWhereAsked_data()
    {
        QTest::addColumn<bool>("top");
        QTest::addColumn<int>("position");
        QTest::newRow("middle") << false << int(LoadingView::Center);
        QTest::newRow("top") << true << int(LoadingView::Top);
    }
    void twoSecondsWhereAsked()
    {
        QFETCH(bool, top);
        QFETCH(int, position);
        ManualClock clock;
        LoadingView &view = LoadingView::instance();
        view.reset();
        if (top)
            KitDialogs::toastTop(QStringLiteral("Please check your network."));
        else
            KitDialogs::toastMiddle(QStringLiteral("Please check your network."));
        QVERIFY(view.toastVisible());
        QCOMPARE(int(view.toastPosition()), position);
        QCOMPARE(view.toastText(), QStringLiteral("Please check your network."));
        QVERIFY(!view.maskVisible());
        // At 1999 ms the toast must still be up and 1 ms later gone, so any life but 2000 ms
        // fails.
        clock.advance(1999ms);
        QVERIFY(view.toastVisible());
        clock.advance(1ms);
        QVERIFY(!view.toastVisible());
        view.reset();
    }
};

QTEST_GUILESS_MAIN(KitToastsTest)
#include "tst_kittoasts.moc"
