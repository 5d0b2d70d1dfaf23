// The receipt choice, the text or e-mail receipt entry and the loyalty screen: their decisions
// without drawing, against a POS server and the vendor's services played by fakes on loopback.

#include "core/clock.h"
#include "pages/joinloyaltystate.h"
#include "pages/orderstart.h"
#include "pages/receiptstate.h"
#include "pages/textoremailstate.h"
#include "route/navigator.h"
#include "services/rest/accountapi.h"
#include "services/store/settingsprovider.h"
#include "tst_takingorder_support.h"
#include "ui/appshell.h"
#include "ui/translator.h"

#include <QTest>

using namespace orderfixture;
using namespace std::chrono_literals;

namespace {

// Checks the receipt choice, the receipt entry and the loyalty screen by calling their state
// objects directly, as the pages would. init() starts a fake POS server and a fake vendor server,
// points the stored settings at them, and replaces printing, sending and order opening with hooks
// that append to lists. A test prepares an order or a reply, plays the guest's taps, and then
// compares the route, the lists and the requests the vendor server received. The providers and
// hooks are shared by the whole process, so they are reset around each test.
struct Opened
{
    QString orderType;
    // Id, name and phone stay empty when the order was opened without a customer.
    QString id;
    QString name;
    QString phone;
    // Compares all four fields, which lets QCOMPARE check a whole QList of openings at once.
    bool operator==(const Opened &) const = default;
};

} // namespace

class ReceiptLoyaltyTest : public QObject
{
    Q_OBJECT

private:
    // Serves the order calls; the account and message calls go to m_vendor, so a test can count
    // those without the order traffic.
    PosServer pos;
    std::unique_ptr<FakeHttpServer> m_vendor;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<AppShell> m_shell;
    QList<orderApiV2::Order> m_printed;
    QList<QStringList> m_sent;
    QList<Opened> m_opened;

    Navigator &nav() { return m_shell->navigator(); }
    QString route() const { return m_shell->currentRoute(); }

    // The order the server answers the opening with, changed by the test.
    void holdOrder(const std::function<void(rec::Json &)> &change = {})
    {
        rec::Json json = order("open");
        if (change)
            change(json);
        // The reply has to be queued before initOrder() asks for it. waitFor() then runs the event
        // loop until the order is there, so the caller can use it on the next line.
        pos.orders->enqueue("POST", "/api/Order", orderReply(json));
        QCoro::waitFor(TakingOrderProvider::instance().initOrder(QStringLiteral("to go")));
        QCOMPARE(TakingOrderProvider::instance().order().id, std::optional(kOrderId));
    }

    // Entries go in as raw JSON, null and wrongly typed ones included, so that ReceiptState has to
    // sort them out. The whole setting is replaced, not only its receipt options.
    void useReceiptOptions(const rec::Json &entries)
    {
        localApi::SelfOrderSetting setting;
        for (const rec::Json &entry : entries)
            setting.receiptOptions.push_back(entry);
        SettingsProvider::instance().selfOrderSetting = setting;
    }

    void typeDigits(TextOrEmailState &entry, const QString &digits)
    {
        for (const QChar c : digits)
            entry.numberClick(QString(c));
    }

    void typeDigits(JoinLoyaltyState &loyalty, const QString &digits)
    {
        // The second argument is the backspace flag; with it set, the digit is ignored and may be
        // empty.
        for (const QChar c : digits)
            loyalty.numberClick(QString(c), false);
    }

    // Each key carries both of its cases and the state picks one by Shift. The case in the given
    // text is lost: "Lee" is entered as "lee" unless Shift was pressed before.
    void typeLetters(JoinLoyaltyState &loyalty, const QString &letters)
    {
        for (const QChar c : letters)
            loyalty.keyClick(QString(c).toLower(), QString(c).toUpper(), false, -1);
    }

    const FakeHttpServer::Request &onlyVendorRequest()
    {
        // QCOMPARE contains a bare return, which does not compile in a function that returns a
        // reference; the lambda gives it a void function to return from.
        [&] { QCOMPARE(m_vendor->requests().size(), 1); }();
        return m_vendor->requests().first();
    }

