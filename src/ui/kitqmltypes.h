#pragma once

// The C++ types of the layers beneath the screens in `import Kiosk`: the shared widgets' (src/kit)
// and the navigator (src/route). The module registers only the types of its own target, so these
// are registered as foreign types, without QML macros in their headers.

#include "kit/formats.h"
#include "kit/nokeyboardfocusnode.h"
#include "kit/quantitystepper.h"
#include "kit/recordlistmodel.h"
#include "kit/tapguard.h"
#include "kit/virtualkeyboard.h"
#include "route/navigator.h"
#include "ui/qmlsingletons.h"

#include <QtQml/qqml.h>

struct NavigatorForeign
{
    Q_GADGET
    QML_FOREIGN(Navigator)
    QML_NAMED_ELEMENT(Navigator)
    QML_UNCREATABLE("the shell's navigator")
};

struct VirtualKeyboardForeign
{
    Q_GADGET
    QML_FOREIGN(VirtualKeyboard)
    QML_NAMED_ELEMENT(VirtualKeyboardState)
};

struct NumberKeyPadForeign
{
    Q_GADGET
    QML_FOREIGN(NumberKeyPad)
    QML_NAMED_ELEMENT(NumberKeyPadState)
};

struct NoKeyboardEditableTextFocusNodeForeign
{
    Q_GADGET
    QML_FOREIGN(NoKeyboardEditableTextFocusNode)
    QML_NAMED_ELEMENT(NoKeyboardEditableTextFocusNode)
};

struct TapGuardForeign
{
    Q_GADGET
    QML_FOREIGN(TapGuard)
    QML_NAMED_ELEMENT(TapGuard)
};

struct RecordListModelForeign
{
    Q_GADGET
    QML_FOREIGN(RecordListModel)
    QML_NAMED_ELEMENT(RecordListModel)
    QML_UNCREATABLE("made by a screen's state")
};

struct QuantityStepperForeign
{
    Q_GADGET
    QML_FOREIGN(QuantityStepper)
    QML_NAMED_ELEMENT(QuantityStepper)
    QML_UNCREATABLE("made by a screen's state")
};

struct FormatsSingleton
{
    Q_GADGET
    QML_FOREIGN(Formats)
    QML_NAMED_ELEMENT(Formats)
    QML_SINGLETON
public:
    static Formats *create(QQmlEngine *, QJSEngine *) { return kioskCppOwned(&Formats::instance()); }
};
