// The POS simulator's vendor services, driven through the kiosk's shared HTTP client: staff login
// with branch confirmation, loyalty members, wallet payments by their test codes, text and e-mail
// receipts, promotion-code availability and the picture server.

#include "simulatorfixture.h"

#include "vendorservice.h"

#include "records/convert.h"
#include "records/localApi.h"
#include "services/rest/httpclient.h"
#include "services/rest/jsonconvert.h"
#include "services/rest/orderapi.h"
#include "services/settings/baseurl.h"

#include <QCoroTask>
#include <QImage>
#include <QTest>

using namespace simtest;

namespace {

const QString kPos = QStringLiteral("KIOSK-SIM-2");

HttpOptions headers(std::initializer_list<std::pair<QByteArray, QByteArray>> list)
{
    HttpOptions options;
    for (const auto &h : list)
        options.headers.append(h);
    return options;
}

rec::Json loginBody(const QString &user, const QString &passcode)
{
    rec::Json body = rec::Json::object();
    body["UserName"] = user.toStdString();
    body["Passcode"] = passcode.toStdString();
    return body;
}

// The kiosk reads a wallet reply only when it holds all twelve keys, each as text.
bool twelveTexts(const rec::Json &reply)
{
    try {
        CitconResponse::fromJson(reply);
    } catch (const rec::ReadError &) {
        return false;
    }
    return reply.size() == 12;
}

QString text(const rec::Json &object, const char *key)
{
    return QString::fromStdString(object.at(key).get<std::string>());
}

} // namespace

class TestPosSimulatorVendor : public QObject
{
    Q_OBJECT

private:
    SimulatorFixture m_pos;
    possim::PosSimulator &sim() const { return m_pos.sim(); }

    HttpResult loginStep1(const QString &user, const QString &passcode, const QByteArray &deviceType = "quillomat")
    {
        return QCoro::waitFor(sharedHttpClient().post(
            BaseUrl::getCloudUrl() + "api/v1/login/self-order/pre", loginBody(user, passcode),
            headers({{"device_type", deviceType}, {"device_id", "kiosk-host"}, {"device_name", "Windows"}})));
    }

    HttpResult loginStep2(const QString &company, const QString &branch, const QString &token)
    {
        return QCoro::waitFor(sharedHttpClient().post(
            BaseUrl::getCloudUrl() + "api/v1/login/self-order/post", std::nullopt,
            headers({{"company_id", company.toUtf8()},
                     {"branch_id", branch.toUtf8()},
                     {"device_id", "kiosk-host"},
                     {"device_name", "Windows"},
                     {"Authorization", "Bearer " + token.toUtf8()}})));
    }

    HttpResult wallet(const char *call, const rec::Json &body)
    {
        return QCoro::waitFor(sharedHttpClient().post(BaseUrl::qrPaymentServer() + "/" + call, body));
    }

private slots:
    void init()
    {
        QVERIFY2(m_pos.start(150, kPos), qPrintable(m_pos.error()));
    }

    void cleanup()
    {
        m_pos.stop();
    }

    void staffLoginWithBranchChoice()
    {
        const auto branches = sim().store().branches();
        QVERIFY(branches.size() >= 3);

        const HttpResult step1 = loginStep1(possim::VendorService::demoUser, possim::VendorService::demoPasscode);
        QVERIFY(step1.ok());
        LoginResponseEntity login;
        login.fromJson(step1.data);
        QCOMPARE(login.code, 0);
        QVERIFY(login.data);
        QCOMPARE(login.data->companyID, sim().store().companyId());
        QVERIFY(!login.data->token.value_or(QString()).isEmpty());
        // The demo account offers the store's first two branches, by their ids and names.
        QCOMPARE(login.data->availableBranches.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(login.data->availableBranches[i].id, branches[i]->id);
            QCOMPARE(login.data->availableBranches[i].name, branches[i]->name);
        }

        const QString company = *login.data->companyID;
        const QString token = *login.data->token;
        const auto confirm = [&](const QString &branch, const QString &withToken) {
            const HttpResult r = loginStep2(company, branch, withToken);
            return r.ok() ? localApi::CommonResponse::fromJson(r.data) : localApi::CommonResponse{};
        };
        QCOMPARE(confirm(*branches[1]->id, token).code, 0);
        QCOMPARE(confirm(*branches[2]->id, token).code, 1); // not offered to the account
        const auto stale = confirm(*branches[0]->id, QStringLiteral("not-a-token"));
        QCOMPARE(stale.code, 1);
        QVERIFY(!stale.message.value_or(QString()).isEmpty());
    }

