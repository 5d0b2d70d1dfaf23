// The guest's way through the loyalty screen, in the real application against the POS simulator
// with the store's rewards programme on: from the attract screen and the order type to the loyalty
// screen, a member signing in by phone number on the number pad (or a number no member has, then
// skip), a new member joining on the kiosk's keyboards and signing in again, each to the menu with
// the member on the order the POS server holds and cancelled back to the attract screen; and the
// member's whole order, in Chinese: signed in, paid with a wallet, and a text receipt to the
// member's own phone. The simulator's request log shows what the account service and the order
// service received.

#include "guestjourney.h"

#include "orderservice.h"
#include "vendorservice.h"

#include "pages/joinloyaltystate.h"
#include "pages/menupagestate.h"
#include "pages/qrcodepaystate.h"
#include "pages/textoremailstate.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "services/settings/settingskeys.h"
#include "services/messages/messagesink.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"
#include "ui/loadingview.h"
#include "ui/translator.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Language = GuestJourney::Language;

namespace {

// The loyalty screen's state object, beside the page's controls.
JoinLoyaltyState *loyaltyOf(GuestJourney &journey)
{
    for (QQuickItem *item = journey.ui().find(u"joinOrSignIn"_s); item; item = item->parentItem())
        if (auto *state = item->findChild<JoinLoyaltyState *>(QString(), Qt::FindDirectChildrenOnly))
            return state;
    return nullptr;
}

QString headerOf(const possim::LoggedRequest &request, const QString &name)
{
    for (const auto &header : request.headers)
        if (header.name->compare(name, Qt::CaseInsensitive) == 0)
            return *header.value;
    return u"(none)"_s;
}

QString requestLine(const possim::LoggedRequest &request)
{
    return *request.method + u' ' + *request.target;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// "4155550100" as the phone field shows it.
QString masked(const QString &digits)
{
    return digits.left(3) + u'-' + digits.mid(3, 3) + u'-' + digits.mid(6);
}

// The menu after the loyalty screen: the order opened for the customer (none: without one) and
// the catalogue asked for side by side.
bool reachedTheMenu(GuestJourney &journey, qsizetype mark)
{
    return journey.waitForRoute(RouteNames::menu) && journey.waitForMenu()
           && journey.ui().waitFor([&] { return journey.serverOrder() != nullptr; }) && journey.waitForCalls(mark, 2);
}

// One item added, then the footer's cancel: back on the attract screen in English, the order
// void and unlocked on the POS server, and no QML warnings on the way.
void addAnItemAndCancel(GuestJourney &journey, const std::optional<QString> &customerId)
{
    const auto plain = journey.findTile([](const localApi::MapperMenuMenuItem &link) { return !MenuPageState::opensOptions(link); });
    QVERIFY(plain);
    QVERIFY2(journey.tapTile(*plain), journey.failure());
    QVERIFY(!journey.serverOrder()->seatList.empty());
    QCOMPARE(journey.serverOrder()->seatList[0].detailsList.size(), 1u);
    QCOMPARE(journey.serverOrder()->customerID.value_or(QString()), customerId.value_or(QString()));

    const QString orderId = *journey.serverOrder()->id;
    QVERIFY2(journey.cancelOrder(), journey.failure());
    QCOMPARE(journey.nav().depth(), 1);
    QCOMPARE(Translator::instance().localeCode(), u"en_US"_s);
    QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().order(orderId)->orderStatus == "void"_L1; }));
    QVERIFY(journey.ui().waitFor([&] { return !journey.pos().orders().lockOf(orderId); }));
    QCOMPARE(journey.ui().warnings(), QStringList());
}

} // namespace

class TestLoyaltyJourney : public QObject
{
    Q_OBJECT

private slots:
    // Sign-in by phone number: the demo member goes on to the menu as the order's customer; a
    // number no member has shows the service's verdict and stays, and the guest skips to an order
    // without a customer.
    void signIn_data()
    {
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("member");
        QTest::newRow("the demo member, to go") << u"to go"_s << Language::English << possim::VendorService::demoMemberPhone << true;
        QTest::newRow("no member with the number, then skip; stay, in Chinese") << u"stay"_s << Language::Chinese << u"4155550199"_s << false;
    }

