/*
 * Turns the current rows into a new list in two passes over their keys: one drops the keys that
 * are gone, the other walks the places in order and updates, moves or inserts. m_rows and m_keys
 * change together between the same begin and end calls, so a place means the same row in both. A
 * role is read as a column, its number being Qt::UserRole plus its position in m_roleNames.
 */
#include "recordlistmodel.h"

#include <QHash>

RecordListModel::RecordListModel(QList<QByteArray> roleNames, QByteArray keyRole, QObject *parent) :
    QAbstractListModel(parent), m_roleNames(std::move(roleNames)), m_keyColumn(int(m_roleNames.indexOf(keyRole)))
{
    // A key role that is not among the names makes the first column the key.
    if (m_keyColumn < 0)
        m_keyColumn = 0;
}

QStringList RecordListModel::keysOf(const QList<Row> &rows) const
{
    // Repeated keys are told apart by how many came before, so a list with repeats still diffs.
    QStringList keys;
    keys.reserve(rows.size());
    QHash<QString, int> seen;
    for (const Row &row : rows) {
        const QString key = row.value(m_keyColumn).toString();
        // Two rows keyed "a" get the suffixes 0 and 1, so the second of them is matched with the
        // second "a" of the next list.
        keys.append(key + QLatin1Char('\x1f') + QString::number(seen[key]++));
    }
    return keys;
}

void RecordListModel::setRows(const QList<Row> &rows)
{
    const int oldCount = count();
    const QStringList newKeys = keysOf(rows);
    const QSet<QString> wanted(newKeys.begin(), newKeys.end());

    // Rows whose key is gone, from the end so the earlier rows keep their places.
    for (int i = int(m_keys.size()) - 1; i >= 0; --i) {
        if (wanted.contains(m_keys[i]))
            continue;
        // Neighbouring rows that go are removed as one range: with places 2 to 4 gone, i is 4,
        // first becomes 2 and the loop goes on at 1.
        int first = i;
        while (first > 0 && !wanted.contains(m_keys[first - 1]))
            --first;
        beginRemoveRows(QModelIndex(), first, i);
        m_rows.remove(first, i - first + 1);
        m_keys.remove(first, i - first + 1);
        endRemoveRows();
        i = first;
    }

    // Then each place in turn: the right row is there, comes from further down, or is new.
    for (int i = 0; i < rows.size(); ++i) {
        if (i < m_keys.size() && m_keys[i] == newKeys[i]) {
            if (m_rows[i] != rows[i]) {
                QList<int> changedRoles;
                for (int r = 0; r < m_roleNames.size(); ++r) {
                    if (m_rows[i].value(r) != rows[i].value(r))
                        changedRoles.append(Qt::UserRole + r);
                }
                m_rows[i] = rows[i];
                emit dataChanged(index(i), index(i), changedRoles);
            }
            continue;
        }
        // The places before i are final, so the search starts after it; -1 means the key is new.
        // From a, b, c to c, a, d: b is removed, c moves from 1 to 0, a stays and d is inserted at
        // 2.
        const int from = int(m_keys.indexOf(newKeys[i], i + 1));
        if (from > i) {
            beginMoveRows(QModelIndex(), from, from, QModelIndex(), i);
            m_rows.move(from, i);
            m_keys.move(from, i);
            endMoveRows();
            --i; // compare its values on the next round
            continue;
        }
        beginInsertRows(QModelIndex(), i, i);
        m_rows.insert(i, rows[i]);
        m_keys.insert(i, newKeys[i]);
        endInsertRows();
    }
    // Compared once at the end, so a list that swaps one row for another stays silent here.
    if (count() != oldCount)
        emit countChanged();
}

QVariant RecordListModel::get(int row, const QByteArray &role) const
{
    const int column = int(m_roleNames.indexOf(role));
    if (row < 0 || row >= m_rows.size() || column < 0)
        return QVariant();
    return m_rows[row].value(column);
}

int RecordListModel::indexOfKey(const QVariant &key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].value(m_keyColumn) == key)
            return i;
    }
    return -1;
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    const int column = role - Qt::UserRole;
    // Standard roles such as Qt::DisplayRole lie below Qt::UserRole, give a negative column and so
    // read as an invalid value.
    if (!index.isValid() || index.row() >= m_rows.size() || column < 0 || column >= m_roleNames.size())
        return QVariant();
    return m_rows[index.row()].value(column);
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int r = 0; r < m_roleNames.size(); ++r)
        names.insert(Qt::UserRole + r, m_roleNames[r]);
    return names;
}
