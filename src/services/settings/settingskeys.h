#pragma once

// Every key of the settings store, as it is spelt in the store.

#include <QLatin1StringView>

namespace SettingsKeys {

inline constexpr QLatin1StringView deviceId{"deviceId"};
inline constexpr QLatin1StringView branchId{"branchId"};
inline constexpr QLatin1StringView companyId{"companyId"};
inline constexpr QLatin1StringView branch{"branch"};
inline constexpr QLatin1StringView terminalName{"terminalName"};
inline constexpr QLatin1StringView versionNumber{"versionNumber"};
inline constexpr QLatin1StringView localServerIP{"localServerIP"};
inline constexpr QLatin1StringView printServerIp{"printServerIp"};
inline constexpr QLatin1StringView terminalIp{"TerminalIp"};
inline constexpr QLatin1StringView terminalModel{"terminalModel"};
inline constexpr QLatin1StringView ccTerminalType{"ccTerminalType"};
inline constexpr QLatin1StringView acceptCreditCardPayment{"acceptCreditCardPayment"};
inline constexpr QLatin1StringView creditCardTestingMode{"CreditCardTestingMode"};
inline constexpr QLatin1StringView printerId{"printerId"};
inline constexpr QLatin1StringView printerName{"printerName"};
inline constexpr QLatin1StringView androidPrinter{"androidPrinter"};
inline constexpr QLatin1StringView tip{"tip"};
inline constexpr QLatin1StringView logoUrl{"logoUrl"};
inline constexpr QLatin1StringView customerId{"customerId"};
inline constexpr QLatin1StringView cloudApiServer{"cloudApiServer"};
// Addresses of the vendor's services that an installation may change.
inline constexpr QLatin1StringView qrPaymentServer{"qrPaymentServer"};
inline constexpr QLatin1StringView messageServer{"messageServer"};
inline constexpr QLatin1StringView onlineOrderServer{"onlineOrderServer"};
// The staff passcode of the attract screen, as a salted hash.
inline constexpr QLatin1StringView staffPasscode{"staffPasscode"};
// The wrong staff passcodes typed since the last right one, and the end of the lockout they
// started (UTC, ISO 8601): kept across restarts.
inline constexpr QLatin1StringView staffPasscodeFailures{"staffPasscodeFailures"};
inline constexpr QLatin1StringView staffPasscodeLockedUntil{"staffPasscodeLockedUntil"};
// Approved card sales not yet seen recorded by the order service (PendingCardSale).
inline constexpr QLatin1StringView pendingCardSales{"pendingCardSales"};
// Wallet payments asked of the relay and not yet settled by the POS server's order
// (PendingWalletPayment).
inline constexpr QLatin1StringView pendingWalletPayments{"pendingWalletPayments"};
// Orders open in a guest's hands, or being voided, that a restart voids (OpenOrderMark).
inline constexpr QLatin1StringView openOrders{"openOrders"};

} // namespace SettingsKeys
