#pragma once

// A list model over a list of records for the screens' lists (menu grid, option grids, combo
// cards, order lines).
//
// The roles are named once, when the model is made, each with how it reads a record; one role is
// the row's key (a line's id). Setting a new list (an order reply replacing the order) changes the
// model row by row: rows whose key is gone are removed, new ones inserted, moved ones moved and
// changed ones reported with dataChanged. A list view therefore keeps its scroll position and its
// delegates; a reply that changes one line changes one row.
//
//     RecordListModel *lines = RecordListModel::of<Line>(
//         {{"lineId", [](const Line &l) { return QVariant(l.id); }},
//          {"name", [](const Line &l) { return QVariant(l.name); }},
//          {"quantity", [](const Line &l) { return QVariant(l.quantity); }}},
//         "lineId", this);
//     lines->setRecords(orderLines);       // a std::vector<Line>, on every reply

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using Row = QVariantList; // one value per role, in role order

    explicit RecordListModel(QList<QByteArray> roleNames, QByteArray keyRole = QByteArrayLiteral("id"),
                             QObject *parent = nullptr);

    template<class Record>
    using Reader = std::pair<QByteArray, std::function<QVariant(const Record &)>>;

    // A model whose roles read records of one type; setRecords() then takes lists of that type.
    template<class Record>
    static RecordListModel *of(std::vector<Reader<Record>> readers, QByteArray keyRole = QByteArrayLiteral("id"),
                               QObject *parent = nullptr)
    {
        QList<QByteArray> names;
        for (const auto &reader : readers)
            names.append(reader.first);
        auto *model = new RecordListModel(names, std::move(keyRole), parent);
        model->m_read = [readers = std::move(readers)](const void *record) {
            Row row;
            for (const auto &reader : readers)
                row.append(reader.second(*static_cast<const Record *>(record)));
            return row;
        };
        return model;
    }

    template<class List>
    void setRecords(const List &records)
    {
        QList<Row> rows;
        rows.reserve(qsizetype(std::size(records)));
        for (const auto &record : records)
            rows.append(m_read(&record));
        setRows(rows);
    }

    // The new list as rows of role values; changes the model row by row.
    void setRows(const QList<Row> &rows);

    int count() const { return int(m_rows.size()); }
    Q_INVOKABLE QVariant get(int row, const QByteArray &role) const;
    Q_INVOKABLE int indexOfKey(const QVariant &key) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QStringList keysOf(const QList<Row> &rows) const;

    QList<QByteArray> m_roleNames;
    int m_keyColumn = 0;
    QList<Row> m_rows;
    QStringList m_keys; // the rows' keys, repeated keys told apart by their occurrence
    std::function<Row(const void *)> m_read;
};
