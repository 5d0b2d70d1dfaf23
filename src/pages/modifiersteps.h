#pragma once

// The order service moves a modifier's quantity by one per request ("add" or "minus"). The option
// screens' quantity steppers bring a modifier to the quantity the guest tapped through these steps,
// each awaited before the next, on the line the screen edits.

#include <QCoroTask>
#include <QString>

// Brings the modifier to `target`: `quantity(modifierItemId)` reads its quantity on the edited line
// now, `step(modifierItemId, op)` sends one step. False when a step changed nothing (refused or
// failed).
template<class Quantity, class Step>
QCoro::Task<bool> stepModifierTo(qint64 modifierItemId, qint64 target, Quantity quantity, Step step)
{
    while (quantity(modifierItemId) != target) {
        const qint64 before = quantity(modifierItemId);
        co_await step(modifierItemId, target > before ? QStringLiteral("add") : QStringLiteral("minus"));
        if (quantity(modifierItemId) == before)
            co_return false;
    }
    co_return true;
}
