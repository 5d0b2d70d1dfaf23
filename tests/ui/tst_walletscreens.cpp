// The wallet payment, receipt choice, text or e-mail receipt and loyalty screens drawn offscreen:
// the scanner's typing reaches the hidden field, the dialog's states and buttons, the receipt
// places, the entry keyboards and messages, and the loyalty keyboards.

#include "core/clock.h"
#include "kit/tapguard.h"
#include "pages/joinloyaltystate.h"
#include "pages/orderstart.h"
#include "pages/qrcodepaystate.h"
#include "pages/receiptstate.h"
#include "pages/textoremailstate.h"
#include "route/navigator.h"
#include "services/store/settingsprovider.h"
#include "support/qmlharness.h"
#include "support/shellfixture.h"
#include "ui/appshell.h"
#include "ui/touchkeyboard.h"
#include "ui/translator.h"

#include <QQuickItem>
#include <QTest>

using namespace std::chrono_literals;

using uitest::textOf;

namespace {

const QUrl kQrPage(QStringLiteral("qrc:/qt/qml/Kiosk/pages/QRcodePaymentPage.qml"));
const QUrl kReceiptPage(QStringLiteral("qrc:/qt/qml/Kiosk/pages/ReceiptSelectionPage.qml"));
const QUrl kEntryPage(QStringLiteral("qrc:/qt/qml/Kiosk/pages/TextOrEmailPage.qml"));
const QUrl kLoyaltyPage(QStringLiteral("qrc:/qt/qml/Kiosk/pages/JoinLoyaltyPage.qml"));

} // namespace

class WalletScreensTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> m_frame;
    ManualClock *m_clock = nullptr;
    AppShell *m_shell = nullptr;
    std::unique_ptr<QmlHarness> m_ui;
    QStringList m_paid;
    int m_printed = 0;

    bool load(const QUrl &page, const QVariantMap &properties = {}) { return m_ui->loadScreen(page, properties); }

    void scan(const QString &code) { m_ui->scan(code); }

