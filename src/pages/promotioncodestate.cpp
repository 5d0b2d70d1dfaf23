#include "promotioncodestate.h"

#include "services/order/takingorderprovider.h"
#include "services/rest/httpclient.h"
#include "services/settings/baseurl.h"
#include "services/settings/globalhelper.h"
#include "ui/touchkeyboard.h"
#include "ui/translator.h"

#include <QPointer>

using namespace Qt::StringLiterals;

PromotionCodeState::PromotionCodeState(QObject *parent) : QObject(parent)
{
}

QString PromotionCodeState::availabilityAddress()
{
    QString base = BaseUrl::onlineOrderServer();
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + QLatin1String(kAvailabilityPath) + GlobalHelper::companyId() + u'/' + GlobalHelper::branchId();
}

QCoro::Task<bool> PromotionCodeState::fetchAvailability()
{
    HttpOptions options;
    options.sendTimeout = kAvailabilityTimeout;
    options.receiveTimeout = kAvailabilityTimeout;
    const HttpResult reply = co_await sharedHttpClient().get(availabilityAddress(), options);
    if (!reply.ok())
        co_return false;
    // The body is read as JSON whatever content type the service names.
    rec::Json body;
    if (!rec::tryParse(reply.rawBody.trimmed().toStdString(), body) || !body.is_boolean())
        co_return false;
    co_return body.get<bool>();
}

void PromotionCodeState::checkAvailability()
{
    check();
}

QCoro::Task<> PromotionCodeState::check()
{
    QPointer<PromotionCodeState> self(this);
    const bool offered = co_await fetchAvailability();
    if (!self || offered == m_available)
        co_return;
    m_available = offered;
    emit availableChanged();
}

void PromotionCodeState::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    // A refusal speaks of the code that was sent; once the field says something else it goes.
    if (!m_applied)
        m_message.clear();
    emit changed();
}

void PromotionCodeState::restoreFrom(const orderApiV2::Order &order)
{
    if (!order.promotionCode)
        return;
    m_code = *order.promotionCode;
    m_applied = true;
    m_message = Translator::instance().text(QString::fromLatin1(kAppliedKey));
    emit changed();
}

void PromotionCodeState::action()
{
    runAction();
}

QCoro::Task<> PromotionCodeState::runAction()
{
    if (m_busy)
        co_return;
    m_busy = true;
    emit changed();
    QPointer<PromotionCodeState> self(this);
    TakingOrderProvider &provider = TakingOrderProvider::instance();
    if (m_applied) {
        const bool removed = co_await provider.removePromoCode();
        if (!self)
            co_return;
        if (removed)
            m_code.clear();
        m_applied = false;
        m_message.clear();
    } else {
        const TakingOrderProvider::PromoCodeResult result = co_await provider.setPromoCode(m_code);
        if (!self)
            co_return;
        m_applied = result.result;
        // A refusal shows the server's own words; a code taken is worded by the restore below.
        m_message = result.message;
    }
    m_busy = false;
    emit changed();
    restoreFrom(provider.order());
}

void PromotionCodeState::fieldTapped()
{
#if !defined(Q_OS_ANDROID) && !defined(Q_OS_IOS)
    TouchKeyboard::instance().show();
#endif
}
