#include "receiptstate.h"

#include "records/localApi.h"
#include "route/navigator.h"
#include "route/routenames.h"
#include "route/screentable.h"
#include "services/order/takingorderprovider.h"
#include "services/print/printservice.h"
#include "services/store/settingsprovider.h"
#include "ui/appshell.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::function<void(orderApiV2::Order)> &installedPrinter()
{
    static std::function<void(orderApiV2::Order)> printer;
    return printer;
}

bool names(const rec::Json &entry, int option)
{
    if (!entry.is_object())
        return false;
    const auto it = entry.find("receiptOption");
    return it != entry.end() && it->is_number() && it->get<double>() == option;
}

} // namespace

void ReceiptState::setPrinter(std::function<void(orderApiV2::Order)> printer)
{
    installedPrinter() = std::move(printer);
}

ReceiptState::ReceiptState(QObject *parent) : QObject(parent)
{
    const auto &setting = SettingsProvider::instance().selfOrderSetting;
    if (setting) {
        for (const rec::Json &entry : setting->receiptOptions) {
            m_text = m_text || names(entry, TextOption);
            m_email = m_email || names(entry, EmailOption);
            m_print = m_print || names(entry, PrintOption);
        }
    }
    m_points = TakingOrderProvider::instance().order().customerID.has_value();
}

QVariantMap ReceiptState::textOrEmailPage(const QString &receiptType)
{
    return {{u"source"_s, Screens::pageUrl(RouteNames::textOrEmail)},
            {u"properties"_s, QVariantMap{{u"receiptType"_s, receiptType}}}};
}

void ReceiptState::receiptSelectClick(const QString &type)
{
    if (m_leave.left())
        return;
    AppShell *shell = AppShell::current();
    if (type == u"print"_s) {
        m_leave.leave();
        const orderApiV2::Order order = TakingOrderProvider::instance().order();
        if (installedPrinter())
            installedPrinter()(order);
        else
            PrintService::printOrder(order);
        if (shell)
            shell->navigator().pushNamed(RouteNames::ccPaymentComplete);
        return;
    }
    if (type != u"text"_s && type != u"email"_s)
        return;
    m_leave.leave();
    if (shell)
        shell->navigator().pushNamed(RouteNames::textOrEmail, textOrEmailPage(type));
}
