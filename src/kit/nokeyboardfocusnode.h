#pragma once

// The focus of a NoKeyboardEditableText, made and kept by the screen that owns the field (the
// QR-code payment screen keeps its scanner field focused between scans).
//
// It never lets the field ask for the touch keyboard: the field is no input-method client, so
// gaining the focus opens nothing (opensTouchKeyboard() is false by design).

#include <QObject>

class NoKeyboardEditableTextFocusNode : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasFocus READ hasFocus NOTIFY hasFocusChanged)
public:
    using QObject::QObject;

    static constexpr bool opensTouchKeyboard() { return false; }

    bool hasFocus() const { return m_hasFocus; }
    // The owner asks for the focus; the field takes it.
    Q_INVOKABLE void requestFocus() { emit focusRequested(); }
    // The field reports its focus here.
    Q_INVOKABLE void setHasFocus(bool hasFocus)
    {
        if (hasFocus == m_hasFocus)
            return;
        m_hasFocus = hasFocus;
        emit hasFocusChanged();
    }

signals:
    void focusRequested();
    void hasFocusChanged();

private:
    bool m_hasFocus = false;
};
