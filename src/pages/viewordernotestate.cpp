#include "viewordernotestate.h"

#include "vieworderline.h"

#include "route/navigator.h"
#include "services/order/takingorderprovider.h"
#include "ui/dialoghelper.h"
#include "ui/touchkeyboard.h"

using namespace Qt::StringLiterals;

ViewOrderNoteState::ViewOrderNoteState(QString lineId, QString note, QObject *parent)
    : QObject(parent), m_lineId(std::move(lineId)), m_text(note.left(kMaxLength))
{
}

ViewOrderNoteState::~ViewOrderNoteState()
{
    // Closed from outside (the idle handling): the keyboard it showed goes with it.
    if (m_keyboardShown)
        TouchKeyboard::instance().hide();
}

int ViewOrderNoteState::open(Navigator &navigator, const QString &lineId, const QString &note)
{
    auto *state = new ViewOrderNoteState(lineId, note, &navigator);
    state->m_navigator = &navigator;
    const int id = DialogHelper::showOn(navigator, kDialog,
                                        {{u"dialogState"_s, QVariant::fromValue<QObject *>(state)}},
                                        QColor(0, 0, 0, 138), true);
    state->m_routeId = id;
    connect(&navigator, &Navigator::routePopped, state, [state, id](int routeId) {
        if (routeId == id)
            state->deleteLater();
    });
    return id;
}

void ViewOrderNoteState::setText(const QString &text)
{
    const QString kept = text.left(kMaxLength);
    if (kept == m_text)
        return;
    m_text = kept;
    emit textChanged();
}

QString ViewOrderNoteState::counter() const
{
    return QString::number(m_text.size()) + u'/' + QString::number(kMaxLength);
}

void ViewOrderNoteState::fieldTapped()
{
#if !defined(Q_OS_ANDROID) && !defined(Q_OS_IOS)
    TouchKeyboard::instance().show();
    m_keyboardShown = true;
#endif
}

void ViewOrderNoteState::confirm()
{
    if (m_closed)
        return;
    TakingOrderProvider &provider = TakingOrderProvider::instance();
    // The line is selected again by its id: a reply that arrived while the dialog was open may
    // have moved the selection. A line that has left the order takes no note.
    if (const orderApiV2::OrderDetail *line = OrderLines::find(provider.order(), m_lineId)) {
        provider.setSelectedOrderDetails(*line);
        provider.setNote(m_text);
    }
    close();
}

void ViewOrderNoteState::cancel()
{
    if (m_closed)
        return;
    close();
}

void ViewOrderNoteState::close()
{
    m_closed = true;
    TouchKeyboard::instance().hide();
    m_keyboardShown = false;
    if (m_navigator && m_navigator->contains(m_routeId))
        m_navigator->remove(m_routeId);
}
