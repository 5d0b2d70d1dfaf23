#include "touchkeyboard.h"

#include "route/navigator.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
TouchKeyboard *s_installed = nullptr;
}

TouchKeyboard &TouchKeyboard::instance()
{
    if (s_installed)
        return *s_installed;
    static VirtualTouchKeyboard *keyboard = new VirtualTouchKeyboard;
    return *keyboard;
}

void TouchKeyboard::setInstance(TouchKeyboard *keyboard)
{
    s_installed = keyboard;
}

void TouchKeyboard::follow(QObject *navigator)
{
    if (m_navigator)
        disconnect(m_navigator, nullptr, this, nullptr);
    m_navigator = qobject_cast<Navigator *>(navigator);
    m_topRoute = 0;
    if (!m_navigator)
        return;
    const auto top = m_navigator->top();
    m_topRoute = top ? top->id : 0;
    connect(m_navigator, &QAbstractItemModel::rowsInserted, this, &TouchKeyboard::topMayHaveChanged);
    connect(m_navigator, &QAbstractItemModel::rowsRemoved, this, &TouchKeyboard::topMayHaveChanged);
    connect(m_navigator, &QAbstractItemModel::rowsMoved, this, &TouchKeyboard::topMayHaveChanged);
    connect(m_navigator, &QAbstractItemModel::modelReset, this, &TouchKeyboard::topMayHaveChanged);
}

void TouchKeyboard::setPanel(QQuickItem *panel)
{
    m_panel = panel;
    if (m_watching || !QCoreApplication::instance())
        return;
    m_watching = true;
    QCoreApplication::instance()->installEventFilter(this);
}

bool TouchKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (!isVisible()) {
        // A tap under way when it went leaves nothing to put away.
        m_pressOutside = false;
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Hidden once the field has taken the key (a field acts on its Return first).
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            QMetaObject::invokeMethod(this, &TouchKeyboard::hide, Qt::QueuedConnection);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        // Seen once, as the window receives it, before it reaches an item.
        if (qobject_cast<QQuickWindow *>(watched)) {
            const auto *pointer = static_cast<QPointerEvent *>(event);
            if (!pointer->points().isEmpty())
                pressedAt(pointer->points().first().scenePosition());
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // Put away once the release has reached what the press hit: hidden at the press, the
        // screens would move back down under the finger and the release land beside the button
        // pressed, which then never takes its tap.
        if (m_pressOutside && qobject_cast<QQuickWindow *>(watched))
            QMetaObject::invokeMethod(this, &TouchKeyboard::pressEnded, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

void TouchKeyboard::showFor(QQuickItem *field)
{
    QMetaObject::invokeMethod(
        this,
        [this, field = QPointer<QQuickItem>(field)] {
            if (field && field->hasActiveFocus())
                show();
        },
        Qt::QueuedConnection);
}

QString TouchKeyboard::layoutFor(const QString &guestLocale, const QStringList &installed)
{
    const QString language = guestLocale.section(u'_', 0, 0).toLower();
    QStringList wanted{guestLocale};
    // The kiosk's Chinese is written in simplified characters, as the mainland's layout types them.
    if (language == QLatin1String("zh"))
        wanted << QStringLiteral("zh_CN") << QStringLiteral("zh_TW");
    for (const QString &locale : wanted) {
        if (installed.contains(locale))
            return locale;
    }
    for (const QString &locale : installed) {
        if (locale.section(u'_', 0, 0).toLower() == language)
            return locale;
    }
    return QStringLiteral("en_US");
}

bool TouchKeyboard::keepsKeyboard(QPointF scenePoint) const
{
    // The item's own rectangle: a text field's bounding rectangle is its text's, no more than the
    // caret while it is empty.
    const auto inside = [&](const QQuickItem *item) {
        return item && item->isVisible()
               && item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).contains(scenePoint);
    };
    return inside(m_panel) || inside(qobject_cast<QQuickItem *>(QGuiApplication::focusObject()));
}

void TouchKeyboard::pressedAt(QPointF scenePoint)
{
    m_pressOutside = !keepsKeyboard(scenePoint);
    m_pressPoint = scenePoint;
}

void TouchKeyboard::pressEnded()
{
    if (!m_pressOutside)
        return;
    m_pressOutside = false;
    // The press may have given the focus to another field, which keeps the keyboard.
    if (isVisible() && !keepsKeyboard(m_pressPoint))
        hide();
}

void TouchKeyboard::topMayHaveChanged()
{
    if (!m_navigator)
        return;
    const auto top = m_navigator->top();
    const int id = top ? top->id : 0;
    if (id == m_topRoute)
        return;
    m_topRoute = id;
    if (isVisible())
        hide();
}

namespace {

// Whether the object is a text field (it takes input from the input method).
bool takesText(QObject *object)
{
    if (!object)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(object, &query);
    return query.value(Qt::ImEnabled).toBool();
}

} // namespace

VirtualTouchKeyboard::VirtualTouchKeyboard(QObject *parent) : TouchKeyboard(parent)
{
    if (auto *input = QGuiApplication::inputMethod())
        connect(input, &QInputMethod::visibleChanged, this, &TouchKeyboard::visibleChanged);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::focusObjectChanged, this, [this](QObject *focus) {
            if (!takesText(focus) && isVisible())
                hide();
        });
    }
}

void VirtualTouchKeyboard::show()
{
    if (auto *input = QGuiApplication::inputMethod())
        input->show();
}

void VirtualTouchKeyboard::hide()
{
    if (auto *input = QGuiApplication::inputMethod())
        input->hide();
}

bool VirtualTouchKeyboard::isVisible() const
{
    auto *input = QGuiApplication::inputMethod();
    return input && input->isVisible();
}
