#pragma once

// The branch choice (`Branch`), the second half of the staff login: a dialog listing the branches
// that login step 1 offered. A tap on a branch confirms it with the account service (login step 2);
// on success the kiosk stores the branch and company ids and goes to "/" of the second route table
// (the attract screen), sliding in from the right over the dialog and the login screen, and loads
// the store's data of that branch when a local server is stored.
//
// While one confirmation is under way further taps are ignored, and after a success nothing more
// is sent, so "/" is pushed once. A refused confirmation shows the service's message; a failed one
// shows nothing; either way the dialog stays for another tap.

#include "services/rest/accountapi.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

class BranchState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The offered branches in the reply's order: maps with "id" and "name" (each absent when the
    // reply had none).
    Q_PROPERTY(QVariantList branches READ branches WRITE setBranches NOTIFY branchesChanged)
    Q_PROPERTY(QString companyId READ companyId WRITE setCompanyId NOTIFY branchesChanged)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY branchesChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr auto kConfirmPath = AccountApi::kConfirmPath;

    explicit BranchState(QObject *parent = nullptr);

    QVariantList branches() const { return m_branches; }
    void setBranches(const QVariantList &branches);
    QString companyId() const { return m_companyId; }
    void setCompanyId(const QString &id);
    QString token() const { return m_token; }
    void setToken(const QString &token);
    bool busy() const { return m_busy; }
    bool confirmed() const { return m_confirmed; }

    // What a row shows: the branch's name, or its id when it has no name.
    Q_INVOKABLE static QString label(const QVariant &branch);

    // A tap on row `index`: login step 2, not awaited.
    Q_INVOKABLE void choose(int index);
    QCoro::Task<> confirm(int index);

signals:
    void branchesChanged();
    void busyChanged();

private:
    void setBusy(bool busy);

    QVariantList m_branches;
    QString m_companyId;
    QString m_token;
    bool m_busy = false;
    bool m_confirmed = false;
};
