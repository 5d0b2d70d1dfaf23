#pragma once

// The operating system's touch keyboard, where a screen shows or hides it (the login fields, the
// note, promotion-code and customer-name fields). The kiosk's own is Qt Virtual Keyboard, drawn by
// qml/components/KeyboardPanel.qml; tests install a recording fake.

#include <QObject>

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

signals:
    void visibleChanged();
};

// Qt Virtual Keyboard, through the application's input method (QT_IM_MODULE=qtvirtualkeyboard).
class VirtualTouchKeyboard : public TouchKeyboard
{
    Q_OBJECT
public:
    explicit VirtualTouchKeyboard(QObject *parent = nullptr);
    void show() override;
    void hide() override;
    bool isVisible() const override;
};
