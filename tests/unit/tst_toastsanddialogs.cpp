// Toasts (LoadingView), DialogHelper's dialogs and the keyed dialog (dialogNavigatorKey).

#include "core/clock.h"
#include "route/navigator.h"
#include "ui/appshell.h"
#include "ui/dialoghelper.h"
#include "ui/loadingview.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// Drives the toast view and the dialog stack directly and checks the state they report, with no
// window. The toast tests share the single LoadingView instance, so it is reset around each of
// them, and a toast ages only when the test advances the manual clock. The dialog tests leave time
// alone: each builds its own Navigator, pushes routes through DialogHelper and reads them back
// from the stack, from the popped signal or from an awaited result.
class ToastsAndDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_clock = std::make_unique<ManualClock>();
        LoadingView::instance().reset();
    }
    // Runs after a failed test too. The view is reset while the clock still exists, so a toast
    // left showing is cleared before the clock it was timed on goes away.
    void cleanup()
    {
        LoadingView::instance().reset();
        m_clock.reset();
    }

    // A position of -1 means the call is made without a position argument, so the row checks the
    // default. This relies on Top and Center not being negative.
    void toastDurations_data()
    {
        QTest::addColumn<bool>("requestFailure");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("expectedPosition");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("failed request, at the top by default") << true << -1 << int(LoadingView::Top) << 3000;
        QTest::newRow("failed request, in the centre") << true << int(LoadingView::Center) << int(LoadingView::Center) << 3000;
        QTest::newRow("screen's toast, centre by default") << false << -1 << int(LoadingView::Center) << 2000;
        QTest::newRow("screen's toast at the top") << false << int(LoadingView::Top) << int(LoadingView::Top) << 2000;
    }
    void toastDurations()
    {
        QFETCH(bool, requestFailure);
        QFETCH(int, position);
        QFETCH(int, expectedPosition);
        QFETCH(int, milliseconds);
        const QString text = QStringLiteral("Connection refused");
        if (requestFailure) {
            if (position < 0)
                LoadingView::showMessage(text);
            else
                LoadingView::showMessage(text, LoadingView::Position(position));
        } else {
            if (position < 0)
                LoadingView::showToast(text);
            else
                LoadingView::showToast(text, LoadingView::Position(position));
        }
        const LoadingView &view = LoadingView::instance();
        QVERIFY(view.toastVisible());
        QCOMPARE(view.toastText(), text);
        QCOMPARE(int(view.toastPosition()), expectedPosition);
        QVERIFY(!view.maskVisible());
        // Checks both sides of the limit: a 3000 ms toast must still show at 2999 ms and be gone
        // one millisecond later.
        m_clock->advance(std::chrono::milliseconds(milliseconds - 1));
        QVERIFY(view.toastVisible());
        m_clock->advance(1ms);
        QVERIFY(!view.toastVisible());
    }

    void aNewToastReplacesTheOldOne()
    {
        LoadingView::showMessage(QStringLiteral("first"));
        m_clock->advance(2s);
        LoadingView::showMessage(QStringLiteral("second"));
        // Now at 4 s. The first toast's 3 s ran out at 3 s, so a timer of its own that had
        // survived would have taken the second one down. The second, shown at 2 s, lasts until 5
        // s.
        m_clock->advance(2s);
        QCOMPARE(LoadingView::instance().toastText(), QStringLiteral("second"));
        QVERIFY(LoadingView::instance().toastVisible());
        m_clock->advance(1s);
        QVERIFY(!LoadingView::instance().toastVisible());
    }

    void aToastTakesThePlaceOfTheLoadingIndicator()
    {
        LoadingView::show(QStringLiteral("loading..."));
        QVERIFY(LoadingView::instance().loadingVisible());
        QCOMPARE(LoadingView::instance().loadingText(), QStringLiteral("loading..."));
        // The final true asks for the mask, which toasts otherwise leave off; position and
        // duration are spelled out only to reach that argument.
        LoadingView::showToast(QStringLiteral("Wrong password"), LoadingView::Top, LoadingView::kDefaultDuration, true);
        QVERIFY(!LoadingView::instance().loadingVisible());
        QVERIFY(LoadingView::instance().maskVisible());
        m_clock->advance(2s);
        QVERIFY(!LoadingView::instance().maskVisible());
        LoadingView::show();
        LoadingView::dismiss();
        QVERIFY(!LoadingView::instance().loadingVisible());
    }

    void dialogHelperPushesAModalDialog()
    {
        Navigator nav;
        const QUrl content(QStringLiteral("qrc:/content.qml"));
        const int id = DialogHelper::showOn(nav, content, {{QStringLiteral("total"), 3}});
        QCOMPARE(nav.depth(), 1);
        const Navigator::Route route = *nav.top();
        QCOMPARE(route.id, id);
        QCOMPARE(route.kind, Navigator::Dialog);
        QCOMPARE(route.source, content);
        QCOMPARE(route.transition, Navigator::DropIn);
        // Without a colour the screen behind goes completely dark.
        QCOMPARE(route.barrier, QColor(Qt::black));
        QVERIFY(!route.keyed);

        // fromRgba keeps the alpha of 0x80; the QColor constructor that takes a QRgb would make
        // the colour opaque.
        const QColor grey = QColor::fromRgba(0x80808080);
        DialogHelper::showOn(nav, content, {}, grey);
        QCOMPARE(nav.top()->barrier, grey);
    }

    void closingTheKeyedDialog()
    {
        Navigator nav;
        QVERIFY(!DialogNavigatorKey::isOpen(nav));
        // Nothing open: nothing happens.
        QVERIFY(!DialogNavigatorKey::close(nav, false));

        const int first = DialogHelper::showOn(nav, QUrl(QStringLiteral("qrc:/a.qml")), {}, std::nullopt, true);
        const int second = DialogHelper::showOn(nav, QUrl(QStringLiteral("qrc:/b.qml")), {}, std::nullopt, true);
        // Leaves an unkeyed dialog on top, so closing the keyed one has to take it from the middle
        // of the stack.
        const int plain = DialogHelper::showOn(nav, QUrl(QStringLiteral("qrc:/c.qml")));
        // The key went to the newer dialog.
        QCOMPARE(nav.keyedDialog()->id, second);

        // Created after the pushes, so it records just what close() pops.
        QSignalSpy popped(&nav, &Navigator::routePopped);
        QVERIFY(DialogNavigatorKey::close(nav, false));
        QCOMPARE(popped.count(), 1);
        QCOMPARE(popped.first().at(0).toInt(), second);
        QCOMPARE(popped.first().at(1), QVariant(false));
        QVERIFY(nav.contains(first));
        QVERIFY(nav.contains(plain));
        // The key does not fall back to the first dialog, though that one asked for it and is
        // still on the stack.
        QVERIFY(!DialogNavigatorKey::isOpen(nav));
    }

    void awaitingADialogsResult()
    {
        Navigator nav;
        const int id = DialogHelper::showOn(nav, QUrl(QStringLiteral("qrc:/a.qml")));
        QVariant answer;
        bool done = false;
        // The coroutine uses the captures through this closure after it suspends, so the lambda
        // must be a named local that outlives it, not a temporary called on the spot.
        auto wait = [&]() -> QCoro::Task<> {
            answer = co_await nav.popped(id);
            done = true;
        };
        // Runs at once up to the co_await, so the wait is in place before anything is popped.
        wait();
        DialogHelper::showOn(nav, QUrl(QStringLiteral("qrc:/b.qml")));
        // Pops b.qml, the top dialog. The wait is for the id of a.qml, so it must not end here
        // even after events are processed.
        nav.pop(QStringLiteral("other"));
        QCoreApplication::processEvents();
        QVERIFY(!done);
        // The awaiter resumes on a later turn of the event loop, after a further pop: it still
        // gets its own dialog's result.
        nav.pop(QStringLiteral("cancel"));
        nav.push(Navigator::Route{});
        nav.pop(QStringLiteral("later"));
        QCoreApplication::processEvents();
        QVERIFY(done);
        QCOMPARE(answer, QVariant(QStringLiteral("cancel")));
    }

private:
    std::unique_ptr<ManualClock> m_clock;
};

// A core application is enough: the tests need an event loop for the awaited result, but no
// display.
QTEST_GUILESS_MAIN(ToastsAndDialogsTest)
#include "tst_toastsanddialogs.moc"
