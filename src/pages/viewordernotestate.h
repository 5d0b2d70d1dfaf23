#pragma once

// The note dialog of one order line (`viewOrder.addNotes`): a field of at most 80 characters with
// its counter, "cancel" and "confirm".
//
// The field opens with the note the line has, so each line's dialog edits that line's own note.
// "confirm" sends the text as the line's note (TakingOrderProvider::setNote, not awaited) and
// closes the dialog; "cancel" closes it and sends nothing. Both hide the touch keyboard, which a tap
// on the field shows. The dialog is keyed (dialogNavigatorKey), so the idle handling can close it;
// it acts on the first of its buttons only.
//
// The opener (ViewOrderPageState) makes the state and passes it to qml/dialogs/OrderNoteDialog.qml
// as "dialogState"; the state goes when the dialog leaves the stack.

#include "route/screentable.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QUrl>

class Navigator;

class ViewOrderNoteState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the dialog's opener")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)
    // "12/80"
    Q_PROPERTY(QString counter READ counter NOTIFY textChanged)
public:
    static constexpr int kMaxLength = 80;
    static inline const QUrl kDialog = Screens::qmlUrl(u"dialogs/OrderNoteDialog.qml");

    ViewOrderNoteState(QString lineId, QString note, QObject *parent = nullptr);
    ~ViewOrderNoteState() override;

    // Opens the dialog for the line on the navigator; answers its route id.
    static int open(Navigator &navigator, const QString &lineId, const QString &note);

    QString lineId() const { return m_lineId; }
    QString text() const { return m_text; }
    // Input stops at 80 characters: a longer text keeps its first 80.
    void setText(const QString &text);
    int maxLength() const { return kMaxLength; }
    QString counter() const;

    Q_INVOKABLE void fieldTapped();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

signals:
    void textChanged();

private:
    void close();

    Navigator *m_navigator = nullptr;
    int m_routeId = 0;
    QString m_lineId;
    QString m_text;
    bool m_keyboardShown = false;
    bool m_closed = false;
};
