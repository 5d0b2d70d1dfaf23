#pragma once

// The guest screens' shared dialogs and toasts. Both dialogs carry dialogNavigatorKey, so the idle
// handling can close them (with the result false).

#include "route/screentable.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

class Navigator;

namespace KitDialogs {

inline const QUrl kYesNoDialog = Screens::qmlUrl(u"widgets/YesNoDialog.qml");
inline const QUrl kRemoveDialog = Screens::qmlUrl(u"dialogs/RemoveLineDialog.qml");
inline const QUrl kPayAtCounterDialog = Screens::qmlUrl(u"widgets/PayAtCounterDialog.qml");

// A 716 x 396 panel with the question (a translation key) centred and the buttons "no" and "yes".
// Answers true for "yes"; false for "no" or when the dialog is closed from outside.
int openYesNo(Navigator &navigator, const QString &question);
QCoro::Task<bool> askYesNo(Navigator &navigator, QString question);
// The same question for removing a line, which a tap beside the panel answers "no"; `outlined`
// gives both buttons a white face.
QCoro::Task<bool> askRemove(Navigator &navigator, QString question, bool outlined);

// "ccProcessing.paymentFailed", the warning picture, "# " and the order's number and
// "ccProcessing.proceedToCashier"; its "ok" pushes "/" with every other route removed.
int openPayAtCounter(Navigator &navigator, const QString &orderNumber);
QCoro::Task<> payAtCounter(Navigator &navigator, QString orderNumber);

// The screens' own toasts: 2 seconds, in the middle or at the top of the screen.
void toastMiddle(const QString &message);
void toastTop(const QString &message);

} // namespace KitDialogs
