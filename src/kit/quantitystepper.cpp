/*
 * Shows taps on a line at once and brings the server to the latest quantity through one request
 * loop per line. A line has an entry in m_lines only until the server has caught up or refused;
 * without one the caller's order quantity stands. Taps only overwrite the entry, and run()
 * compares it with what it sent after each answer.
 */
#include "quantitystepper.h"

#include <algorithm>

QuantityStepper::QuantityStepper(Send send, QObject *parent) : QObject(parent), m_send(std::move(send)) { }

// A run() still awaiting its answer holds a share of this flag and reads it before touching any
// member again.
QuantityStepper::~QuantityStepper()
{
    *m_alive = false;
}

int QuantityStepper::shown(const QString &line, int orderQuantity) const
{
    const auto it = m_lines.constFind(line);
    return it == m_lines.constEnd() ? orderQuantity : it->shown;
}

bool QuantityStepper::isBusy(const QString &line) const
{
    const auto it = m_lines.constFind(line);
    return it != m_lines.constEnd() && it->inFlight;
}

void QuantityStepper::setQuantity(const QString &line, int quantity, int orderQuantity)
{
    auto it = m_lines.find(line);
    if (it == m_lines.end()) {
        if (quantity == orderQuantity)
            return;
        it = m_lines.insert(line, Pending{quantity, orderQuantity, false});
    } else if (it->shown == quantity) {
        return;
    }
    it->shown = quantity;
    emit shownChanged(line, quantity);
    if (!it->inFlight)
        run(line);
}

void QuantityStepper::step(const QString &line, int delta, int orderQuantity, int minimum)
{
    setQuantity(line, std::max(minimum, shown(line, orderQuantity) + delta), orderQuantity);
}

QCoro::Task<> QuantityStepper::run(QString line)
{
    const std::shared_ptr<bool> alive = m_alive;
    m_lines[line].inFlight = true;
    for (;;) {
        // With 2 confirmed, taps to 3, 4 and 5 send 3 first; once that is taken, 3 becomes the
        // confirmed quantity and the next round sends 5.
        const int target = m_lines[line].shown;
        const bool ok = co_await m_send(line, target);
        if (!*alive)
            co_return;
        // Looked up afresh, since entries of other lines may have come or gone during the wait and
        // moved this one.
        Pending &pending = m_lines[line];
        if (!ok) {
            const int back = pending.confirmed;
            m_lines.remove(line);
            emit shownChanged(line, back);
            emit settled(line, false);
            co_return;
        }
        pending.confirmed = target;
        if (pending.shown == target) {
            m_lines.remove(line);
            emit settled(line, true);
            co_return;
        }
    }
}
