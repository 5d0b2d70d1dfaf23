/*
 * Answers the HTTP calls of the simulated vendor from memory: handle() picks a method by verb and
 * path, and that method checks headers or body and builds one reply. State carries over between
 * calls: a token made by loginStep1 is what loginStep2 looks up, a member added by signUp is found
 * by memberLookUp, and a wallet added by walletPay is moved on by walletInquiry. A body that does
 * not read gets a plain 400 text, while most other refusals are JSON replies with a code of their
 * own. The order service is reached through settle() alone, once a wallet payment has succeeded.
 */
#include "vendorservice.h"

#include "orderservice.h"
#include "pictures.h"
#include "storecatalogue.h"

#include "core/clock.h"
#include "records/convert.h"
#include "records/localApi.h"

#include <QFileInfo>
#include <QUuid>

namespace possim {

const QString VendorService::demoUser = QStringLiteral("demo");
const QString VendorService::demoPasscode = QStringLiteral("1234");
// Must hold nothing but digits: memberLookUp refuses any other text before it searches, so the
// demo member could not be found.
const QString VendorService::demoMemberPhone = QStringLiteral("4155550100");

namespace {

// A refusal is a normal JSON reply with code 1 and no data part; loginStep1 fills data only
// together with code 0.
SimReply loginFailure(const QString &message)
{
    LoginResponseEntity reply;
    reply.code = 1;
    reply.message = message;
    return SimReply::json(reply.toJson());
}

// Serves both outcomes of loginStep2: code 0 for a confirmed branch, 1 for a refusal.
SimReply commonReply(qint64 code, const QString &message)
{
    localApi::CommonResponse reply;
    reply.code = code;
    reply.message = message;
    return SimReply::json(reply.toJson());
}

// For signUp, whose replies carry code, message and member at the top level; memberLookUp puts the
// same record one level down, inside an entity with a code of its own.
SimReply memberFailure(const QString &message)
{
    MemberConfirmModelData reply;
    reply.code = 1;
    reply.message = message;
    return SimReply::json(reply.toJson());
}

// Amounts travel as text with exactly two decimals and a point whatever the locale: 12.5 gives
// "12.50", 0 gives "0.00".
QString amountText(double value)
{
    return QString::number(value, 'f', 2);
}

// The empty check is needed because all_of holds for an empty range. Signs, spaces and dashes
// fail, so "415-555" is refused rather than stripped.
bool digitsOnly(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// Both references are kept, so the store and the order service must outlive this object. The store
// has to be loaded before this runs: the demo member takes copies of the company id and the first
// branch id, which a later load would not change.
VendorService::VendorService(const StoreCatalogue &store, OrderService &orders) : m_store(store), m_orders(orders)
{
    const auto branches = m_store.branches();
    // A store without branches still gets its demo member, with an empty branch id.
    m_members.append(newCustomer(QStringLiteral("Demo"), QStringLiteral("Member"), QStringLiteral("member@example.com"),
                                 demoMemberPhone, branches.isEmpty() ? QString() : branches.first()->id.value_or(QString())));
}

SimReply VendorService::handle(const SimRequest &r)
{
    const QString &p = r.path;
    const QByteArray &m = r.method;
    // Matches verb and path exactly and with case; the two calls whose path varies are matched by
    // prefix further down.
    const auto is = [&](const char *method, const char *path) { return m == method && p == QLatin1String(path); };

    if (is("POST", "/api/v1/login/self-order/pre"))
        return loginStep1(r);
    if (is("POST", "/api/v1/login/self-order/post"))
        return loginStep2(r);
    if (is("GET", "/api/v1/customers/self-order"))
        return memberLookUp(r);
    if (is("POST", "/api/v1/customers/register-self-order"))
        return signUp(r);
    if (is("POST", "/payment/citcon/pay"))
        return walletPay(r);
    if (is("POST", "/payment/citcon/inquiry"))
        return walletInquiry(r, false);
    if (is("POST", "/payment/citcon/cancel"))
        return walletInquiry(r, true);
    if (is("POST", "/messages"))
        return message(r);
    const QString promotions = QStringLiteral("/online-order/promotion/codeAvailable/");
    if (m == "GET" && p.startsWith(promotions)) {
        // Exactly two parts are needed: "c1/b2" is a call, while "c1" or "c1/b2/" (the empty part
        // after the last slash counts) falls through to the 404.
        const QStringList ids = p.mid(promotions.size()).split(QLatin1Char('/'));
        if (ids.size() == 2)
            return promotionCodesOffered(ids[0], ids[1]);
    }
    if (m == "GET" && p.startsWith(QLatin1String("/images/")))
        return picture(r);
    // A known path with the wrong verb ends here too, so a GET on the pay path answers 404.
    return SimReply::text(QStringLiteral("no such call: %1 %2").arg(QString::fromLatin1(m), p), 404);
}

// ---- staff login -----------------------------------------------------------------------------

SimReply VendorService::loginStep1(const SimRequest &r)
{
    // The headers are checked before the body, so a wrong device gets the login refusal even when
    // its body would not read.
    if (r.headerText("device_type") != QLatin1String("quillomat"))
        return loginFailure(QStringLiteral("This device type may not log in here."));
    if (r.headerText("device_id").isEmpty())
        return loginFailure(QStringLiteral("The device has no id."));
    auto body = readBody<LoginRequest>(r);
    if (auto *error = std::get_if<QString>(&body))
        return SimReply::text(*error, 400);
    const LoginRequest &login = std::get<LoginRequest>(body);
    // "DEMO" passes as the user name, but the passcode must match exactly. A missing user name
    // counts as empty and is refused with the same words as a wrong passcode.
    if (login.UserName.value_or(QString()).compare(demoUser, Qt::CaseInsensitive) != 0
        || login.Passcode != demoPasscode)
        return loginFailure(QStringLiteral("The user name or the password is wrong."));

    // 32 hexadecimal digits without braces or dashes. Entries are never removed, so a second login
    // leaves the first token working.
    const QString token = QUuid::createUuid().toString(QUuid::Id128);
    m_tokens.insert(token, m_store.companyId());
    LoginResponseEntity reply;
    reply.code = 0;
    reply.message = QStringLiteral("Success");
    LoginResponseData &data = reply.data.emplace();
    data.companyID = m_store.companyId();
    data.token = token;
    data.availableBranches.items();
    // loginStep2 makes the same cut of two to decide which branches it accepts; change both
    // together, or a branch offered here would be refused there. A store with fewer branches
    // offers what it has.
    for (const localApi::Branch *b : m_store.branches().mid(0, 2)) {
        LoginResponseDataAvailableBranch branch;
        branch.id = b->id;
        branch.companyID = b->companyID;
        branch.name = b->name;
        branch.street = b->street;
        branch.city = b->city;
        branch.state = b->state;
        branch.country = b->country;
        branch.zip = b->zip;
        branch.email = b->email;
        branch.phone = b->phone;
        branch.status = b->status;
        branch.isParent = b->isParent;
        branch.isDeleted = b->isDeleted;
        data.availableBranches.push_back(std::move(branch));
    }
    return SimReply::json(reply.toJson());
}

SimReply VendorService::loginStep2(const SimRequest &r)
{
    const QString authorization = r.headerText("Authorization");
    // Anything without the exact prefix "Bearer " (7 characters) becomes an empty token, which no
    // login ever made, and so gets the same reply as an unknown one.
    const QString token = authorization.startsWith(QLatin1String("Bearer ")) ? authorization.mid(7) : QString();
    const auto company = m_tokens.constFind(token);
    if (company == m_tokens.constEnd())
        return commonReply(1, QStringLiteral("The login has expired; please log in again."));
    if (r.headerText("company_id") != *company)
        return commonReply(1, QStringLiteral("The company does not match the login."));
    const QString branchId = r.headerText("branch_id");
    const auto offered = m_store.branches().mid(0, 2);
    // A branch without an id matches nothing here, not even an empty header.
    const bool known = std::any_of(offered.begin(), offered.end(),
                                   [&](const localApi::Branch *b) { return b->id == branchId; });
    if (!known)
        return commonReply(1, QStringLiteral("Branch %1 is not open to this account.").arg(branchId));
    if (r.headerText("device_id").isEmpty())
        return commonReply(1, QStringLiteral("The device has no id."));
    // Nothing is stored about the confirmed branch and the token stays valid, so the step can be
    // repeated with another branch.
    return commonReply(0, QStringLiteral("Branch confirmed"));
}

// ---- loyalty ---------------------------------------------------------------------------------

MemberConfirmModelDataData VendorService::newCustomer(const QString &first, const QString &last, const QString &email,
                                                      const QString &phone, const QString &branchId)
{
    // One id ties the record together: it is the member's id and customerID and also the
    // customerID of the phone entry. The record is only built here; the caller has to append it to
    // m_members.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    MemberConfirmModelDataData c;
    c.id = id;
    c.companyID = m_store.companyId();
    c.fName = first;
    c.lName = last;
    c.branchID = branchId;
    c.email = email;
    c.createDate = QString::fromStdString(Clock::nowLocal().toIso());
    c.visits = 0;
    c.isDeleted = false;
    c.spending = 0;
    c.spendingCount = 0;
    MemberConfirmModelDataDataPhoneNumber number;
    number.id = m_nextPhoneId++;
    number.customerID = id;
    number.companyID = c.companyID;
    number.phone = phone;
    c.phoneNumbers = rec::List<MemberConfirmModelDataDataPhoneNumber>{number};
    // The number is held twice, in the list and here. memberLookUp and signUp compare this field,
    // so a member without it could not be found.
    c.phone = phone;
    c.customerID = id;
    return c;
}

SimReply VendorService::memberLookUp(const SimRequest &r)
{
    // Two levels of code: the outer one tells whether the question was acceptable, the inner one
    // belongs to the answer. An unknown number is no failure: both codes are 0 and the inner data
    // stays unset, which is how a caller tells it from a hit.
    MemberConfirmModelEntity reply;
    if (r.headerText("company_id") != m_store.companyId()) {
        reply.code = 1;
        reply.message = "Unknown company.";
        return SimReply::json(reply.toJson());
    }
    const QString phone = r.queryText(QStringLiteral("phoneNumber"));
    if (!digitsOnly(phone)) {
        reply.code = 1;
        reply.message = "Enter the phone number with its digits only.";
        return SimReply::json(reply.toJson());
    }
    reply.code = 0;
    reply.message = "OK";
    MemberConfirmModelData &data = reply.data.emplace();
    data.code = 0;
    // The first match is the only one, since signUp refuses a number that is already taken.
    const auto member = std::find_if(m_members.begin(), m_members.end(),
                                     [&](const MemberConfirmModelDataData &c) { return c.phone == phone; });
    if (member == m_members.end()) {
        data.message = QStringLiteral("No member has this phone number.");
    } else {
        data.message = QStringLiteral("OK");
        data.data = *member;
    }
    return SimReply::json(reply.toJson());
}

SimReply VendorService::signUp(const SimRequest &r)
{
    if (r.headerText("device_type") != QLatin1String("SelfOrder"))
        return memberFailure(QStringLiteral("This device type may not sign members up."));
    auto body = readBody<SignUpRequest>(r);
    if (auto *error = std::get_if<QString>(&body))
        return SimReply::text(*error, 400);
    const SignUpRequest &request = std::get<SignUpRequest>(body);
    if (request.companyID != m_store.companyId())
        return memberFailure(QStringLiteral("Unknown company."));
    // The name is trimmed before the check, so one of blanks alone counts as missing. The phone is
    // not trimmed: a leading space makes it fail the digits check below.
    const QString first = request.FName.value_or(QString()).trimmed();
    const QString phone = request.Phone.value_or(QString());
    if (first.isEmpty() || phone.isEmpty())
        return memberFailure(QStringLiteral("The first name and the phone number are required."));
    if (!digitsOnly(phone))
        return memberFailure(QStringLiteral("Enter the phone number with its digits only."));
    // Keeps numbers unique, which memberLookUp relies on. The comparison is by text, so
    // "4155550100" and "14155550100" would be two members.
    const bool taken = std::any_of(m_members.begin(), m_members.end(),
                                   [&](const MemberConfirmModelDataData &c) { return c.phone == phone; });
    if (taken)
        return memberFailure(QStringLiteral("A member with this phone number exists already."));
    m_members.append(newCustomer(first, request.LName.value_or(QString()).trimmed(), request.Email.value_or(QString()),
                                 phone, request.branchID.value_or(QString())));
    MemberConfirmModelData reply;
    reply.code = 0;
    reply.message = QStringLiteral("Welcome to the loyalty programme!");
    // The record just appended, so the caller learns the id made for the new member.
    reply.data = m_members.last();
    return SimReply::json(reply.toJson());
}

// ---- wallet relay ----------------------------------------------------------------------------

const QString VendorService::payerWords = QStringLiteral("Dana Payer <dana.payer@example.com> (415) 555-0142");

CitconResponse VendorService::walletReply(const Wallet &wallet, const QString &code, const QString &result,
                                       const QString &error) const
{
    CitconResponse reply;
    // Builds the ordinary reply from a copy and then overwrites four fields. The copy's barcode
    // must be cleared, or the call would land in this branch again without end. The order id is
    // lost from reference, but transaction_id is kept, so the payment can still be inquired about.
    if (wallet.barcode.contains(QLatin1String("NAMED"))) {
        Wallet plain = wallet;
        plain.barcode.clear();
        reply = walletReply(plain, code, result, error);
        reply.error_message = error.isEmpty() ? payerWords : error + QStringLiteral(" -- ") + payerWords;
        reply.method = QStringLiteral("WECHATPAY ") + payerWords;
        reply.reference = payerWords;
        reply.terminal_id = payerWords;
        return reply;
    }
    reply.code = code;
    reply.error_message = error;
    reply.merchant_id = wallet.merchant;
    reply.method = QStringLiteral("WECHATPAY");
    reply.pos_local_time = wallet.localTime;
    reply.reference = wallet.orderId;
    reply.result = result;
    reply.subTotal = amountText(wallet.total);
    reply.terminal_id = QStringLiteral("SIM-WALLET-01");
    // No tip is ever taken, hence subTotal and total are the same amount.
    reply.tip = amountText(0);
    reply.total = amountText(wallet.total);
    reply.transaction_id = wallet.transactionId;
    return reply;
}

// Expects a wallet that is still pending. It changes only the object it is given, so a caller
// holding a local copy must append it afterwards.
void VendorService::settle(Wallet &wallet)
{
    wallet.state = QStringLiteral("paid");
    if (wallet.orderId.isEmpty())
        return;
    // Without a delay the order already shows the payment when the relay's reply goes out.
    if (m_noticeDelay <= std::chrono::milliseconds(0)) {
        m_orders.recordWalletPayment(wallet.orderId, wallet.total, wallet.transactionId);
        return;
    }
    // Made now, so that it runs on the clock installed now (a test's manual clock).
    auto *notice = new KioskTimer(&m_notices);
    // A repeating timer could record the same payment more than once.
    notice->setSingleShot(true);
    // The values are captured by copy because the wallet may be gone by then: walletPay passes a
    // local one, and walletInquiry an element of a list that later payments make grow.
    QObject::connect(notice, &KioskTimer::timeout, notice,
                     [this, notice, orderId = wallet.orderId, total = wallet.total, id = wallet.transactionId] {
                         m_orders.recordWalletPayment(orderId, total, id);
                         // The timer is still emitting its signal here, so it must not be deleted
                         // on the spot.
                         notice->deleteLater();
                     });
    notice->start(m_noticeDelay);
}

SimReply VendorService::walletPay(const SimRequest &r)
{
    auto body = readBody<WalletPayRequest>(r);
    if (auto *error = std::get_if<QString>(&body))
        return SimReply::text(*error, 400);
    const WalletPayRequest &request = std::get<WalletPayRequest>(body);
    Wallet wallet;
    // "ct_" and the first 20 of 32 hexadecimal digits, 23 characters in all; the later inquiry and
    // cancel calls find the payment by it.
    wallet.transactionId = QStringLiteral("ct_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    wallet.barcode = *request.barcode;
    wallet.orderId = request.orderId.value_or(QString());
    wallet.merchant = request.merchant.value_or(QString());
    wallet.localTime = request.localTime.value_or(QString());
    wallet.total = *request.total;
    wallet.state = QStringLiteral("pending");

    // A refused payment is kept as well, so an inquiry about it answers "05" as failed and not
    // "25" as unknown.
    const auto refuse = [&](const QString &code, const QString &error) {
        wallet.state = QStringLiteral("failed");
        m_wallets.append(wallet);
        return SimReply::json(walletReply(wallet, code, QStringLiteral("fail"), error).toJson());
    };
    // The order of the checks decides the code when several things are wrong: a "BAD" barcode with
    // a total of 0 answers "13", not "02".
    if (request.currency != QLatin1String("USD"))
        return refuse(QStringLiteral("12"), QStringLiteral("Unsupported currency"));
    if (wallet.total <= 0)
        return refuse(QStringLiteral("13"), QStringLiteral("Invalid amount"));
    if (!m_store.branch(wallet.merchant))
        return refuse(QStringLiteral("14"), QStringLiteral("Unknown merchant"));
    if (wallet.barcode.startsWith(QLatin1String("BAD")))
        return refuse(QStringLiteral("02"), QStringLiteral("Invalid payment code"));
    // Settle first, then append: the list takes a copy, and one made earlier would stay "pending"
    // for later inquiries.
    if (wallet.barcode.startsWith(QLatin1String("NOW"))) {
        settle(wallet);
        m_wallets.append(wallet);
        return SimReply::json(walletReply(wallet, QStringLiteral("00"), QStringLiteral("success"), QString()).toJson());
    }
    m_wallets.append(wallet);
    return SimReply::json(walletReply(wallet, QStringLiteral("09"), QStringLiteral("pending"), QString()).toJson());
}

// Inquiry and cancel share the body, the search and the replies; the flag decides only how a
// pending payment changes.
SimReply VendorService::walletInquiry(const SimRequest &r, bool cancel)
{
    auto body = readBody<WalletInquiryRequest>(r);
    if (auto *error = std::get_if<QString>(&body))
        return SimReply::text(*error, 400);
    const WalletInquiryRequest &request = std::get<WalletInquiryRequest>(body);
    const auto found = std::find_if(m_wallets.begin(), m_wallets.end(),
                                    [&](const Wallet &w) { return w.transactionId == request.transactionId; });
    if (found == m_wallets.end()) {
        Wallet unknown;
        unknown.transactionId = *request.transactionId;
        unknown.merchant = request.merchant.value_or(QString());
        return SimReply::json(walletReply(unknown, QStringLiteral("25"), QStringLiteral("fail"),
                                          QStringLiteral("Unknown transaction")).toJson());
    }
    Wallet &wallet = *found;
    // Only a pending payment can be cancelled. Cancelling a paid one leaves it paid and answers
    // "00" success, which tells the caller that the money was taken.
    if (cancel && wallet.state == QLatin1String("pending"))
        wallet.state = QStringLiteral("cancelled");
    // The state test lets settle() run at most once for a payment, so repeated inquiries do not
    // record it twice. Cancel calls do not count as inquiries.
    if (!cancel && wallet.state == QLatin1String("pending")) {
        // Pending for two inquiries; the third finds it settled.
        if (++wallet.inquiries >= 3 && !wallet.barcode.startsWith(QLatin1String("SLOW"))) {
            if (wallet.barcode.startsWith(QLatin1String("FAIL")))
                wallet.state = QStringLiteral("failed");
            else
                settle(wallet);
        }
    }
    SimReply reply;
    // Answers from the state as just changed, so the third inquiry itself already reports the
    // outcome. Paid, cancelled and failed are final and give the same reply from then on.
    if (wallet.state == QLatin1String("paid"))
        reply = SimReply::json(walletReply(wallet, QStringLiteral("00"), QStringLiteral("success"), QString()).toJson());
    else if (wallet.state == QLatin1String("cancelled"))
        reply = SimReply::json(walletReply(wallet, QStringLiteral("01"), QStringLiteral("cancelled"),
                                           QStringLiteral("Payment cancelled")).toJson());
    else if (wallet.state == QLatin1String("failed"))
        reply = SimReply::json(walletReply(wallet, QStringLiteral("05"), QStringLiteral("fail"),
                                           QStringLiteral("Payment declined by the wallet")).toJson());
    else
        reply = SimReply::json(walletReply(wallet, QStringLiteral("09"), QStringLiteral("pending"), QString()).toJson());
    return reply;
}

// ---- messages, promotion codes, pictures ------------------------------------------------------

SimReply VendorService::message(const SimRequest &r)
{
    auto body = readBody<MessageRequest>(r);
    if (auto *error = std::get_if<QString>(&body))
        return SimReply::text(*error, 400);
    const MessageRequest &request = std::get<MessageRequest>(body);
    if (request.type != QLatin1String("text") && request.type != QLatin1String("email"))
        return SimReply::text(QStringLiteral("\"type\" is \"text\" or \"email\""), 400);
    if (request.to->trimmed().isEmpty())
        return SimReply::text(QStringLiteral("\"to\" names no recipient"), 400);
    // Only accepted requests are kept, as they were sent; messages() shows them.
    m_messages.append(request);
    SimMessage reply;
    reply.message = QStringLiteral("Message sent");
    return SimReply::json(reply.toJson());
}

SimReply VendorService::promotionCodesOffered(const QString &companyId, const QString &branchId)
{
    // The reply is a bare true or false, not an object. An unknown company or branch gives false
    // rather than an error.
    return SimReply::json(rec::Json(companyId == m_store.companyId() && m_store.branch(branchId) != nullptr));
}

SimReply VendorService::picture(const SimRequest &r)
{
    // The path is only taken apart as text; no file is opened. Lower case lets ".PNG" pass as
    // well.
    const QString suffix = QFileInfo(r.path).suffix().toLower();
    QByteArray format;
    QByteArray contentType;
    if (suffix == QLatin1String("png")) {
        format = "PNG";
        contentType = "image/png";
    } else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        format = "JPEG";
        contentType = "image/jpeg";
    } else {
        return SimReply::text(QStringLiteral("no picture %1").arg(r.path), 404);
    }
    auto cached = m_pictures.constFind(r.path);
    // Drawn once for each path and then served from the cache, so later requests give the same
    // bytes. For "/images/iced-tea.png" the fallback title is "iced tea", at the default 480 by
    // 360.
    if (cached == m_pictures.constEnd()) {
        // A picture no record names still shows what it is called.
        StoreCatalogue::Picture picture{QFileInfo(r.path).completeBaseName().replace(QLatin1Char('-'), QLatin1Char(' '))};
        if (const auto known = m_store.pictureFor(r.path))
            picture = *known;
        cached = m_pictures.insert(r.path, pictureTile(picture.title, picture.width, picture.height, format));
    }
    return SimReply::bytes(*cached, contentType);
}

} // namespace possim
