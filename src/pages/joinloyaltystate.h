#pragma once

// The loyalty screen ("/joinLoyalty", before the menu when the store runs a rewards programme): the
// guest joins (first and last name, phone, e-mail), signs in as a member by phone number, or skips.
// Each way opens the order of the screen's order type (with the customer when there is one) and
// goes on to the menu at once.
//
// The fields are typed on the kiosk's own keyboards: the number pad for the phone (the mask
// "000-000-0000"), the alphanumeric keyboard for the others. Join and sign-in ask the vendor's
// account service (AccountApi, with its time-out); while a request runs the screen shows its
// progress and takes no second join or sign-in. A failed request, a reply that cannot be read or
// one that lacks what the screen needs leaves the screen as it was; a refusal shows the service's
// message, a sign-in for an unknown number "Phone number not found", each as a 2-second toast at
// the top.

#include "records/convert.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>

class JoinLoyaltyState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString orderType READ orderType WRITE setOrderType NOTIFY changed)
    Q_PROPERTY(int formMode READ formMode NOTIFY changed)
    Q_PROPERTY(QString firstName READ firstName NOTIFY changed)
    Q_PROPERTY(QString lastName READ lastName NOTIFY changed)
    Q_PROPERTY(QString phone READ phone NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(bool showKeyboard READ showKeyboard NOTIFY changed)
    Q_PROPERTY(bool showNumberPad READ showNumberPad NOTIFY changed)
    Q_PROPERTY(bool showLetters READ showLetters NOTIFY changed)
    Q_PROPERTY(int currentField READ currentField NOTIFY changed)
    Q_PROPERTY(bool shift READ shift NOTIFY changed)
    Q_PROPERTY(QString firstNameError READ firstNameError NOTIFY changed)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    enum FormMode { CreateAccount, SignIn };
    Q_ENUM(FormMode)
    enum Field { FirstName, LastName, Phone, Email };
    Q_ENUM(Field)

    explicit JoinLoyaltyState(QObject *parent = nullptr);

    QString orderType() const { return m_orderType; }
    void setOrderType(const QString &type);
    int formMode() const { return m_mode; }
    QString firstName() const { return m_texts[FirstName]; }
    QString lastName() const { return m_texts[LastName]; }
    QString phone() const { return m_texts[Phone]; }
    QString email() const { return m_texts[Email]; }
    bool showKeyboard() const { return m_showKeyboard; }
    // Which keyboard shows: the number pad in sign-in or for the phone, else the letters.
    bool showNumberPad() const { return m_showKeyboard && (m_mode == SignIn || m_current == Phone); }
    bool showLetters() const { return m_showKeyboard && m_mode == CreateAccount && m_current != Phone; }
    int currentField() const { return m_current; }
    bool shift() const { return m_shift; }
    // The fields' messages (translation keys), set by join and sign-in. A field's message goes
    // when the guest changes its text: it spoke of the text that was there.
    QString firstNameError() const { return m_errors[FirstName]; }
    QString phoneError() const { return m_errors[Phone]; }
    QString emailError() const { return m_errors[Email]; }
    bool busy() const { return m_busy; }

    // The phone field's input filter: only "-", "," and digits, then the mask "000-000-0000".
    static QString filterPhone(const QString &typed);
    // The phone digits the service is asked for: the phone text without its dashes.
    static QString phoneDigits(const QString &phone);
    // The sign-up's body: the seven keys in the service's order.
    static rec::Json signUpBody(const QString &firstName, const QString &lastName, const QString &email,
                                const QString &phone);

    Q_INVOKABLE void inputOnTap(int field);
    // A key of the alphanumeric keyboard (action: 0 Backspace, 1 Return, 2 Shift, 3 Space).
    Q_INVOKABLE void keyClick(const QString &text, const QString &capsText, bool isAction, int action);
    // A key of the number pad: a digit, or Backspace.
    Q_INVOKABLE void numberClick(const QString &digit, bool isBackspace);
    Q_INVOKABLE void alreadyMemberClick();
    Q_INVOKABLE void backClick();
    Q_INVOKABLE void skipClick();
    Q_INVOKABLE void signInClick();
    Q_INVOKABLE void joinNowClick();

    // What a tap starts, to be awaited (tests).
    QCoro::Task<> signIn();
    QCoro::Task<> joinNow();

signals:
    void changed();

private:
    bool validate();
    void goToMenu();

    QString m_orderType = QStringLiteral("to go");
    FormMode m_mode = CreateAccount;
    QString m_texts[4];
    QString m_errors[4];
    Field m_current = FirstName;
    bool m_showKeyboard = false;
    bool m_shift = false;
    bool m_busy = false;
};
