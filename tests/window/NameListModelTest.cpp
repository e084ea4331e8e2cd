// The names' model tells the views of rows that came and went next to each other as one range, so that a burst
// of names made or removed one after another moves them once; rows apart stay apart, in order.
#include "NameListModel.h"

#include <QSignalSpy>
#include <QTest>

#include <utility>
#include <vector>

using Row = fs::FolderContents::RowChange;
using Ranges = std::vector<std::pair<int, int>>; // first and last row told, in order
// Registers the types with the meta-type system, which test data columns and QFETCH go through.
Q_DECLARE_METATYPE(std::vector<Row>)
Q_DECLARE_METATYPE(Ranges)

class NameListModelTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsNextToEachOtherAreToldAsOneRange_data();
    void rowsNextToEachOtherAreToldAsOneRange();
};

namespace {

// `row` is the index in the files list as it stands after the changes before it, without the lead
// row; the views' row is one more.
Row Came(std::size_t row)
{
    return {Row::List::Files, true, row};
}
Row Went(std::size_t row)
{
    return {Row::List::Files, false, row};
}

} // namespace

void NameListModelTest::rowsNextToEachOtherAreToldAsOneRange_data()
{
    QTest::addColumn<std::vector<Row>>("rows");
    QTest::addColumn<Ranges>("inserted");
    QTest::addColumn<Ranges>("removed");
    // The model starts with ten names, "a" (lead row) above them.
    QTest::newRow("made one after another")
        << std::vector<Row>{Came(3), Came(4), Came(5)} << Ranges{{4, 6}} << Ranges{};
    // Each new name pushes the earlier ones down: the three end at indexes 3 to 5, rows 4 to 6.
    QTest::newRow("each made before the last")
        << std::vector<Row>{Came(3), Came(3), Came(3)} << Ranges{{4, 6}} << Ranges{};
    QTest::newRow("made inside the ones just made")
        << std::vector<Row>{Came(3), Came(4), Came(4)} << Ranges{{4, 6}} << Ranges{};
    QTest::newRow("made apart") << std::vector<Row>{Came(1), Came(6)} << Ranges{{2, 2}, {7, 7}} << Ranges{};
    // Index 4 still holds an old name between the two, so they can't be one range.
    QTest::newRow("made a row past the ones just made")
        << std::vector<Row>{Came(3), Came(5)} << Ranges{{4, 4}, {6, 6}} << Ranges{};
    // The names below move up after each removal, so index 2 three times takes what were indexes
    // 2, 3 and 4.
    QTest::newRow("removed one after another")
        << std::vector<Row>{Went(2), Went(2), Went(2)} << Ranges{} << Ranges{{3, 5}};
    QTest::newRow("removed upwards") << std::vector<Row>{Went(5), Went(4), Went(3)} << Ranges{} << Ranges{{4, 6}};
    // After the first removal, index 3 is the old index 4; the old 3 stays between them. The
    // second range is counted with the first already gone.
    QTest::newRow("removed apart") << std::vector<Row>{Went(2), Went(3)} << Ranges{} << Ranges{{3, 3}, {4, 4}};
    QTest::newRow("made then removed") << std::vector<Row>{Came(2), Went(2)} << Ranges{{3, 3}} << Ranges{{3, 3}};
    // The folder's change is skipped and doesn't break the run of files around it.
    QTest::newRow("other list left out") << std::vector<Row>{Came(2), {Row::List::Folders, true, 3}, Came(3)}
                                         << Ranges{{3, 4}} << Ranges{};
}

void NameListModelTest::rowsNextToEachOtherAreToldAsOneRange()
{
    QFETCH(std::vector<Row>, rows);
    QFETCH(Ranges, inserted);
    QFETCH(Ranges, removed);
    fs::NameList names;
    for (char name = 'b'; name < 'l'; ++name)
        names.append(std::string(1, name));
    NameListModel model;
    model.show({QStringLiteral("a")}, &names);
    // Attached after show(), so that only what showRowChanges() tells is recorded.
    QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    int change = 0;
    for (const Row& row : rows)
        if (row.list == Row::List::Files)
            change += row.inserted ? 1 : -1;

    model.showRowChanges(rows, Row::List::Files);

    const auto told = [](const QSignalSpy& spy) {
        Ranges ranges;
        // Argument 0 is the parent index; 1 and 2 are the first and last row.
        for (const QList<QVariant>& signal : spy)
            ranges.emplace_back(signal.at(1).toInt(), signal.at(2).toInt());
        return ranges;
    };
    QCOMPARE(told(insertions), inserted);
    QCOMPARE(told(removals), removed);
    // `names` still holds its ten names, so the count has to come from the changes told: 11 rows
    // and three made give 14.
    QCOMPARE(model.rowCount(), 11 + change);
}

QTEST_MAIN(NameListModelTest)
#include "NameListModelTest.moc"
