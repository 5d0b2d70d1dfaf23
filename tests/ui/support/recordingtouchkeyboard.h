/*
 * Installs itself as the TouchKeyboard instance while it lives, logging each show and hide before
 * updating visibility.
 */
#pragma once

// A touch keyboard that records what the screens asked of it.

#include "ui/touchkeyboard.h"

#include <QStringList>

class RecordingTouchKeyboard : public TouchKeyboard
{
    Q_OBJECT
public:
    RecordingTouchKeyboard() { TouchKeyboard::setInstance(this); }
    // Passes null rather than an earlier instance, so two of these must not overlap.
    ~RecordingTouchKeyboard() override { TouchKeyboard::setInstance(nullptr); }

    void show() override
    {
        calls << QStringLiteral("show");
        setShown(true);
    }
    void hide() override
    {
        calls << QStringLiteral("hide");
        setShown(false);
    }
    bool isVisible() const override { return m_shown; }

    QStringList calls;

private:
    void setShown(bool shown)
    {
        // A second show() in a row is logged in calls but emits no visibleChanged.
        if (shown == m_shown)
            return;
        m_shown = shown;
        emit visibleChanged();
    }
    bool m_shown = false;
};
