#include "touchkeyboard.h"

#include <QGuiApplication>
#include <QInputMethod>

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

VirtualTouchKeyboard::VirtualTouchKeyboard(QObject *parent) : TouchKeyboard(parent)
{
    if (auto *input = QGuiApplication::inputMethod())
        connect(input, &QInputMethod::visibleChanged, this, &TouchKeyboard::visibleChanged);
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
