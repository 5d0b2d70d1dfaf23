#include "sputil.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

SpUtil *SpUtil::s_instance = nullptr;

namespace {
constexpr auto kOrganization = "kiosk";
constexpr auto kApplication = "self-order-kiosk";
} // namespace

namespace {

std::unique_ptr<QSettings> openSettings()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The native format here is an INI file under the XDG config home. QSettings caches that
    // folder for the life of the process; the path is worked out at each opening instead, so that a
    // test or the demo can give the store a folder of its own.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<QSettings>(folder + QLatin1Char('/') + QLatin1String(kOrganization) + QLatin1Char('/')
                                           + QLatin1String(kApplication) + QStringLiteral(".conf"),
                                       QSettings::IniFormat);
#else
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QString::fromLatin1(kOrganization), QString::fromLatin1(kApplication));
#endif
}

} // namespace

SpUtil::SpUtil() : m_settings(openSettings())
{
}

SpUtil::~SpUtil()
{
    m_settings->sync();
}

QCoro::Task<SpUtil *> SpUtil::getInstance()
{
    co_return openNow();
}

SpUtil *SpUtil::openNow()
{
    if (!s_instance)
        s_instance = new SpUtil();
    return s_instance;
}

bool SpUtil::isOpen()
{
    return s_instance != nullptr;
}

void SpUtil::close()
{
    delete s_instance;
    s_instance = nullptr;
}

QString SpUtil::fileName()
{
    return s_instance ? s_instance->m_settings->fileName() : QString();
}

QString SpUtil::getString(const QString &key, const QString &defValue)
{
    if (!s_instance)
        return defValue;
    const QVariant v = s_instance->m_settings->value(key);
    if (!v.isValid())
        return defValue;
    return v.toString();
}

bool SpUtil::put(const QString &key, const QVariant &value)
{
    if (!s_instance)
        return false;
    s_instance->m_settings->setValue(key, value);
    s_instance->m_settings->sync();
    return s_instance->m_settings->status() == QSettings::NoError;
}

bool SpUtil::putString(const QString &key, const QString &value)
{
    return put(key, value);
}

bool SpUtil::getBool(const QString &key)
{
    if (!s_instance)
        return false;
    const QVariant v = s_instance->m_settings->value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // The INI file gives every value back as text.
    return v.toString() == QLatin1String("true");
}

bool SpUtil::putBool(const QString &key, bool value)
{
    return put(key, value);
}

bool SpUtil::contains(const QString &key)
{
    return s_instance && s_instance->m_settings->contains(key);
}

bool SpUtil::remove(const QString &key)
{
    if (!s_instance)
        return false;
    s_instance->m_settings->remove(key);
    s_instance->m_settings->sync();
    return true;
}

rec::Json SpUtil::getObjectAwait(const QString &key)
{
    const QString text = getString(key);
    if (text.isEmpty())
        return rec::Json::object();
    rec::Json value;
    if (!rec::tryParse(text.toStdString(), value) || !value.is_object())
        return rec::Json::object();
    return value;
}