    // An empty string stands for no visible toast, so one comparison covers both the text and its
    // absence.
    QString toast() const { return LoadingView::instance().toastVisible() ? LoadingView::instance().toastText() : QString(); }

private slots:
    void init()
    {
        QVERIFY(pos.start(21));
        // The account service and the message endpoint on the POS server's address, or the next
        // one where the port is free.
        m_vendor = std::make_unique<FakeHttpServer>();
        // The last byte of the POS server's address, so an address ending in 21 gives 21 as the
        // place to start looking.
        const int n = int(pos.orders->address().toIPv4Address() & 0xff);
        const QHostAddress address = listenOnLoopback({{m_vendor.get(), 8080}}, n);
        QVERIFY(!address.isNull());
        const QString vendor = QStringLiteral("http://%1:8080/").arg(address.toString());
        SpUtil::putString(SettingsKeys::cloudApiServer, vendor);
        // Set without a slash at the end; the message request still arrives at /messages/.
        SpUtil::putString(SettingsKeys::messageServer, vendor + QStringLiteral("messages"));
        SpUtil::putString(SettingsKeys::companyId, QStringLiteral("c1"));
        SpUtil::putString(SettingsKeys::branchId, QStringLiteral("b1"));
        // Made before the shell and the states, so that reply delays and time-outs pass only when
        // a test advances the clock.
        m_clock = std::make_unique<ManualClock>();
        m_shell = std::make_unique<AppShell>();
        // The provider and the translator are single instances that outlive a test; without this a
        // setting or language could carry over into the next one.
        SettingsProvider::instance().reset();
        Translator::instance().setLocale(QStringLiteral("en_US"));
        m_printed.clear();
        m_sent.clear();
        m_opened.clear();
        // From here on nothing is printed or sent: the hooks only record. A test that wants the
        // real sender clears its hook first.
        ReceiptState::setPrinter([this](orderApiV2::Order o) { m_printed << o; });
        TextOrEmailState::setSender([this](const QString &to, const QString &type, const QString &number) {
            m_sent << QStringList{to, type, number};
        });
        // Two hooks fill the same list. The plain one leaves the customer fields empty, so a test
        // can tell which of the two was used.
        OrderStart::setOpener([this](const QString &type) { m_opened << Opened{type, {}, {}, {}}; });
        OrderStart::setCustomerOpener([this](const QString &type, const OrderStart::Customer &c) {
            m_opened << Opened{type, c.id, c.name, c.phone};
        });
    }
    void cleanup()
    {
        // The hooks hold a pointer to this object and its lists, so they go before the rest is
        // taken down.
        ReceiptState::setPrinter({});
        TextOrEmailState::setSender({});
        OrderStart::setOpener({});
        OrderStart::setCustomerOpener({});
        SettingsProvider::instance().reset();
        m_shell.reset();
        m_clock.reset();
        m_vendor.reset();
        pos.stop();
    }

    // ---- the receipt choice ----------------------------------------------------------------------

