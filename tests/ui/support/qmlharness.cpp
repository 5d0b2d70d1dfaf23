#include "qmlharness.h"

#include "support/testwait.h"

#include "core/clock.h"
#include "kit/tapguard.h"
#include "pages/lanprobe.h"
#include "ui/appshell.h"
#include "ui/kioskui.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

QQuickItem *findVisible(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    // Later children are drawn above earlier ones (routes also raise their z in stack order).
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (QQuickItem *found = findVisible(*it, name))
            return found;
    }
    return item->objectName() == name ? item : nullptr;
}

// The longest time a shown guard under the item still holds.
std::chrono::milliseconds tapGuardLeft(QQuickItem *item)
{
    std::chrono::milliseconds left(0);
    if (!item->isVisible())
        return left;
    if (auto *guard = qobject_cast<TapGuard *>(item); guard && guard->holding())
        left = guard->remaining();
    for (QQuickItem *child : item->childItems())
        left = std::max(left, tapGuardLeft(child));
    return left;
}

} // namespace

QmlHarness::QmlHarness()
{
    static const bool software = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(software);
    KioskUi::prepareApplication();
    // The setup tabs probe a loopback subnet, never this machine's network.
    LanProbe::setInterfaceAddressSource([] { return std::optional(QStringLiteral("127.0.134.1")); });
    m_view = std::make_unique<QQuickView>();
    KioskUi::prepareEngine(*m_view->engine());
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(KioskUi::kDesignWidth, KioskUi::kDesignHeight);
    QObject::connect(m_view->engine(), &QQmlEngine::warnings, m_view.get(), [this](const QList<QQmlError> &errors) {
        for (const QQmlError &e : errors)
            m_warnings << e.toString();
    });
    if (AppShell *shell = AppShell::current())
        shell->setAnimations(false);
}

QmlHarness::~QmlHarness() = default;

bool QmlHarness::loadRoot()
{
    // As the application shows it: every touch restarts the idle timer.
    if (AppShell *shell = AppShell::current())
        shell->watchTouches(m_view.get());
    m_view->setSource(KioskUi::rootUrl());
    m_item = m_view->rootObject();
    m_view->show();
    if (!QTest::qWaitForWindowExposed(m_view.get(), kPatienceMs))
        return false;
    settle();
    return m_item && m_view->status() == QQuickView::Ready;
}

bool QmlHarness::loadPage(const QUrl &source, const QVariantMap &properties)
{
    // The page goes into a plain canvas the size of the design root.
    m_view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Kiosk/components/TestCanvas.qml")));
    QQuickItem *canvas = m_view->rootObject();
    if (!canvas)
        return false;
    QQmlComponent component(m_view->engine(), source);
    if (component.isError()) {
        for (const QQmlError &e : component.errors())
            m_warnings << e.toString();
        return false;
    }
    QObject *object = component.createWithInitialProperties(properties, m_view->engine()->rootContext());
    m_item = qobject_cast<QQuickItem *>(object);
    if (!m_item) {
        delete object;
        return false;
    }
    QQmlEngine::setObjectOwnership(m_item, QQmlEngine::JavaScriptOwnership);
    m_item->setParent(canvas);
    m_item->setParentItem(canvas);
    m_view->show();
    if (!QTest::qWaitForWindowExposed(m_view.get(), kPatienceMs))
        return false;
    settle();
    return true;
}

bool QmlHarness::loadScreen(const QUrl &source, QVariantMap properties)
{
    properties.insert(QStringLiteral("width"), 1080);
    properties.insert(QStringLiteral("height"), 1920);
    return loadPage(source, properties);
}

QQuickItem *QmlHarness::find(const QString &objectName) const
{
    return findVisible(m_view->contentItem(), objectName);
}

bool QmlHarness::tap(const QString &objectName)
{
    settle();
    if (!readyForTheFinger())
        return false;
    QQuickItem *target = find(objectName);
    if (!target)
        return false;
    const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, centre);
    settle();
    return true;
}

bool QmlHarness::readyForTheFinger()
{
    // Drawing the window delivers what is queued, which may bring a guard up (a dialog shown, a
    // route uncovered or changed in place) after the last one was waited out: the finger comes down
    // on a frame drawn with no guard holding, with nothing delivered in between.
    for (int tries = 0; tries < 10; ++tries) {
        if (!waitOutTapGuards())
            return false;
        settle();
        m_view->grabWindow();
        if (tapGuardLeft(m_view->contentItem()).count() == 0)
            return true;
    }
    return false;
}

std::optional<QPoint> QmlHarness::centreOf(const QString &objectName)
{
    // Positioners and layouts place their items when the window is polished for the next frame;
    // a frame drawn now puts every item where the guest would see it.
    settle();
    m_view->grabWindow();
    QQuickItem *target = find(objectName);
    if (!target)
        return std::nullopt;
    return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
}

bool QmlHarness::tapAt(QPoint point)
{
    if (!readyForTheFinger())
        return false;
    QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, point);
    settle();
    return true;
}

void QmlHarness::tapNowAt(QPoint point)
{
    // What the finger lands on is drawn where it is laid out.
    settle();
    m_view->grabWindow();
    QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, point);
    settle();
}

void QmlHarness::tapNowAt(QPoint point, std::chrono::milliseconds afterLastTap)
{
    // A test click's release moves Qt's stamp on by the double-click interval, and its press moves
    // it on by one.
    QTest::lastMouseTimestamp += int(afterLastTap.count()) - QTest::mouseDoubleClickInterval - 1;
    tapNowAt(point);
}

bool QmlHarness::covers(const QString &objectName, QPoint point)
{
    settle();
    m_view->grabWindow();
    QQuickItem *item = find(objectName);
    return item && item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).contains(point);
}

bool QmlHarness::waitOutTapGuards()
{
    return uitest::waitOutTapGuards(*m_view);
}

void QmlHarness::settle()
{
    ::settle();
}

void QmlHarness::scan(const QString &code)
{
    for (const QChar c : code)
        QTest::keyClick(m_view.get(), c.toLatin1());
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    settle();
}

bool QmlHarness::waitFor(const std::function<bool()> &condition, int limitMs)
{
    if (!waitUntil(condition, limitMs))
        return false;
    ::settle();
    return true;
}

QImage QmlHarness::grab()
{
    settle();
    return m_view->grabWindow();
}

bool uitest::waitOutTapGuards(QQuickWindow &window)
{
    const auto holding = [&] { return tapGuardLeft(window.contentItem()).count() > 0; };
    if (!holding())
        return true;
    if (ManualClock *clock = ManualClock::installed())
        clock->advance(tapGuardLeft(window.contentItem()));
    return waitUntil([&] { return !holding(); });
}

QString uitest::textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}
