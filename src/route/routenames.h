/*
 * Holds the route names as compile-time constants, so code that registers, pushes or compares a
 * route can share one spelling. The root is the slash alone, which is why the second route table
 * names its handler separately.
 */
#pragma once

// The kiosk's route names, as the screens push them.

#include <QLatin1StringView>

namespace RouteNames {

inline constexpr QLatin1StringView root{"/"};
inline constexpr QLatin1StringView login{"/login"};
inline constexpr QLatin1StringView home{"/home"};
inline constexpr QLatin1StringView menu{"/menu"};
inline constexpr QLatin1StringView option{"/option"};
// Lookups by name are exact, so the hyphen matters: "/comboOption" would not match this route.
inline constexpr QLatin1StringView comboOption{"/combo-option"};
inline constexpr QLatin1StringView viewOrder{"/viewOrder"};
inline constexpr QLatin1StringView paymentMethod{"/paymentMethod"};
inline constexpr QLatin1StringView tipInput{"/tipInput"};
inline constexpr QLatin1StringView ccProcessing{"/ccProcessing"};
inline constexpr QLatin1StringView ccSignature{"/ccSignature"};
inline constexpr QLatin1StringView qrcodePay{"/qrcodePay"};
inline constexpr QLatin1StringView receipt{"/receipt"};
inline constexpr QLatin1StringView textOrEmail{"/textOrEmail"};
inline constexpr QLatin1StringView cashPaymentComplete{"/cashPaymentComplete"};
inline constexpr QLatin1StringView ccPaymentComplete{"/ccPaymentComplete"};
inline constexpr QLatin1StringView joinLoyalty{"/joinLoyalty"};

} // namespace RouteNames