    void receiptPlaces_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("email");
        QTest::addColumn<bool>("print");
        // Kind 0 is print, 1 is text and 2 is e-mail. Order and repeats do not matter, as each
        // place is only shown or not.
        QTest::newRow("none") << QByteArray("[]") << false << false << false;
        QTest::newRow("print only") << QByteArray(R"([{"receiptOption":0}])") << false << false << true;
        QTest::newRow("text only") << QByteArray(R"([{"receiptOption":1}])") << true << false << false;
        QTest::newRow("e-mail and print") << QByteArray(R"([{"receiptOption":0},{"receiptOption":2}])") << false << true << true;
        QTest::newRow("all three, any order, twice")
            << QByteArray(R"([{"receiptOption":0},{"receiptOption":2},{"receiptOption":1},{"receiptOption":1}])") << true << true << true;
        // 2.0 counts as 2, while the text "1" in the next row does not count as 1.
        QTest::newRow("a whole real number") << QByteArray(R"([{"receiptOption":2.0}])") << false << true << false;
        QTest::newRow("unknown kinds, a text, no key")
            << QByteArray(R"([{"receiptOption":3},{"receiptOption":"1"},{"other":0},null])") << false << false << false;
    }
    void receiptPlaces()
    {
        QFETCH(QByteArray, entries);
        QFETCH(bool, text);
        QFETCH(bool, email);
        QFETCH(bool, print);
        useReceiptOptions(rec::parse(entries.toStdString()));
        // Made after the setting is in place, since the choices shown come from it.
        ReceiptState receipt;
        QCOMPARE(receipt.showText(), text);
        QCOMPARE(receipt.showEmail(), email);
        QCOMPARE(receipt.showPrint(), print);
    }

    void pointsMessageOnlyForACustomer()
    {
        holdOrder();
        // A new state for each order, so the second check cannot be answered from what the first
        // one saw.
        QVERIFY(!ReceiptState().showPointsMessage());
        holdOrder([](rec::Json &o) { o["customerID"] = "m1"; });
        QVERIFY(ReceiptState().showPointsMessage());
    }

    void printGoesOnAtOnceAndPrintsOnce()
    {
        holdOrder();
        nav().pushNamed(QStringLiteral("/receipt"));
        ReceiptState receipt;
        receipt.receiptSelectClick(QStringLiteral("print"));
        // The second tap comes when the screen has already moved on and must neither print again
        // nor push another page. The depth of 2 below is the receipt and the completion page, one
        // each.
        receipt.receiptSelectClick(QStringLiteral("print"));
        QCOMPARE(m_printed.size(), 1);
        QCOMPARE(m_printed.first().id, std::optional(kOrderId));
        QCOMPARE(route(), QStringLiteral("/ccPaymentComplete"));
        QCOMPARE(nav().depth(), 2);
    }

    void textOrEmailOpensTheEntry_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("text") << "text";
        QTest::newRow("e-mail") << "email";
    }
    void textOrEmailOpensTheEntry()
    {
        QFETCH(QString, type);
        ReceiptState receipt;
        receipt.receiptSelectClick(type);
        QCOMPARE(route(), QStringLiteral("/textOrEmail"));
        QCOMPARE(nav().top()->source, QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/pages/TextOrEmailPage.qml")));
        // The choice travels to the entry page as its receiptType property, with the same word the
        // button passed.
        QCOMPARE(nav().top()->properties.value(QStringLiteral("receiptType")).toString(), type);
        QVERIFY(m_printed.isEmpty());
    }

    // ---- the text or e-mail entry ------------------------------------------------------------------

    void phoneMaskOnThePad_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("shown");
        // The dash appears with the fourth digit: 123 stays as it is, and 1234 becomes 123-4.
        QTest::newRow("four digits") << "1234" << 0 << "123-4";
        QTest::newRow("ten digits") << "4155550100" << 0 << "415-555-0100";
        QTest::newRow("an eleventh digit is dropped") << "41555501009" << 0 << "415-555-0100";
        // Backspace takes one shown character, not one digit: 123-4 becomes 123- and then 123. The
        // mask does not put the dash back while the text is being shortened.
        QTest::newRow("a backspace leaves the dash") << "1234" << 1 << "123-";
        QTest::newRow("then the dash goes") << "1234" << 2 << "123";
        QTest::newRow("backspace on empty") << "" << 1 << "";
    }
    void phoneMaskOnThePad()
    {
        QFETCH(QString, digits);
        QFETCH(int, backspaces);
        QFETCH(QString, shown);
        TextOrEmailState entry;
        // The type selects the field the pad and the keyboard work on, and fills it from the
        // order, so it is set before typing.
        entry.setReceiptType(QStringLiteral("text"));
        typeDigits(entry, digits);
        for (int i = 0; i < backspaces; ++i)
            entry.backSpaceClick();
        QCOMPARE(entry.phoneText(), shown);
    }

    void validators_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        // The message column holds a translation key; an empty one means the entry is accepted.
        QTest::newRow("no number") << "text" << "" << "textEmail.enterYourNumber";
        // The phone is checked in its masked form, dashes included.
        QTest::newRow("nine digits") << "text" << "415-555-010" << "textEmail.validateYourNumber";
        QTest::newRow("ten digits") << "text" << "415-555-0100" << "";
        QTest::newRow("no e-mail") << "email" << "" << "textEmail.enterYourEmail";
        // One character is enough for each part: before the at sign, between it and the point, and
        // after the point.
        QTest::newRow("shortest e-mail") << "email" << "a@b.c" << "";
        QTest::newRow("e-mail with parts") << "email" << "ann.lee+r_1@mail-box.example.com" << "";
        QTest::newRow("no point after the at sign") << "email" << "ann@example" << "textEmail.validateYourEmail";
        QTest::newRow("a point before the at sign") << "email" << "ann.@example.com" << "textEmail.validateYourEmail";
        QTest::newRow("two at signs") << "email" << "a@b@c.d" << "textEmail.validateYourEmail";
        QTest::newRow("a letter beyond A-Z") << "email" << "\u00e9@b.c" << "textEmail.validateYourEmail";
    }
    void validators()
    {
        QFETCH(QString, type);
        QFETCH(QString, entry);
        QFETCH(QString, message);
        // Both checks are static and need neither a state nor an order.
        QCOMPARE(type == u"text" ? TextOrEmailState::phoneError(entry) : TextOrEmailState::emailError(entry), message);
    }

    void keyboardTypesTheEmail()
    {
        TextOrEmailState entry;
        entry.setReceiptType(QStringLiteral("email"));
        // With the third argument set, the fourth names the key: 0 Backspace, 1 Return, 2 Shift, 3
        // Space. Letters pass -1.
        entry.keyPress({}, {}, true, 0); // Backspace on empty
        QCOMPARE(entry.emailText(), QString());
        // Shift stays on until it is pressed again: a and b come out as capitals, and after the
        // second press c is small. Return and Space add nothing to an e-mail, which leaves ABc.
        entry.keyPress({}, {}, true, 2); // Shift
        entry.keyPress(QStringLiteral("a"), QStringLiteral("A"), false, -1);
        entry.keyPress(QStringLiteral("b"), QStringLiteral("B"), false, -1);
        entry.keyPress({}, {}, true, 2);
        entry.keyPress(QStringLiteral("c"), QStringLiteral("C"), false, -1);
        entry.keyPress({}, {}, true, 1); // Return
        entry.keyPress({}, {}, true, 3); // Space
        QCOMPARE(entry.emailText(), QStringLiteral("ABc"));
        entry.keyPress({}, {}, true, 0);
        QCOMPARE(entry.emailText(), QStringLiteral("AB"));
    }

    void confirmSendsOnceAndGoesOn()
    {
        holdOrder([](rec::Json &o) {
            o["customerPhone"] = "(415) 555-0100";
            o["orderNumber"] = "A017";
        });
        nav().pushNamed(QStringLiteral("/textOrEmail"), ReceiptState::textOrEmailPage(QStringLiteral("text")));
        TextOrEmailState entry;
        // The order must be held by now, because this call takes the customer's number from it and
        // puts it in the mask: (415) 555-0100 becomes 415-555-0100.
        entry.setReceiptType(QStringLiteral("text"));
        QCOMPARE(entry.phoneText(), QStringLiteral("415-555-0100"));
        entry.confirmClick();
        // A double tap must not send a second message. The one sent carries the number as shown,
        // the type and the order's number.
        entry.confirmClick();
        QCOMPARE(m_sent, (QList<QStringList>{{"415-555-0100", "text", "A017"}}));
        QCOMPARE(route(), QStringLiteral("/ccPaymentComplete"));
    }

    void invalidEntrySendsNothing()
    {
        holdOrder();
        nav().pushNamed(QStringLiteral("/textOrEmail"), ReceiptState::textOrEmailPage(QStringLiteral("text")));
        TextOrEmailState entry;
        entry.setReceiptType(QStringLiteral("text"));
        // Nine digits, one short of a valid number, so the confirm below is refused with the guest
        // still on the page.
        typeDigits(entry, QStringLiteral("415555010"));
        entry.confirmClick();
        QCOMPARE(entry.errorKey(), QStringLiteral("textEmail.validateYourNumber"));
        QVERIFY(m_sent.isEmpty());
        QCOMPARE(route(), QStringLiteral("/textOrEmail"));
        // The tenth digit makes the number valid. The refused confirm has not used up the single
        // send, so the next one goes through and clears the error.
        entry.numberClick(QStringLiteral("0"));
        entry.confirmClick();
        QCOMPARE(entry.errorKey(), QString());
        QCOMPARE(m_sent.size(), 1);
    }

    // Back from the entry uncovers the receipt choice the guest left, which takes a choice again.
    void backReturnsToTheReceiptChoice()
    {
        const int choice = nav().pushNamed(QStringLiteral("/receipt"));
        ReceiptState receipt;
        // Ties the state to its page on the stack, so that it can take a new choice when that page
        // is on top again.
        receipt.setRouteId(choice);
        receipt.receiptSelectClick(QStringLiteral("email"));
        receipt.receiptSelectClick(QStringLiteral("text")); // the first choice counts
        QCOMPARE(nav().depth(), 2);
        QCOMPARE(nav().top()->properties.value(QStringLiteral("receiptType")).toString(), QStringLiteral("email"));
        TextOrEmailState entry;
        entry.backClick();
        QCOMPARE(route(), QStringLiteral("/receipt"));
        QCOMPARE(nav().depth(), 1);
        // The same id shows that the old page was uncovered and not a new one pushed in its place.
        QCOMPARE(nav().top()->id, choice);
        QVERIFY(m_sent.isEmpty());
        // The first choice blocked a second only while the entry was open; now another is taken,
        // and the entry opens with the new type.
        receipt.receiptSelectClick(QStringLiteral("text"));
        QCOMPARE(route(), QStringLiteral("/textOrEmail"));
        QCOMPARE(nav().top()->properties.value(QStringLiteral("receiptType")).toString(), QStringLiteral("text"));
    }

    void emailReceiptAsSent()
    {
        // Clears the recording hook, so the real sender makes its request to the vendor server.
        TextOrEmailState::setSender({});
        m_vendor->on("POST", "/messages/", FakeHttpServer::Reply::empty(200));
        holdOrder([](rec::Json &o) {
            o["customerEmail"] = "ann@example.com";
            o["orderNumber"] = "A017";
        });
        TextOrEmailState entry;
        entry.setReceiptType(QStringLiteral("email"));
        entry.confirmClick();
        // The guest moves on without waiting for the message service, so the route is right before
        // the request has arrived. That is why the test waits for it afterwards.
        QCOMPARE(route(), QStringLiteral("/ccPaymentComplete"));
        QVERIFY(m_vendor->waitForRequests(1));
        const auto &request = onlyVendorRequest();
        QCOMPARE(request.method + ' ' + request.target, QByteArray("POST /messages/"));
        const rec::Json body = rec::parse(request.body.toStdString());
        QCOMPARE(QString::fromStdString(body["type"].get<std::string>()), QStringLiteral("email"));
        QCOMPARE(QString::fromStdString(body["to"].get<std::string>()), QStringLiteral("ann@example.com"));
        QVERIFY(QString::fromStdString(body["message"].get<std::string>()).contains(u"Order# A017"));
    }

    // ---- the loyalty screen ------------------------------------------------------------------------

    void phoneInputFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits") << "4155550100" << "415-555-0100";
        QTest::newRow("dashes kept where they belong") << "415-555-0100" << "415-555-0100";
        // Digits and dashes are all that counts: the three digits on either side of the letters
        // join up and get the dash between them.
        QTest::newRow("letters and spaces filtered") << "415 abc 555" << "415-555";
        QTest::newRow("brackets filtered") << "(415)5550100" << "415-555-0100";
        // Twelve digits are typed and the last two dropped.
        QTest::newRow("too many digits") << "415555010099" << "415-555-0100";
        QTest::newRow("nothing allowed") << "abc" << "";
    }
    void phoneInputFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(JoinLoyaltyState::filterPhone(typed), shown);
    }

    void keyboardsFollowTheField()
    {
        JoinLoyaltyState loyalty;
        // No keyboard shows until a field is tapped.
        QVERIFY(!loyalty.showKeyboard());
        loyalty.inputOnTap(JoinLoyaltyState::FirstName);
        QVERIFY(loyalty.showLetters());
        QVERIFY(!loyalty.showNumberPad());
        typeLetters(loyalty, QStringLiteral("ann"));
        loyalty.keyClick({}, {}, true, 3); // Space changes nothing
        loyalty.keyClick({}, {}, true, 1); // nor Return
        QCOMPARE(loyalty.firstName(), QStringLiteral("ann"));
        loyalty.inputOnTap(JoinLoyaltyState::Phone);
        QVERIFY(loyalty.showNumberPad());
        QVERIFY(!loyalty.showLetters());
        typeDigits(loyalty, QStringLiteral("41555501009"));
        QCOMPARE(loyalty.phone(), QStringLiteral("415-555-0100"));
        // The pad always types into the phone, whichever field was tapped last.
        loyalty.inputOnTap(JoinLoyaltyState::LastName);
        typeLetters(loyalty, QStringLiteral("Lee"));
        // Switches between joining and signing in. Signing in has only the phone, so the number
        // pad shows although the last name was tapped last.
        loyalty.alreadyMemberClick();
        QCOMPARE(loyalty.formMode(), int(JoinLoyaltyState::SignIn));
        QVERIFY(loyalty.showNumberPad());
        // A backspace on the pad. It takes the last digit of the phone, not a letter of the last
        // name.
        loyalty.numberClick({}, true);
        QCOMPARE(loyalty.phone(), QStringLiteral("415-555-010"));
        // Back to joining, with the last name still the chosen field, so the letters return and
        // what was typed is kept.
        loyalty.alreadyMemberClick();
        QVERIFY(loyalty.showLetters());
        QCOMPARE(loyalty.lastName(), QStringLiteral("lee"));
        loyalty.keyClick({}, {}, true, 2); // Shift
        typeLetters(loyalty, QStringLiteral("x"));
        // The earlier letters keep their case; Shift changes only what is typed after it.
        QCOMPARE(loyalty.lastName(), QStringLiteral("leeX"));
    }

    void validation_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("errors"); // first name, phone, e-mail
        const QString missing = QStringLiteral("JoinLoyalty.missingInfo");
        const QString badEmail = QStringLiteral("textEmail.validateYourEmail");
        const int join = JoinLoyaltyState::CreateAccount;
        const int signIn = JoinLoyaltyState::SignIn;
        QTest::newRow("join, all empty") << join << "" << "" << "" << QStringList{missing, missing, ""};
        // Five digits are enough here: the phone has to be present, but its length is not checked
        // before the request.
        QTest::newRow("join, no last name or e-mail needed") << join << "Ann" << "41555" << "" << QStringList{"", "", ""};
        QTest::newRow("join, bad e-mail") << join << "Ann" << "41555" << "ann@example" << QStringList{"", "", badEmail};
        // Signing in reports only the missing phone; the empty first name and the malformed e-mail
        // are passed over.
        QTest::newRow("sign in, only the phone counts") << signIn << "" << "" << "x" << QStringList{"", missing, ""};
    }
    void validation()
    {
        QFETCH(int, mode);
        QFETCH(QString, first);
        QFETCH(QString, phone);
        QFETCH(QString, email);
        QFETCH(QStringList, errors);
        JoinLoyaltyState loyalty;
        loyalty.inputOnTap(JoinLoyaltyState::FirstName);
        typeLetters(loyalty, first);
        loyalty.inputOnTap(JoinLoyaltyState::Email);
        // Each character is passed as both cases, so Shift does not matter and signs such as the
        // at sign can be typed as well.
        for (const QChar c : email)
            loyalty.keyClick(QString(c), QString(c), false, -1);
        // No tap on the phone field is needed, because the pad types into the phone in any case.
        typeDigits(loyalty, phone);
        if (mode == JoinLoyaltyState::SignIn)
            loyalty.alreadyMemberClick();
        const bool valid = errors == QStringList{"", "", ""};
        // Code 1 is a refusal, so a valid form leads to a request but opens no order. Only whether
        // a request was made matters here.
        m_vendor->on("POST", "/api/v1/customers/register-self-order", FakeHttpServer::Reply::json(R"({"code":1})"));
        m_vendor->on("GET", "/api/v1/customers/self-order", FakeHttpServer::Reply::json(R"({"code":1})"));
        QCoro::waitFor(mode == JoinLoyaltyState::SignIn ? loyalty.signIn() : loyalty.joinNow());
        QCOMPARE((QStringList{loyalty.firstNameError(), loyalty.phoneError(), loyalty.emailError()}), errors);
        // A form with an error must be stopped before the network; a valid one sends exactly one
        // request.
        QCOMPARE(m_vendor->requests().size(), valid ? 1 : 0);
    }

    void aMessageGoesWhenItsFieldChanges_data()
    {
        QTest::addColumn<int>("field"); // the field tapped before the key
        QTest::addColumn<QString>("key"); // a digit on the number pad for the phone, else a letter; "<" is Backspace
        QTest::addColumn<QStringList>("errors"); // first name, phone, e-mail
        const QString missing = QStringLiteral("JoinLoyalty.missingInfo");
        const QString badEmail = QStringLiteral("textEmail.validateYourEmail");
        QTest::newRow("first name typed") << int(JoinLoyaltyState::FirstName) << "A" << QStringList{"", missing, badEmail};
        QTest::newRow("phone typed on the pad") << int(JoinLoyaltyState::Phone) << "4" << QStringList{missing, "", badEmail};
        // Removing the only letter leaves the e-mail empty, which is allowed, and its message
        // goes. The others stay because their fields did not change.
        QTest::newRow("e-mail shortened") << int(JoinLoyaltyState::Email) << "<" << QStringList{missing, missing, ""};
        QTest::newRow("last name typed, no message of its own") << int(JoinLoyaltyState::LastName) << "B"
                                                                << QStringList{missing, missing, badEmail};
        // The message goes on a change of text, not on a key press: here the phone is empty before
        // and after.
        QTest::newRow("backspace on the empty phone changes nothing") << int(JoinLoyaltyState::Phone) << "<"
                                                                      << QStringList{missing, missing, badEmail};
    }
    void aMessageGoesWhenItsFieldChanges()
    {
        QFETCH(int, field);
        QFETCH(QString, key);
        QFETCH(QStringList, errors);
        JoinLoyaltyState loyalty;
        loyalty.inputOnTap(JoinLoyaltyState::Email);
        // One letter is no valid e-mail and the other fields are empty, so joining raises all
        // three messages at once.
        typeLetters(loyalty, QStringLiteral("x"));
        QCoro::waitFor(loyalty.joinNow());
        QCOMPARE((QStringList{loyalty.firstNameError(), loyalty.phoneError(), loyalty.emailError()}),
                 (QStringList{QStringLiteral("JoinLoyalty.missingInfo"), QStringLiteral("JoinLoyalty.missingInfo"),
                              QStringLiteral("textEmail.validateYourEmail")}));
        loyalty.inputOnTap(field);
        const bool backspace = key == QLatin1String("<");
        // The phone has its own pad and the other fields share the keyboard, so the key must go
        // through the matching call. Backspace is a flag on the pad, and a flag with code 0 on the
        // keyboard.
        if (field == JoinLoyaltyState::Phone)
            loyalty.numberClick(backspace ? QString() : key, backspace);
        else
            loyalty.keyClick(backspace ? QString() : key, key, backspace, backspace ? 0 : -1);
        QCOMPARE((QStringList{loyalty.firstNameError(), loyalty.phoneError(), loyalty.emailError()}), errors);
        QVERIFY(m_vendor->requests().isEmpty());
    }

    void signInLooksTheMemberUp_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<bool>("opened");
        // The reply is wrapped twice: the outer code tells whether the call was accepted, and the
        // member is in data inside data.
        QTest::newRow("a member") << QByteArray(R"({"code":0,"data":{"code":0,"data":{"id":"m1","fName":"Ann","phoneNumbers":[{"phone":"4155550100"}]}}})")
                                  << "" << "m1" << true;
        // Accepted, but with no member inside: this has a message of its own, unlike a refusal.
        QTest::newRow("no member with the number") << QByteArray(R"({"code":0,"data":{"code":0}})") << "JoinLoyalty.phoneNotFound" << "" << false;
        QTest::newRow("refused with a message") << QByteArray(R"({"code":5,"message":"Service closed"})") << "Service closed" << "" << false;
        // A message that is no text is not shown, and the guest stays on the page without a toast.
        QTest::newRow("refused, a message that is no text") << QByteArray(R"({"code":5,"message":{"text":"x"}})") << "" << "" << false;
        QTest::newRow("no code") << QByteArray(R"({"data":{"data":{"id":"m1"}}})") << "" << "" << false;
        QTest::newRow("no envelope") << QByteArray(R"({"code":0})") << "" << "" << false;
        // The id is stored although no order is opened, so the two results have their own columns.
        QTest::newRow("a member without phone numbers") << QByteArray(R"({"code":0,"data":{"data":{"id":"m1","fName":"Ann"}}})") << "" << "m1" << false;
        QTest::newRow("a reply that cannot be read") << QByteArray(R"({"code":"zero"})") << "" << "" << false;
    }
    void signInLooksTheMemberUp()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, toast);
        QFETCH(QString, storedId);
        QFETCH(bool, opened);
        m_vendor->on("GET", "/api/v1/customers/self-order", FakeHttpServer::Reply::json(reply));
        // Pushed first, so that a failed look-up can be seen to leave the guest on this page.
        nav().pushNamed(QStringLiteral("/joinLoyalty"), OrderStart::joinLoyaltyPage(QStringLiteral("stay")));
        JoinLoyaltyState loyalty;
        loyalty.setOrderType(QStringLiteral("stay"));
        loyalty.alreadyMemberClick();
        loyalty.inputOnTap(JoinLoyaltyState::Phone);
        typeDigits(loyalty, QStringLiteral("41555"));
        QCoro::waitFor(loyalty.signIn());
        QVERIFY(!loyalty.showKeyboard());

        const auto &request = onlyVendorRequest();
        // The number goes out as it was typed, five digits and no mask, since the mask adds a dash
        // that is taken out again.
        QCOMPARE(request.method + ' ' + request.target, QByteArray("GET /api/v1/customers/self-order?phoneNumber=41555"));
        QCOMPARE(request.header("company_id"), std::optional<QByteArray>("c1"));
        // Written with this-> because the fetched column of the same name hides the method.
        QCOMPARE(this->toast(), toast);
        QCOMPARE(SpUtil::getString(SettingsKeys::customerId), storedId);
        if (opened) {
            // The opening uses the member's number from the reply, 4155550100, and not the 41555
            // typed above.
            QCOMPARE(m_opened, (QList<Opened>{{"stay", "m1", "Ann", "4155550100"}}));
            QCOMPARE(route(), QStringLiteral("/menu"));
        } else {
            QVERIFY(m_opened.isEmpty());
            QCOMPARE(route(), QStringLiteral("/joinLoyalty"));
        }
    }

    void joinSendsTheSevenKeys_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("joined");
        QTest::newRow("joined") << QByteArray(R"({"code":0,"data":{"customerID":"m2","fName":"Ann","phone":"4155550100"}})") << 200 << "" << true;
        QTest::newRow("refused") << QByteArray(R"({"code":1,"message":"Phone number already registered"})") << 200
                                 << "Phone number already registered" << false;
        QTest::newRow("no customer") << QByteArray(R"({"code":0})") << 200 << "" << false;
        // The body would do for a success, but the status 500 alone makes it a failure.
        QTest::newRow("server error") << QByteArray(R"({"code":0,"data":{"customerID":"m2"}})") << 500 << "" << false;
    }
    void joinSendsTheSevenKeys()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, toast);
        QFETCH(bool, joined);
        m_vendor->on("POST", "/api/v1/customers/register-self-order", FakeHttpServer::Reply::json(reply, status));
        nav().pushNamed(QStringLiteral("/joinLoyalty"), OrderStart::joinLoyaltyPage(QStringLiteral("to go")));
        // No order type is set here, yet the order below is opened as "to go": that is the state's
        // default.
        JoinLoyaltyState loyalty;
        loyalty.inputOnTap(JoinLoyaltyState::FirstName);
        typeLetters(loyalty, QStringLiteral("Ann"));
        loyalty.inputOnTap(JoinLoyaltyState::Email);
        for (const QChar c : QStringLiteral("ann@example.com"))
            loyalty.keyClick(QString(c), QString(c), false, -1);
        loyalty.inputOnTap(JoinLoyaltyState::Phone);
        typeDigits(loyalty, QStringLiteral("4155550100"));
        QCoro::waitFor(loyalty.joinNow());
        // Join leaves the keyboard as it was.
        QVERIFY(loyalty.showNumberPad());

        const auto &request = onlyVendorRequest();
        QCOMPARE(request.method + ' ' + request.target, QByteArray("POST /api/v1/customers/register-self-order"));
        QCOMPARE(request.header("device_type"), std::optional<QByteArray>("SelfOrder"));
        // Compared as text, so the names, order and types of the keys all count. The dashes are
        // gone from the phone, the unused last name is sent as an empty string, and "ann" is small
        // because Shift was not pressed.
        QCOMPARE(request.bodyText(),
                 QStringLiteral(R"({"companyID":"c1","branchID":"b1","FName":"ann","LName":"","Email":"ann@example.com",)"
                                R"("Phone":"4155550100","enableReward":true})"));
        QCOMPARE(this->toast(), toast);
        // However the reply turned out, the screen must take taps again.
        QVERIFY(!loyalty.busy());
        if (joined) {
            QCOMPARE(SpUtil::getString(SettingsKeys::customerId), QStringLiteral("m2"));
            // The name and phone come from the reply, hence "Ann" here and "ann" in the request.
            QCOMPARE(m_opened, (QList<Opened>{{"to go", "m2", "Ann", "4155550100"}}));
            QCOMPARE(route(), QStringLiteral("/menu"));
        } else {
            // Stricter than comparing with an empty string: a failed join must not write the key
            // at all.
            QVERIFY(!SpUtil::contains(SettingsKeys::customerId));
            QVERIFY(m_opened.isEmpty());
            QCOMPARE(route(), QStringLiteral("/joinLoyalty"));
        }
    }

    void aDoubleTapJoinsOnce()
    {
        m_vendor->on("POST", "/api/v1/customers/register-self-order",
                     [] {
                         auto r = FakeHttpServer::Reply::json(R"({"code":0,"data":{"customerID":"m2","fName":"Ann","phone":"4155550100"}})");
                         // Keeps the reply back for a second on the manual clock, so the taps
                         // below come while the request is still under way.
                         r.delay = 1s;
                         return r;
                     }());
        JoinLoyaltyState loyalty;
        loyalty.inputOnTap(JoinLoyaltyState::FirstName);
        typeLetters(loyalty, QStringLiteral("Ann"));
        typeDigits(loyalty, QStringLiteral("4155550100"));
        loyalty.joinNowClick();
        QVERIFY(loyalty.busy());
        // While busy, the state ignores a second join, a sign-in and a skip alike. A skip let
        // through would open an order without the customer and make the count below 2.
        loyalty.joinNowClick();
        loyalty.signInClick();
        loyalty.skipClick();
        // The clock moves only after the request has arrived, so that the second counts towards
        // the reply's delay.
        QVERIFY(m_vendor->waitForRequests(1));
        m_clock->advance(1s);
        // The reply still has to cross a real socket, which takes real time, so the test keeps the
        // event loop running until the order is opened.
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 1, kPatienceMs);
        QCOMPARE(m_vendor->requests().size(), 1);
        QVERIFY(!loyalty.busy());
    }

    void anAccountServiceThatNeverAnswersEndsAtItsTimeOut()
    {
        auto silent = FakeHttpServer::Reply::json("{}");
        // The request is accepted but never answered, which leaves the time-out as the only way
        // for the screen to become free.
        silent.noAnswer = true;
        m_vendor->on("GET", "/api/v1/customers/self-order", silent);
        nav().pushNamed(QStringLiteral("/joinLoyalty"), OrderStart::joinLoyaltyPage(QStringLiteral("to go")));
        JoinLoyaltyState loyalty;
        loyalty.alreadyMemberClick();
        typeDigits(loyalty, QStringLiteral("4155550100"));
        loyalty.signInClick();
        QVERIFY(m_vendor->waitForRequests(1));
        QVERIFY(loyalty.busy());
        // Moves the manual clock by the service's own limit, so the test does not wait it out and
        // follows a change of the constant.
        m_clock->advance(AccountApi::kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!loyalty.busy(), kPatienceMs);
        QCOMPARE(route(), QStringLiteral("/joinLoyalty"));
        QVERIFY(m_opened.isEmpty());
    }

    void skipAndBack_data()
    {
        QTest::addColumn<QVariant>("showStayToGo");
        QTest::addColumn<QString>("back");
        QTest::newRow("order type chosen before") << QVariant(true) << "/home";
        QTest::newRow("straight from the attract screen") << QVariant(false) << "/";
        // An invalid QVariant leaves the provider without a setting, which leads back to the start
        // just as a false value does.
        QTest::newRow("no setting") << QVariant() << "/";
    }
    void skipAndBack()
    {
        QFETCH(QVariant, showStayToGo);
        QFETCH(QString, back);
        if (showStayToGo.isValid()) {
            localApi::SelfOrderSetting setting;
            setting.showStayToGo = showStayToGo.toBool();
            SettingsProvider::instance().selfOrderSetting = setting;
        }
        // The stack starts empty: the start screen, this page and then the menu make the depth of
        // 3 checked after the skip.
        nav().pushNamed(QStringLiteral("/"));
        nav().pushNamed(QStringLiteral("/joinLoyalty"), OrderStart::joinLoyaltyPage(QStringLiteral("stay")));
        JoinLoyaltyState loyalty;
        loyalty.setOrderType(QStringLiteral("stay"));
        loyalty.inputOnTap(JoinLoyaltyState::Phone);
        loyalty.skipClick();
        QVERIFY(!loyalty.showKeyboard());
        // Only the order type is filled in, so the opening went through the plain hook and no
        // customer was attached.
        QCOMPARE(m_opened, (QList<Opened>{{"stay", {}, {}, {}}}));
        QCOMPARE(route(), QStringLiteral("/menu"));
        QCOMPARE(nav().depth(), 3);
        loyalty.backClick();
        QCOMPARE(route(), back);
        // Back does not just uncover the page below: the stack is cut down to the single page it
        // leads to, even when /home was never pushed before.
        QCOMPARE(nav().depth(), 1);
        // Neither skipping nor going back asks the account service for anything.
        QVERIFY(m_vendor->requests().isEmpty());
    }
};

// Supplies main() with an application object, whose event loop the fake servers and the awaited
// calls depend on.
QTEST_MAIN(ReceiptLoyaltyTest)
#include "tst_receiptloyalty.moc"
#include "support/testwait.h"