    void loginRefused_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("passcode");
        QTest::addColumn<QByteArray>("deviceType");
        QTest::newRow("wrong passcode") << "demo" << "4321" << QByteArray("quillomat");
        QTest::newRow("unknown user") << "someone" << "1234" << QByteArray("quillomat");
        QTest::newRow("another device type") << "demo" << "1234" << QByteArray("SelfOrder");
    }

    void loginRefused()
    {
        QFETCH(QString, user);
        QFETCH(QString, passcode);
        QFETCH(QByteArray, deviceType);
        const HttpResult r = loginStep1(user, passcode, deviceType);
        QVERIFY(r.ok());
        LoginResponseEntity login;
        login.fromJson(r.data);
        QCOMPARE(login.code, 1);
        QVERIFY(!login.message.value_or(QString()).isEmpty());
        QVERIFY(!login.data);
        QVERIFY(!r.data.contains("data"));
    }

    void loyaltyMembers()
    {
        const QString company = sim().store().companyId();
        const auto lookUp = [&](const QString &phone, const QString &companyId) {
            const HttpResult r = QCoro::waitFor(sharedHttpClient().get(
                BaseUrl::getCloudUrl() + "api/v1/customers/self-order?phoneNumber=" + phone,
                headers({{"company_id", companyId.toUtf8()}})));
            return JsonConvert::fromJsonAsT<MemberConfirmModelEntity>(r.data);
        };

        auto found = lookUp(possim::VendorService::demoMemberPhone, company);
        QVERIFY(found);
        QCOMPARE(found->code, 0);
        QVERIFY(found->data && found->data->data);
        QCOMPARE(found->data->data->fName, QStringLiteral("Demo"));
        QCOMPARE(found->data->data->phoneNumbers.front().phone, possim::VendorService::demoMemberPhone);

        auto missing = lookUp(QStringLiteral("4155550199"), company);
        QVERIFY(missing);
        QCOMPARE(missing->code, 0);
        QVERIFY(missing->data && !missing->data->data);
        QCOMPARE(lookUp(possim::VendorService::demoMemberPhone, QStringLiteral("another-company"))->code, 1);

        rec::Json signUp = rec::Json::object();
        signUp["companyID"] = company.toStdString();
        signUp["branchID"] = sim().store().branches().front()->id->toStdString();
        signUp["FName"] = "Lin";
        signUp["LName"] = "Chen";
        signUp["Email"] = "lin@example.com";
        signUp["Phone"] = "4155550199";
        signUp["enableReward"] = true;
        const auto join = [&] {
            const HttpResult r = QCoro::waitFor(sharedHttpClient().post(
                BaseUrl::getCloudUrl() + "api/v1/customers/register-self-order", signUp,
                headers({{"device_type", "SelfOrder"}})));
            return JsonConvert::fromJsonAsT<MemberConfirmModelData>(r.data);
        };
        const auto joined = join();
        QVERIFY(joined);
        QCOMPARE(joined->code, 0);
        QCOMPARE(joined->data->phone, QStringLiteral("4155550199"));
        QCOMPARE(joined->data->fName, QStringLiteral("Lin"));
        QVERIFY(!joined->data->customerID.value_or(QString()).isEmpty());

        found = lookUp(QStringLiteral("4155550199"), company);
        QCOMPARE(found->data->data->id, joined->data->customerID);
        // The same phone number does not join twice.
        QCOMPARE(join()->code, 1);
    }

    void walletPayments_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QStringList>("codes"); // the pay reply, then each inquiry, then "cancel:" + code
        QTest::addColumn<QString>("final"); // the last reply's result
        QTest::addColumn<bool>("orderPaid");

        QTest::newRow("pending twice, then paid") << "6250000000001234" << QStringList{"09", "09", "09", "00"}
                                                  << "success" << true;
        QTest::newRow("pending twice, then failed") << "FAIL-0001" << QStringList{"09", "09", "09", "05"} << "fail"
                                                    << false;
        QTest::newRow("pending until cancelled") << "SLOW-0001" << QStringList{"09", "09", "09", "09", "cancel:01"}
                                                 << "cancelled" << false;
        QTest::newRow("paid at once") << "NOW-0001" << QStringList{"00"} << "success" << true;
        QTest::newRow("invalid code") << "BAD-0001" << QStringList{"02"} << "fail" << false;
        QTest::newRow("cancel after paid stays paid") << "NOW-0002" << QStringList{"00", "cancel:00"} << "success"
                                                      << true;
    }

    void walletPayments()
    {
        QFETCH(QString, barcode);
        QFETCH(QStringList, codes);
        QFETCH(QString, final);
        QFETCH(bool, orderPaid);

        // An order to pay: one item, the guest's tip on top.
        const Pick pick = findItem(sim().store(), [](const localApi::MenuItem &item) { return item.comboSections.empty(); });
        QVERIFY(pick);
        QCOMPARE(QCoro::waitFor(OrderApi::create().apiOrderPost(kPos, "Self order", "to go", "K1", "", "", "")).status, 200);
        const auto added = QCoro::waitFor(OrderApi::create().apiDetailsPost(kPos, "Self order", pick.menuId, *pick.item->id));
        QCOMPARE(added.status, 200);
        const auto order = orderApiV2::Order::fromJson(added.json());
        const double tip = 1.25;

        rec::Json pay = rec::Json::object();
        pay["barcode"] = barcode.toStdString();
        pay["currency"] = "USD";
        pay["localTime"] = "2024-03-01T12:00:00.000";
        pay["note"] = nullptr;
        pay["orderId"] = order.id->toStdString();
        pay["total"] = *order.totalAmount + tip;
        pay["merchant"] = sim().store().branches().front()->id->toStdString();

        HttpResult reply = wallet("pay", pay);
        QVERIFY(reply.ok());
        QVERIFY(twelveTexts(reply.data));
        QCOMPARE(text(reply.data, "code"), codes.front());
        rec::Json inquiry = rec::Json::object();
        inquiry["localTime"] = "2024-03-01T12:00:00.000";
        inquiry["note"] = nullptr;
        inquiry["transactionId"] = reply.data["transaction_id"];
        inquiry["merchant"] = pay["merchant"];
        for (const QString &code : codes.mid(1)) {
            const bool cancel = code.startsWith(QLatin1String("cancel:"));
            reply = wallet(cancel ? "cancel" : "inquiry", inquiry);
            QVERIFY(reply.ok());
            QVERIFY(twelveTexts(reply.data));
            QCOMPARE(text(reply.data, "code"), cancel ? code.mid(7) : code);
            QCOMPARE(text(reply.data, "transaction_id"), QString::fromStdString(inquiry["transactionId"].get<std::string>()));
        }
        QCOMPARE(text(reply.data, "result"), final);

        const orderApiV2::Order *after = sim().orders().order(*order.id);
        QCOMPARE(after->orderStatus == QLatin1String("paid"), orderPaid);
        if (orderPaid) {
            QCOMPARE(after->tipsAmount.value_or(0), tip);
            QCOMPARE(after->balanceAmount.value_or(-1), 0.0);
        }
    }

    void walletRefusals_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("knownMerchant");
        QTest::addColumn<QString>("code");
        QTest::newRow("another currency") << "EUR" << 10.0 << true << "12";
        QTest::newRow("nothing to pay") << "USD" << 0.0 << true << "13";
        QTest::newRow("unknown merchant") << "USD" << 10.0 << false << "14";
    }

    void walletRefusals()
    {
        QFETCH(QString, currency);
        QFETCH(double, total);
        QFETCH(bool, knownMerchant);
        QFETCH(QString, code);
        rec::Json pay = rec::Json::object();
        pay["barcode"] = "6250000000001234";
        pay["currency"] = currency.toStdString();
        pay["total"] = total;
        pay["merchant"] = knownMerchant ? sim().store().branches().front()->id->toStdString() : "nobody";
        const HttpResult reply = wallet("pay", pay);
        QVERIFY(reply.ok());
        QVERIFY(twelveTexts(reply.data));
        QCOMPARE(text(reply.data, "code"), code);
        QCOMPARE(text(reply.data, "result"), QStringLiteral("fail"));

        rec::Json inquiry = rec::Json::object();
        inquiry["transactionId"] = "no-such-transaction";
        QCOMPARE(text(wallet("inquiry", inquiry).data, "code"), QStringLiteral("25"));
    }

    void textAndEmailReceipts()
    {
        rec::Json message = rec::Json::object();
        message["type"] = "email";
        message["to"] = "guest@example.com";
        message["message"] = "Thank you for visiting";
        message["subject"] = " Sales receipt";
        const HttpResult sent = QCoro::waitFor(sharedHttpClient().post(BaseUrl::messageServer(), message));
        QVERIFY(sent.ok());
        QCOMPARE(sim().vendor().messages().size(), 1);
        QCOMPARE(sim().vendor().messages().front().subject, QStringLiteral(" Sales receipt"));

        message["type"] = "fax";
        QCOMPARE(QCoro::waitFor(sharedHttpClient().post(BaseUrl::messageServer(), message)).status, 400);
        QCOMPARE(sim().vendor().messages().size(), 1);
    }

    void promotionCodeAvailability_data()
    {
        QTest::addColumn<bool>("ownBranch");
        QTest::addColumn<bool>("available");
        QTest::newRow("the store's branch") << true << true;
        QTest::newRow("another branch") << false << false;
    }

    void promotionCodeAvailability()
    {
        QFETCH(bool, ownBranch);
        QFETCH(bool, available);
        const QString branch = ownBranch ? *sim().store().branches().front()->id : QStringLiteral("elsewhere");
        // The base ends with "/" and the path starts with one: both reach the service.
        const HttpResult r = QCoro::waitFor(sharedHttpClient().get(
            BaseUrl::onlineOrderServer() + "/online-order/promotion/codeAvailable/" + sim().store().companyId() + "/" + branch));
        QVERIFY(r.ok());
        QVERIFY(r.data.is_boolean());
        QCOMPARE(r.data.get<bool>(), available);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("use"); // what the picture shows in the store's data
        QTest::addColumn<QSize>("size");
        QTest::newRow("menu item") << "item" << QSize(480, 360);
        QTest::newRow("attract-screen slide") << "slide" << QSize(1080, 1920);
        QTest::newRow("banner") << "banner" << QSize(1080, 360);
        QTest::newRow("company logo written with backslashes") << "logo" << QSize(480, 240);
        QTest::newRow("a picture nobody names") << "other" << QSize(480, 360);
    }

    void pictures()
    {
        QFETCH(QString, use);
        QFETCH(QSize, size);
        const auto &data = sim().store().data();
        QString address;
        if (use == "item") {
            for (const auto &item : data.menuItems) {
                if (item.image && address.isEmpty())
                    address = *item.image->imageUrl;
            }
        } else if (use == "slide" || use == "banner") {
            for (const auto &ad : data.selfOrderSetting->kioskADImagesList) {
                if (ad.type == (use == "slide" ? 1 : 2) && address.isEmpty())
                    address = *ad.url;
            }
        } else if (use == "logo") {
            for (const auto &image : data.images) {
                if (image.id == data.company->imageID)
                    address = *image.imageUrl;
            }
        } else {
            address = QStringLiteral("/images/menu/steamed-buns.png");
        }
        const QString path = possim::picturePath(address);
        QVERIFY2(!path.isEmpty(), qPrintable(address));
        const HttpResult r = QCoro::waitFor(sharedHttpClient().get(sim().vendorUrl() + path));
        QVERIFY(r.ok());
        QImage picture;
        QVERIFY(picture.loadFromData(r.rawBody, "PNG"));
        QCOMPARE(picture.size(), size);
        QCOMPARE(QCoro::waitFor(sharedHttpClient().get(sim().vendorUrl() + "/images/readme.txt")).status, 404);
    }
};

QTEST_MAIN(TestPosSimulatorVendor)
#include "tst_possimulator_vendor.moc"
