#include "kioskui.h"

#include "kit/formats.h"
#include "kit/networkpictures.h"
#include "kit/nokeyboardfocusnode.h"
#include "kit/quantitystepper.h"
#include "kit/recordlistmodel.h"
#include "kit/virtualkeyboard.h"

#include "appshell.h"
#include "carouselstate.h"
#include "dialoghelper.h"
#include "iconfont.h"
#include "loadingview.h"
#include "pages/branchstate.h"
#include "pages/homepagestate.h"
#include "pages/homestate.h"
#include "pages/joinloyaltystate.h"
#include "pages/loginpagestate.h"
#include "pages/qrcodepaystate.h"
#include "pages/receiptstate.h"
#include "pages/settingaboutpagestate.h"
#include "pages/settingpaymentpagestate.h"
#include "pages/settingprinterpagestate.h"
#include "pages/settingsstate.h"
#include "pages/settingterminalpagestate.h"
#include "pages/startpagestate.h"
#include "pages/textoremailstate.h"
#include "services/store/settingsprovider.h"
#include "touchkeyboard.h"
#include "translator.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QRegularExpression>

namespace {

template<class T>
void registerSingleton(const char *name, T *(*get)())
{
    static T *(*getter)() = nullptr;
    getter = get;
    qmlRegisterSingletonType<T>("Kiosk", 1, 0, name, [](QQmlEngine *, QJSEngine *) -> QObject * {
        T *object = getter();
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    });
}

QString addFont(const QString &path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        qWarning("KioskUi: cannot load %s", qPrintable(path));
        return QString();
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

} // namespace

namespace KioskUi {

void prepareApplication()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    for (const char *face : {"Roboto-Regular", "Roboto-Medium", "Roboto-Bold", "Roboto-Black"})
        addFont(QStringLiteral(":/fonts/%1.ttf").arg(QLatin1String(face)));
    const QString cjk = addFont(QStringLiteral(":/fonts/wqy-microhei.ttc"));
    const QString icons = addFont(QStringLiteral(":/fonts/fontawesome-webfont.ttf"));
    if (!icons.isEmpty())
        IconFont::setFamily(icons);

    QFont font;
    // Chinese texts fall back to the CJK font glyph by glyph.
    font.setFamilies({QStringLiteral("Roboto"), cjk.isEmpty() ? QStringLiteral("sans-serif") : cjk});
    QGuiApplication::setFont(font);

    Translator &translator = Translator::instance();
    if (!translator.isLoaded())
        translator.load();
    translator.setLocale(Translator::startingLocale());
    QCoreApplication::installTranslator(&translator);

    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

void registerTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    registerSingleton<AppShell>("Shell", [] { return AppShell::current(); });
    registerSingleton<LoadingView>("LoadingView", [] { return &LoadingView::instance(); });
    registerSingleton<DialogHelper>("DialogHelper", [] { return &DialogHelper::instance(); });
    registerSingleton<DialogNavigatorKey>("DialogNavigatorKey", [] { return &DialogNavigatorKey::instance(); });
    registerSingleton<Translator>("I18n", [] { return &Translator::instance(); });
    registerSingleton<IconFont>("Icons", [] { return &IconFont::instance(); });
    registerSingleton<TouchKeyboard>("Keyboard", [] { return &TouchKeyboard::instance(); });
    // The app-wide holders the screens read.
    registerSingleton<SettingsProvider>("SettingsProvider", [] { return &SettingsProvider::instance(); });

    // The screens' state objects.
    qmlRegisterType<HomeState>("Kiosk", 1, 0, "HomeState");
    qmlRegisterType<LoginPageState>("Kiosk", 1, 0, "LoginPageState");
    qmlRegisterType<BranchState>("Kiosk", 1, 0, "BranchState");
    qmlRegisterType<StartPageState>("Kiosk", 1, 0, "StartPageState");
    qmlRegisterType<PasscodeDialogState>("Kiosk", 1, 0, "PasscodeDialogState");
    qmlRegisterType<HomePageState>("Kiosk", 1, 0, "HomePageState");
    qmlRegisterType<QrcodePayState>("Kiosk", 1, 0, "QrcodePayState");
    qmlRegisterType<ReceiptState>("Kiosk", 1, 0, "ReceiptState");
    qmlRegisterType<TextOrEmailState>("Kiosk", 1, 0, "TextOrEmailState");
    qmlRegisterType<JoinLoyaltyState>("Kiosk", 1, 0, "JoinLoyaltyState");
    qmlRegisterUncreatableType<SettingsState>("Kiosk", 1, 0, "SettingsState",
                                              QStringLiteral("made by the dialog's opener"));
    qmlRegisterType<SettingPaymentPageState>("Kiosk", 1, 0, "SettingPaymentPageState");
    qmlRegisterType<SettingPrinterPageState>("Kiosk", 1, 0, "SettingPrinterPageState");
    qmlRegisterType<SettingTerminalPageState>("Kiosk", 1, 0, "SettingTerminalPageState");
    qmlRegisterType<SettingAboutPageState>("Kiosk", 1, 0, "SettingAboutPageState");
    qmlRegisterType<CarouselState>("Kiosk", 1, 0, "CarouselState");
    qmlRegisterUncreatableType<Navigator>("Kiosk", 1, 0, "Navigator", QStringLiteral("the shell's navigator"));

    qmlRegisterSingletonType(QUrl(QStringLiteral("qrc:/qml/Theme.qml")), "Kiosk", 1, 0, "Theme");

    // The shared widgets' deciders and helpers (src/kit).
    qmlRegisterType<VirtualKeyboard>("Kiosk", 1, 0, "VirtualKeyboardState");
    qmlRegisterType<NumberKeyPad>("Kiosk", 1, 0, "NumberKeyPadState");
    qmlRegisterType<NoKeyboardEditableTextFocusNode>("Kiosk", 1, 0, "NoKeyboardEditableTextFocusNode");
    qmlRegisterUncreatableType<RecordListModel>("Kiosk", 1, 0, "RecordListModel", QStringLiteral("made by a screen's state"));
    qmlRegisterUncreatableType<QuantityStepper>("Kiosk", 1, 0, "QuantityStepper", QStringLiteral("made by a screen's state"));
    registerSingleton<Formats>("Formats", [] { return &Formats::instance(); });
}

void prepareEngine(QQmlEngine &engine)
{
    registerTypes();
    NetworkPictures::install(engine);
    QObject::connect(&Translator::instance(), &Translator::localeChanged, &engine, &QQmlEngine::retranslate);
}

std::optional<QSize> parseWindowSize(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{2,5})\\s*[xX]\\s*(\\d{2,5})\\s*$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    return size;
}

std::optional<QSize> windowSizeFromEnvironment()
{
    const QByteArray value = qgetenv(kWindowSizeVariable);
    if (value.isEmpty())
        return std::nullopt;
    return parseWindowSize(QString::fromLocal8Bit(value));
}

} // namespace KioskUi
