#pragma once

// Setting up the screens: fonts, translations, QML types. The application, the UI tests and the
// screenshot tour all go through here, so they draw the same screens.

#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

class QQmlEngine;

namespace KioskUi {

// Once per process, after the QGuiApplication exists: loads the fonts (Roboto with the CJK font as
// its fallback, the icon font), makes them the default, installs the translator with the tables of
// assets/i18n at the device's locale, and chooses the plain control style.
void prepareApplication();

// Registers the kiosk's QML types, the module "Kiosk 1.0" (idempotent).
void registerTypes();

// Prepares an engine: the types, the Quick Controls theme (so every control takes the application's
// font whatever screen comes first), the module's import path, and the retranslation of its
// bindings on every change of locale.
void prepareEngine(QQmlEngine &engine);

// The root of the screens: qml/AppRoot.qml, the 1080 x 1920 design canvas scaled to its window.
QUrl rootUrl();
inline constexpr int kDesignWidth = 1080;
inline constexpr int kDesignHeight = 1920;

// The development window size from KIOSK_WINDOW_SIZE ("540x960"); nothing when unset (full
// screen) or not of that form.
inline constexpr auto kWindowSizeVariable = "KIOSK_WINDOW_SIZE";
std::optional<QSize> parseWindowSize(const QString &text);
std::optional<QSize> windowSizeFromEnvironment();

} // namespace KioskUi
