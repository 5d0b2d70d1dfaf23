#pragma once

// One entry of a drop-down of the setup tabs: what it shows and the value it stands for. QML sees a
// list of choices as maps {"label", "value"} (a ComboBox with textRole "label", valueRole "value").
// A drop-down shows a value only while one of its choices has that value.

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

struct Choice
{
    QString label;
    QString value;

    friend bool operator==(const Choice &, const Choice &) = default;
};

inline QVariantList choicesToVariant(const QList<Choice> &choices)
{
    QVariantList list;
    for (const Choice &c : choices)
        list.append(QVariantMap{{QStringLiteral("label"), c.label}, {QStringLiteral("value"), c.value}});
    return list;
}

// The choice with the value, or nullptr.
inline const Choice *findChoice(const QList<Choice> &choices, const QString &value)
{
    for (const Choice &c : choices) {
        if (c.value == value)
            return &c;
    }
    return nullptr;
}
