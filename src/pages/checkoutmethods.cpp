#include "checkoutmethods.h"

#include "services/settings/settingskeys.h"
#include "services/settings/sputil.h"
#include "services/store/settingsprovider.h"

CheckOutMethods CheckOutMethods::of(const std::optional<localApi::SelfOrderSetting> &setting,
                                    bool acceptCreditCardPayment)
{
    return {
        .cash = setting && setting->acceptCashPmt.value_or(false),
        .cards = acceptCreditCardPayment,
        .wallets = setting && setting->acceptCitconPmt.value_or(false),
    };
}

CheckOutMethods CheckOutMethods::current()
{
    return of(SettingsProvider::instance().selfOrderSetting, SpUtil::getBool(SettingsKeys::acceptCreditCardPayment));
}

CheckOutMethods::Step CheckOutMethods::checkOut() const
{
    if (!cards)
        return Step::CashOrder;
    return cash ? Step::PaymentMethod : Step::CardTip;
}
