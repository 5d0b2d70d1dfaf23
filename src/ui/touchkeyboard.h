#pragma once

// The operating system's touch keyboard, where a screen shows or hides it (the login fields, the
// note, promotion-code and customer-name fields). The kiosk's own is Qt Virtual Keyboard, drawn by
// qml/components/KeyboardPanel.qml; tests install a recording fake.
//
// A keyboard belongs to the field that asked for it: it hides when the screens' top route changes
// (its page is covered by a dialog or another page, or left), and Qt Virtual Keyboard also when the
// focus leaves the text fields. So a keyboard opened on a staff screen never stays over a guest
// screen; a tap on a field opens it again.
//
// It is put away as a guest expects: Return (the keyboard's own or a real one) and a tap outside
// both the field being typed in and the keyboard's panel hide it. The tap still goes on to what it
// landed on, whole (the keyboard goes once it is released), so a button under it takes it and a
// tap on another field keeps the keyboard for that field.
//
// It comes with the caret: a field tapped shows it (the screens call show()), and a field that
// takes the focus for typing on its own (the customer-name dialog's) calls showFor(). Its layout is
// the guest's language's where one is installed (layoutFor), else English.

#include <QObject>
#include <QPointer>
#include <QPointF>

class Navigator;
class QQuickItem;

class TouchKeyboard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
public:
    using QObject::QObject;

    // The keyboard of this run (Qt Virtual Keyboard unless one was installed).
    static TouchKeyboard &instance();
    // Installs another keyboard (tests); nullptr goes back to the default. Not owned.
    static void setInstance(TouchKeyboard *keyboard);

    Q_INVOKABLE virtual void show() = 0;
    Q_INVOKABLE virtual void hide() = 0;
    virtual bool isVisible() const = 0;

    // The field has taken the focus for typing without a tap: the keyboard comes with its caret,
    // once the route that brings the field is on top (that route's push puts away the keyboard of
    // the route beneath), and while the field still has the focus.
    Q_INVOKABLE void showFor(QQuickItem *field);

    // The layout for a guest of that language (the kiosk's locale code, "en_US" or "zh_CH") among
    // the installed ones: the guest's own, or one of the guest's language (Chinese in simplified
    // characters first); else "en_US".
    Q_INVOKABLE static QString layoutFor(const QString &guestLocale, const QStringList &installed);

    // Hides the keyboard whenever the navigator's top route changes (a navigator, as QML passes
    // it; anything else follows nothing). One navigator at a time.
    Q_INVOKABLE void follow(QObject *navigator);
    // The drawn keyboard (its panel), whose presses never put it away; the application's presses
    // and keys are watched from then on.
    Q_INVOKABLE void setPanel(QQuickItem *panel);

signals:
    void visibleChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void topMayHaveChanged();
    // Whether a press at the window's point keeps the keyboard: it lands on the focused field or on
    // the panel.
    bool keepsKeyboard(QPointF scenePoint) const;
    // A press at the window's point puts the keyboard away when it ends, unless it lands on the
    // focused field (the one it focused, once it ends) or on the panel.
    void pressedAt(QPointF scenePoint);
    void pressEnded();

    QPointer<Navigator> m_navigator;
    QPointer<QQuickItem> m_panel;
    bool m_pressOutside = false;
    QPointF m_pressPoint;
    int m_topRoute = 0;
    bool m_watching = false;
};

// Qt Virtual Keyboard, through the application's input method (QT_IM_MODULE=qtvirtualkeyboard).
class VirtualTouchKeyboard : public TouchKeyboard
{
    Q_OBJECT
public:
    explicit VirtualTouchKeyboard(QObject *parent = nullptr);
    // The input method's own keyboard; it also hides when the focus moves to something that takes
    // no text (or to nothing).
    void show() override;
    void hide() override;
    bool isVisible() const override;
};
