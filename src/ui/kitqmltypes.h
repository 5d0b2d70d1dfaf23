#pragma once

// The shared widgets' C++ types (src/kit) in `import Kiosk`, registered as foreign types so the
// module takes them without QML macros in their headers. A class may instead carry QML_ELEMENT
// itself and leave this list.

#include "kit/formats.h"
#include "kit/nokeyboardfocusnode.h"
#include "kit/quantitystepper.h"
#include "kit/recordlistmodel.h"
#include "kit/virtualkeyboard.h"
#include "ui/qmlsingletons.h"

#include <QtQml/qqml.h>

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