private slots:
    void init()
    {
        m_frame = std::make_unique<ShellFixture>();
        m_clock = &m_frame->clock;
        m_shell = &m_frame->shell;
        SettingsProvider::instance().reset();
        Translator::instance().setLocale(QStringLiteral("en_US"));
        m_paid.clear();
        m_printed = 0;
        QrcodePayState::Wallet wallet;
        wallet.pay = [this](QString code, orderApiV2::Order) -> QCoro::Task<PaymentProcessResult> {
            m_paid << code;
            co_await KioskTimer::sleep(20s);
            co_return PaymentProcessResult::failed(code == u"BAD" ? QStringLiteral("02") : QStringLiteral("FAIL"));
        };
        wallet.cancel = [] {};
        wallet.transactionKnown = [] { return true; };
        wallet.forgetTransaction = [] {};
        QrcodePayState::setWallet(wallet);
        QrcodePayState::setOrderVoider([] {});
        ReceiptState::setPrinter([this](orderApiV2::Order) { ++m_printed; });
        TextOrEmailState::setSender([](const QString &, const QString &, const QString &) {});
        OrderStart::setOpener([](const QString &) {});
        m_ui = std::make_unique<QmlHarness>();
    }
    void cleanup()
    {
        QVERIFY2(m_ui->warnings().isEmpty(), qPrintable(m_ui->warnings().join(QLatin1Char('\n'))));
        m_ui.reset();
        QrcodePayState::setWallet({});
        QrcodePayState::setOrderVoider({});
        ReceiptState::setPrinter({});
        TextOrEmailState::setSender({});
        OrderStart::setOpener({});
        SettingsProvider::instance().reset();
        m_shell = nullptr;
        m_clock = nullptr;
        m_frame.reset();
    }

    void theScannerTypesIntoTheHiddenField()
    {
        QVERIFY(load(kQrPage));
        QVERIFY(!m_ui->isShown(QStringLiteral("processingDialog")));
        scan(QStringLiteral("BAD"));
        QCOMPARE(m_paid, QStringList{QStringLiteral("BAD")});
        QVERIFY(m_ui->isShown(QStringLiteral("processingDialog")));
        QVERIFY(!m_ui->isShown(QStringLiteral("cancelPayment")));
        QVERIFY(!TouchKeyboard::instance().isVisible());
        m_clock->advance(15s);
        m_ui->settle();
        QVERIFY(m_ui->isShown(QStringLiteral("cancelPayment")));
        m_clock->advance(5s);
        m_ui->settle();
        QVERIFY(!m_ui->isShown(QStringLiteral("cancelPayment")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("dialogTitle"))), QStringLiteral("Invalid code"));
        QVERIFY(m_ui->tap(QStringLiteral("tryAgain")));
        QVERIFY(!m_ui->isShown(QStringLiteral("processingDialog")));
        // The field has the focus again, emptied.
        scan(QStringLiteral("FAIL"));
        QCOMPARE(m_paid, (QStringList{QStringLiteral("BAD"), QStringLiteral("FAIL")}));
        m_clock->advance(20s);
        m_ui->settle();
        QCOMPARE(textOf(m_ui->find(QStringLiteral("dialogTitle"))), QStringLiteral("Payment declined"));
    }

    // The help picture closes on any tap: on the picture or beside it.
    void theHelpPictureClosesOnAnyTap_data()
    {
        QTest::addColumn<bool>("onThePicture");
        QTest::newRow("on the picture") << true;
        QTest::newRow("beside it") << false;
    }
    void theHelpPictureClosesOnAnyTap()
    {
        QFETCH(bool, onThePicture);
        QVERIFY(load(kQrPage));
        QVERIFY(!m_ui->isShown(QStringLiteral("helpDialog")));
        QVERIFY(m_ui->tap(QStringLiteral("helpButton")));
        QVERIFY(m_ui->isShown(QStringLiteral("helpDialog")));
        if (onThePicture) {
            QVERIFY(m_ui->tap(QStringLiteral("helpPicture")));
        } else {
            // Above the 800-point card, in the middle of the screen's width.
            QVERIFY(m_ui->tapAt(QPoint(540, 300)));
        }
        QVERIFY(!m_ui->isShown(QStringLiteral("helpDialog")));
    }

    // The page draws the help picture when its button is tapped: the second tap of a double tap
    // on the button, on the barrier where the button is, leaves the picture open; a tap there once
    // the moment is over closes it.
    void theHelpPictureTakesNoSecondTapOfItsButton()
    {
        QVERIFY(load(kQrPage));
        const std::optional<QPoint> button = m_ui->centreOf(QStringLiteral("helpButton"));
        QVERIFY(button);
        QVERIFY(m_ui->tapAt(*button));
        QVERIFY(m_ui->isShown(QStringLiteral("helpDialog")));
        m_clock->advance(70ms);
        m_ui->tapNowAt(*button);
        QVERIFY(m_ui->isShown(QStringLiteral("helpDialog")));
        m_clock->advance(TapGuard::kMoment - 70ms);
        m_ui->tapNowAt(*button);
        QVERIFY(!m_ui->isShown(QStringLiteral("helpDialog")));
    }

    void theCountdownNoticeShows()
    {
        QVERIFY(load(kQrPage));
        QVERIFY(!m_ui->isShown(QStringLiteral("countdown")));
        m_clock->advance(35s);
        m_ui->settle();
        QVERIFY(m_ui->isShown(QStringLiteral("countdown")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("secondsLeft"))), QStringLiteral("55"));
        QVERIFY(m_ui->tap(QStringLiteral("totalBanner")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("secondsLeft"))), QStringLiteral("60"));
        // A drag: every move sets it back too.
        QTest::mousePress(&m_ui->view(), Qt::LeftButton, Qt::NoModifier, QPoint(540, 1000));
        m_clock->advance(5s);
        m_ui->settle();
        QCOMPARE(textOf(m_ui->find(QStringLiteral("secondsLeft"))), QStringLiteral("55"));
        QTest::mouseMove(&m_ui->view(), QPoint(560, 1100));
        m_ui->settle();
        QCOMPARE(textOf(m_ui->find(QStringLiteral("secondsLeft"))), QStringLiteral("60"));
        QTest::mouseRelease(&m_ui->view(), Qt::LeftButton, Qt::NoModifier, QPoint(560, 1100));
    }

    void inactivityLeavesTheDrawnScreen()
    {
        m_shell->navigateTo(QStringLiteral("/"), true);
        m_shell->navigator().pushNamed(QStringLiteral("/qrcodePay"));
        QVERIFY(m_ui->loadRoot());
        QVERIFY(m_ui->isShown(QStringLiteral("scanningView")));
        scan(QStringLiteral("FAIL"));
        m_clock->advance(20s);
        m_ui->settle();
        QVERIFY(m_ui->isShown(QStringLiteral("tryAgain")));
        // Nobody answers the result: the screen's own countdown runs out.
        m_clock->advance(91s);
        m_ui->settle();
        // Back at "/": the login check, which sends this kiosk without a store on to the staff login.
        QVERIFY2((QStringList{"/", "/login"}).contains(m_shell->currentRoute()), qPrintable(m_shell->currentRoute()));
        QCOMPARE(m_shell->navigator().depth(), 1);
        QVERIFY(!m_ui->isShown(QStringLiteral("scanningView")));
        QVERIFY(!m_ui->isShown(QStringLiteral("processingDialog")));
    }

    void receiptButtonsStandAtTheirPlaces_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("print only") << QByteArray(R"([{"receiptOption":0}])") << QStringList{"printOption"}
                                    << QStringList{"textOption", "emailOption"};
        QTest::newRow("text and print") << QByteArray(R"([{"receiptOption":0},{"receiptOption":1}])")
                                        << QStringList{"textOption", "printOption"} << QStringList{"emailOption"};
        QTest::newRow("all three") << QByteArray(R"([{"receiptOption":2},{"receiptOption":0},{"receiptOption":1}])")
                                   << QStringList{"textOption", "emailOption", "printOption"} << QStringList{};
    }
    void receiptButtonsStandAtTheirPlaces()
    {
        QFETCH(QByteArray, entries);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        localApi::SelfOrderSetting setting;
        for (const rec::Json &entry : rec::parse(entries.toStdString()))
            setting.receiptOptions.push_back(entry);
        SettingsProvider::instance().selfOrderSetting = setting;
        QVERIFY(load(kReceiptPage));
        // A left-out button takes no room, the gap after its place stays, and the row is centred.
        const QStringList places{"textOption", "emailOption", "printOption"};
        for (const QString &name : shown) {
            QQuickItem *button = m_ui->find(name);
            QVERIFY2(button, qPrintable(name));
            const qsizetype place = places.indexOf(name);
            const auto before = std::count_if(shown.begin(), shown.end(),
                                              [&](const QString &other) { return places.indexOf(other) < place; });
            QCOMPARE(button->x(), before * 310.0 + place * 24.0);
        }
        const QQuickItem *row = m_ui->find(QStringLiteral("optionRow"));
        QCOMPARE(row->width(), shown.size() * 310.0 + 2 * 24.0);
        QCOMPARE(row->x() + row->width() / 2, row->parentItem()->width() / 2);
        for (const QString &name : hidden)
            QVERIFY2(!m_ui->isShown(name), qPrintable(name));
        QVERIFY(m_ui->tap(QStringLiteral("printOption")));
        QCOMPARE(m_printed, 1);
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/ccPaymentComplete"));
    }

    void thePhoneEntryAndItsMessage()
    {
        QVERIFY(load(kEntryPage, {{QStringLiteral("receiptType"), QStringLiteral("text")}}));
        QVERIFY(m_ui->isShown(QStringLiteral("numberPad")));
        QVERIFY(!m_ui->isShown(QStringLiteral("keyboard")));
        for (const QChar c : QStringLiteral("4155"))
            QVERIFY(m_ui->tap(QStringLiteral("numberKey_") + c));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("entryField"))), QStringLiteral("415-5"));
        QVERIFY(m_ui->tap(QStringLiteral("numberKeyBackspace")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("entryField"))), QStringLiteral("415-"));
        QVERIFY(m_ui->tap(QStringLiteral("confirmButton")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("entryError"))), QStringLiteral("Please enter all ten digits of your phone number"));
        QCOMPARE(m_shell->currentRoute(), QString());
    }

    void theEmailEntryOnTheKeyboard()
    {
        QVERIFY(load(kEntryPage, {{QStringLiteral("receiptType"), QStringLiteral("email")}}));
        QVERIFY(m_ui->isShown(QStringLiteral("keyboard")));
        QVERIFY(!m_ui->isShown(QStringLiteral("numberPad")));
        QVERIFY(m_ui->tap(QStringLiteral("confirmButton")));
        QCOMPARE(textOf(m_ui->find(QStringLiteral("entryError"))), QStringLiteral("Please enter your e-mail address"));
    }

    // Where the screens' parts stand: the wallet's picture in its 400 x 600 box between the
    // new-order button and "back", with the maker's mark above the bottom band; the loyalty
    // screen's button block 904 x 300.
    void theWalletAndLoyaltyLayouts()
    {
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QVERIFY(load(kQrPage));
        QCOMPARE(m_ui->find(QStringLiteral("walletPicture"))->size(), QSizeF(400, 600));
        const QRectF picture = sceneRect(m_ui->find(QStringLiteral("walletPicture")));
        // The help link: its words inside it, between the title and the picture, 15 above the picture.
        QQuickItem *help = m_ui->find(QStringLiteral("helpButton"));
        const QRectF helpRect = sceneRect(help);
        QVERIFY(helpRect.height() > 0 && helpRect.width() > 0);
        QVERIFY(helpRect.contains(sceneRect(help->property("contentItem").value<QQuickItem *>())));
        QCOMPARE(helpRect.bottom() + 15, picture.top());
        QVERIFY(sceneRect(m_ui->find(QStringLiteral("totalBanner"))).bottom() < helpRect.top());
        QVERIFY(sceneRect(m_ui->find(QStringLiteral("newOrderButton"))).bottom() < picture.top());
        const QRectF back = sceneRect(m_ui->find(QStringLiteral("backButton")));
        QCOMPARE(back.top(), picture.bottom() + 70);
        const QRectF mark = sceneRect(m_ui->find(QStringLiteral("makersMark")));
        QVERIFY(back.bottom() <= mark.top());
        QCOMPARE(mark.bottom(), sceneRect(m_ui->find(QStringLiteral("bottomAd"))).top());

        QVERIFY(load(kLoyaltyPage, {{QStringLiteral("orderType"), QStringLiteral("stay")}}));
        const QRectF left = sceneRect(m_ui->find(QStringLiteral("memberSwitch")));
        const QRectF right = sceneRect(m_ui->find(QStringLiteral("joinOrSignIn")));
        const QRectF skip = sceneRect(m_ui->find(QStringLiteral("skipButton")));
        QCOMPARE(left.united(right).united(skip), QRectF((1080 - 904) / 2.0, left.top(), 904, 300));
        QCOMPARE(right.left() - left.right(), 20.0);
        QCOMPARE(skip.top() - left.bottom(), 20.0);
        QCOMPARE(skip.height(), 100.0);
    }

    void loyaltyKeyboardsSwap()
    {
        QVERIFY(load(kLoyaltyPage, {{QStringLiteral("orderType"), QStringLiteral("stay")}}));
        QVERIFY(m_ui->isShown(QStringLiteral("bottomAd")));
        QVERIFY(m_ui->tap(QStringLiteral("firstNameField")));
        QVERIFY(m_ui->isShown(QStringLiteral("keyboard")));
        QVERIFY(!m_ui->isShown(QStringLiteral("bottomAd")));
        QVERIFY(m_ui->tap(QStringLiteral("phoneField")));
        QVERIFY(m_ui->isShown(QStringLiteral("numberPad")));
        QVERIFY(!m_ui->isShown(QStringLiteral("keyboard")));
        QVERIFY(m_ui->tap(QStringLiteral("joinOrSignIn")));
        QVERIFY(m_ui->isShown(QStringLiteral("numberPad")));
        QVERIFY(m_ui->tap(QStringLiteral("memberSwitch")));
        QVERIFY(!m_ui->isShown(QStringLiteral("firstNameField")));
        QVERIFY(!m_ui->isShown(QStringLiteral("emailField")));
        QVERIFY(m_ui->tap(QStringLiteral("skipButton")));
        QCOMPARE(m_shell->currentRoute(), QStringLiteral("/menu"));
    }
};

QTEST_MAIN(WalletScreensTest)
#include "tst_walletscreens.moc"
