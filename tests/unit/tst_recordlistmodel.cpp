// The screens' list model: a new list changes the model row by row, never by a reset, so an order
// reply that changes one line changes one row.

#include "kit/recordlistmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// The tests treat id as a line's identity: a line whose id is in both the old and the new list
// keeps its row or moves, and a line with a new id is inserted. Name and quantity may change under
// the same id.
struct Line
{
    QString id;
    QString name;
    int quantity = 1;
};

std::vector<Line> lines(int count)
{
    std::vector<Line> out;
    for (int i = 0; i < count; ++i)
        out.push_back({QStringLiteral("L%1").arg(i), QStringLiteral("Item %1").arg(i), 1});
    return out;
}

QStringList ids(const RecordListModel &model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out << model.get(i, "id").toString();
    return out;
}

QStringList ids(const std::vector<Line> &list)
{
    QStringList out;
    for (const Line &line : list)
        out << line.id;
    return out;
}

// Every kind of change the model reports.
struct Changes
{
    // The spies count from construction on, so a test creates this after its first setRecords;
    // created earlier, it would also count the signals of the first fill.
    explicit Changes(RecordListModel &model) :
        resets(&model, &QAbstractItemModel::modelReset), changed(&model, &QAbstractItemModel::dataChanged),
        inserted(&model, &QAbstractItemModel::rowsInserted), removed(&model, &QAbstractItemModel::rowsRemoved),
        moved(&model, &QAbstractItemModel::rowsMoved)
    {
    }
    // Each spy is a list of emissions, and an emission is a list of the signal's arguments:
    // changed[0][1] is the second argument of the first dataChanged.
    QSignalSpy resets, changed, inserted, removed, moved;
};

std::unique_ptr<RecordListModel> lineModel()
{
    // The tests declare the model before the tester and the spies, so those are destroyed first
    // and the unique_ptr frees the model last.
    return std::unique_ptr<RecordListModel>(RecordListModel::of<Line>({
        {"id", [](const Line &l) { return QVariant(l.id); }},
        {"name", [](const Line &l) { return QVariant(l.name); }},
        {"quantity", [](const Line &l) { return QVariant(l.quantity); }},
    }));
}

} // namespace

class RecordListModelTest : public QObject
{
    Q_OBJECT

private slots:
    void rolesAreNamedOnce()
    {
        auto model = lineModel();
        model->setRecords(lines(2));
        const auto roles = model->roleNames();
        QCOMPARE(roles.size(), 3);
        // Roles are looked up backwards, from name to number, so the test does not rest on the
        // numbers the model hands out.
        const int quantity = roles.key("quantity");
        QCOMPARE(model->data(model->index(1), quantity), QVariant(1));
        QCOMPARE(model->data(model->index(1), roles.key("name")), QVariant(QStringLiteral("Item 1")));
    }

    void replyChangingOneLineChangesOneRow()
    {
        auto model = lineModel();
        // In QtTest mode the tester turns a broken model rule into a test failure. It is created
        // before setRecords so that it watches the first fill as well.
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        std::vector<Line> order = lines(50);
        model->setRecords(order);
        Changes changes(*model);

        order[17].quantity = 3;
        model->setRecords(order);

        QCOMPARE(changes.resets.count(), 0);
        QCOMPARE(changes.inserted.count() + changes.removed.count() + changes.moved.count(), 0);
        QCOMPARE(changes.changed.count(), 1);
        // The first two arguments are the top left and bottom right index; both on row 17 means a
        // range of one row. The third lists the changed roles, here quantity alone, since id and
        // name stayed the same.
        QCOMPARE(changes.changed[0][0].value<QModelIndex>().row(), 17);
        QCOMPARE(changes.changed[0][1].value<QModelIndex>().row(), 17);
        QCOMPARE(changes.changed[0][2].value<QList<int>>(), QList<int>{model->roleNames().key("quantity")});
        QCOMPARE(model->get(17, "quantity"), QVariant(3));

        // The same reply again changes nothing.
        model->setRecords(order);
        QCOMPARE(changes.changed.count(), 1);
    }

    void rowLevelChanges_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");
        QTest::newRow("added at the end") << QStringList{"a", "b"} << QStringList{"a", "b", "c"} << 1 << 0 << 0;
        QTest::newRow("added in the middle") << QStringList{"a", "c"} << QStringList{"a", "b", "c"} << 1 << 0 << 0;
        QTest::newRow("removed") << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << 0 << 1 << 0;
        // The last three columns count signals, not rows: b and c lie next to each other and leave
        // in one signal.
        QTest::newRow("removed run") << QStringList{"a", "b", "c", "d"} << QStringList{"a", "d"} << 0 << 1 << 0;
        // The run of a and b goes in one signal, while c and d come with a signal each, hence 2
        // and 1.
        QTest::newRow("all replaced") << QStringList{"a", "b"} << QStringList{"c", "d"} << 2 << 1 << 0;
        QTest::newRow("moved to the front") << QStringList{"a", "b", "c"} << QStringList{"c", "a", "b"} << 0 << 0 << 1;
        QTest::newRow("swapped") << QStringList{"a", "b"} << QStringList{"b", "a"} << 0 << 0 << 1;
        QTest::newRow("emptied") << QStringList{"a", "b"} << QStringList{} << 0 << 1 << 0;
        // Equal keys are not merged: both old rows named a are matched to the two in the new list,
        // and b is the one insertion.
        QTest::newRow("repeated keys") << QStringList{"a", "a"} << QStringList{"a", "b", "a"} << 1 << 0 << 0;
    }
    void rowLevelChanges()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, moved);
        const auto make = [](const QStringList &keys) {
            std::vector<Line> out;
            for (const QString &key : keys)
                out.push_back({key, key.toUpper(), 1});
            return out;
        };
        auto model = lineModel();
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model->setRecords(make(before));
        Changes changes(*model);
        QSignalSpy count(model.get(), &RecordListModel::countChanged);
        model->setRecords(make(after));
        QCOMPARE(ids(*model), after);
        QCOMPARE(changes.resets.count(), 0);
        QCOMPARE(changes.inserted.count(), inserted);
        QCOMPARE(changes.removed.count(), removed);
        QCOMPARE(changes.moved.count(), moved);
        // The count signal follows the size, not the row signals: "all replaced" goes from 2 rows
        // to 2 and expects none.
        QCOMPARE(count.count(), before.size() == after.size() ? 0 : 1);
        QCOMPARE(model->count(), after.size());
    }

    void shuffledLongListEndsInOrder()
    {
        auto model = lineModel();
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        std::vector<Line> order = lines(30);
        model->setRecords(order);
        std::reverse(order.begin(), order.end());
        // The reversed list runs from L29 to L0, so index 5 is L24. With it gone and one line
        // appended the size is 30 again, and index 3, renamed below, is L26.
        order.erase(order.begin() + 5);
        order.push_back({QStringLiteral("new"), QStringLiteral("New"), 2});
        order[3].name = QStringLiteral("renamed");
        Changes changes(*model);
        model->setRecords(order);
        QCOMPARE(ids(*model), ids(order));
        QCOMPARE(model->get(3, "name"), QVariant(QStringLiteral("renamed")));
        QCOMPARE(changes.resets.count(), 0);
    }
};

QTEST_GUILESS_MAIN(RecordListModelTest)
#include "tst_recordlistmodel.moc"