    void signIn()
    {
        QFETCH(QString, orderType);
        QFETCH(Language, language);
        QFETCH(QString, phone);
        QFETCH(bool, member);
        GuestJourney journey;
        QVERIFY2(journey.start(190), journey.failure());
        QVERIFY2(journey.turnRewardsOn(), journey.failure());

        // The order type leads to the loyalty screen, which opens no order yet.
        qsizetype mark = journey.mark();
        QVERIFY2(journey.startOrderWithLoyalty(orderType, language), journey.failure());
        JoinLoyaltyState *loyalty = loyaltyOf(journey);
        QVERIFY(loyalty);
        QCOMPARE(loyalty->orderType(), orderType);
        QCOMPARE(journey.callsSince(mark), QStringList());

        QVERIFY2(journey.switchLoyaltyMode(), journey.failure());
        QCOMPARE(loyalty->formMode(), int(JoinLoyaltyState::SignIn));
        QVERIFY2(journey.typeInLoyaltyField(u"phoneField"_s, phone), journey.failure());
        QCOMPARE(loyalty->phone(), masked(phone));

        // The look-up as the account service received it: the digits, and the kiosk's company.
        mark = journey.mark();
        QVERIFY2(journey.confirmLoyalty(), journey.failure());
        const auto asked = journey.loyaltyRequestsSince(mark);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(requestLine(asked[0]), u"GET /api/v1/customers/self-order?phoneNumber="_s + phone);
        QCOMPARE(headerOf(asked[0], u"company_id"_s), journey.pos().store().companyId());

        std::optional<QString> customer;
        if (member) {
            QVERIFY2(reachedTheMenu(journey, mark), journey.failure());
            customer = SpUtil::getString(SettingsKeys::customerId);
            QVERIFY(!customer->isEmpty());
            const orderApiV2::Order &order = *journey.serverOrder();
            QCOMPARE(order.customerID, customer);
            QCOMPARE(order.customerName, std::optional(u"Demo"_s));
            QCOMPARE(order.customerPhone, std::optional(phone));
        } else {
            QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"toast"_s); }));
            QCOMPARE(LoadingView::instance().toastText(), Messages::text("JoinLoyalty.phoneNotFound"));
            QCOMPARE(journey.route(), QString(RouteNames::joinLoyalty));
            QVERIFY(!SpUtil::contains(SettingsKeys::customerId));
            QVERIFY(!journey.serverOrder());
            QVERIFY2(journey.skipLoyalty(), journey.failure());
            QVERIFY2(reachedTheMenu(journey, mark), journey.failure());
            QCOMPARE(journey.loyaltyRequestsSince(mark).size(), 1);
        }
        QCOMPARE(sorted(journey.callsSince(mark)), QStringList({"GET /api/Data", "POST /api/Order"}));
        QCOMPARE(journey.serverOrder()->orderType, orderType);
        addAnItemAndCancel(journey, customer);
    }

    // The demo member, in Chinese, through the whole order: signed in, one item, the review, the
    // wallet, and a text receipt whose number the screen already holds from the order.
    void memberPaysWithAWalletAndGetsATextReceipt()
    {
        const QString phone = possim::VendorService::demoMemberPhone;
        GuestJourney journey;
        QVERIFY2(journey.start(190), journey.failure());
        QVERIFY2(journey.turnRewardsOn(), journey.failure());
        SpUtil::putBool(SettingsKeys::acceptCreditCardPayment, true);
        QVERIFY2(journey.startOrderWithLoyalty(u"to go"_s, Language::Chinese), journey.failure());
        QVERIFY2(journey.switchLoyaltyMode(), journey.failure());
        QVERIFY2(journey.typeInLoyaltyField(u"phoneField"_s, phone), journey.failure());
        qsizetype mark = journey.mark();
        QVERIFY2(journey.confirmLoyalty(), journey.failure());
        QVERIFY2(reachedTheMenu(journey, mark), journey.failure());
        const QString orderId = *journey.serverOrder()->id;
        const std::optional<QString> customer = journey.serverOrder()->customerID;
        QVERIFY(customer);
        auto &setting = SettingsProvider::instance().selfOrderSetting;
        QVERIFY(setting);
        setting->displayCustomerName = false;
        setting->receiptOptions = {};
        for (const rec::Json &entry : rec::parse(R"([{"receiptOption":0},{"receiptOption":1},{"receiptOption":2}])"))
            setting->receiptOptions.push_back(entry);

        QrcodePayState *qr = journey.toWalletScanner(0);
        QVERIFY2(qr, journey.failure());
        journey.scan(u"NOW-7"_s);
        QVERIFY(journey.ui().waitFor([&] { return qr->paymentStatus() == int(QrcodePayState::Success); }));
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().orders().order(orderId)->orderStatus == u"paid"_s; }));
        journey.clock().advance(QrcodePayState::kSuccessDelay);
        QVERIFY2(journey.waitForRoute(RouteNames::receipt), journey.failure());

        // The text receipt: the member's number is in the field already; confirm sends it.
        mark = journey.mark();
        QVERIFY(journey.ui().waitFor([&] { return journey.ui().isShown(u"textOption"_s); }));
        QVERIFY(journey.ui().tap(u"textOption"_s));
        QVERIFY2(journey.waitForRoute(RouteNames::textOrEmail), journey.failure());
        TextOrEmailState *entry = nullptr;
        QVERIFY(journey.ui().waitFor([&] { return (entry = journey.stateOf<TextOrEmailState>(u"entryField"_s)) != nullptr; }));
        QCOMPARE(entry->phoneText(), masked(phone));
        QVERIFY(journey.ui().tap(u"confirmButton"_s));
        QVERIFY2(journey.waitForRoute(RouteNames::ccPaymentComplete), journey.failure());
        QVERIFY(journey.ui().waitFor([&] { return journey.pos().vendor().messages().size() == 1; }));
        QCOMPARE(journey.pos().vendor().messages().front().to, std::optional(masked(phone)));
        QCOMPARE(journey.pos().vendor().messages().front().type, std::optional(u"text"_s));
        QCOMPARE(journey.allCallsSince(mark), QStringList{u"POST /messages/"_s});

        QVERIFY2(journey.endOnAttract(u"doneButton"_s), journey.failure());
        const orderApiV2::Order *paid = journey.pos().orders().order(orderId);
        QCOMPARE(paid->orderStatus, u"paid"_s);
        QCOMPARE(paid->customerID, customer);
        QVERIFY(!journey.pos().orders().lockOf(orderId));
        QCOMPARE(journey.ui().warnings(), QStringList());
    }

    // A new member joins on the kiosk's keyboards and goes on to the menu as the order's customer;
    // at the next order the same phone signs in as that member.
    void joinThenSignInAgain()
    {
        GuestJourney journey;
        QVERIFY2(journey.start(190), journey.failure());
        QVERIFY2(journey.turnRewardsOn(), journey.failure());
        QVERIFY2(journey.startOrderWithLoyalty(u"to go"_s, Language::English), journey.failure());
        JoinLoyaltyState *loyalty = loyaltyOf(journey);
        QVERIFY(loyalty);
        QCOMPARE(loyalty->formMode(), int(JoinLoyaltyState::CreateAccount));

        const QString phone = u"4155550188"_s;
        QVERIFY2(journey.typeInLoyaltyField(u"firstNameField"_s, u"Lin"_s), journey.failure());
        QVERIFY2(journey.typeInLoyaltyField(u"lastNameField"_s, u"Wu"_s), journey.failure());
        QVERIFY2(journey.typeInLoyaltyField(u"phoneField"_s, phone), journey.failure());
        QVERIFY2(journey.typeInLoyaltyField(u"emailField"_s, u"lin@example.com"_s), journey.failure());
        QCOMPARE((QStringList{loyalty->firstName(), loyalty->lastName(), loyalty->phone(), loyalty->email()}),
                 (QStringList{u"Lin"_s, u"Wu"_s, masked(phone), u"lin@example.com"_s}));

        // The sign-up as the account service received it: the kiosk's device type, and the body's
        // seven keys in their order.
        qsizetype mark = journey.mark();
        QVERIFY2(journey.confirmLoyalty(), journey.failure());
        QVERIFY2(reachedTheMenu(journey, mark), journey.failure());
        const auto asked = journey.loyaltyRequestsSince(mark);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(requestLine(asked[0]), u"POST /api/v1/customers/register-self-order"_s);
        QCOMPARE(headerOf(asked[0], u"device_type"_s), u"SelfOrder"_s);
        const QString company = journey.pos().store().companyId();
        const QString branch = *journey.pos().store().branches().front()->id;
        QCOMPARE(*asked[0].body, uR"({"companyID":"%1","branchID":"%2","FName":"Lin","LName":"Wu",)"_s.arg(company, branch)
                                     + uR"("Email":"lin@example.com","Phone":"4155550188","enableReward":true})"_s);

        const QString joined = SpUtil::getString(SettingsKeys::customerId);
        QVERIFY(!joined.isEmpty());
        QCOMPARE(sorted(journey.callsSince(mark)), QStringList({"GET /api/Data", "POST /api/Order"}));
        QCOMPARE(journey.serverOrder()->customerID, std::optional(joined));
        QCOMPARE(journey.serverOrder()->customerName, std::optional(u"Lin"_s));
        QCOMPARE(journey.serverOrder()->customerPhone, std::optional(phone));
        addAnItemAndCancel(journey, joined);
        if (QTest::currentTestFailed())
            return;

        // The next guest signs in with the same phone: the look-up finds the new member.
        SpUtil::remove(SettingsKeys::customerId);
        QVERIFY2(journey.startOrderWithLoyalty(u"stay"_s, Language::Chinese), journey.failure());
        QVERIFY2(journey.switchLoyaltyMode(), journey.failure());
        QVERIFY2(journey.typeInLoyaltyField(u"phoneField"_s, phone), journey.failure());
        mark = journey.mark();
        QVERIFY2(journey.confirmLoyalty(), journey.failure());
        QVERIFY2(reachedTheMenu(journey, mark), journey.failure());
        const auto again = journey.loyaltyRequestsSince(mark);
        QCOMPARE(again.size(), 1);
        QCOMPARE(requestLine(again[0]), u"GET /api/v1/customers/self-order?phoneNumber="_s + phone);
        QCOMPARE(SpUtil::getString(SettingsKeys::customerId), joined);
        QCOMPARE(journey.serverOrder()->customerID, std::optional(joined));
        QCOMPARE(journey.serverOrder()->customerName, std::optional(u"Lin"_s));
        QCOMPARE(journey.serverOrder()->orderType, u"stay"_s);
        addAnItemAndCancel(journey, joined);
    }
};

QTEST_MAIN(TestLoyaltyJourney)
#include "tst_loyaltyjourney.moc"
