// The examples window of the predefined level orders: its captions, the
// sample tree of each order, and the order it leaves for the next window.
#include "ops/frmEgTree.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

using namespace kes::ops;

namespace {

// Collects the column-0 text of the direct children only, in their tree order.
QStringList Children(const QTreeWidgetItem* item) {
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i) names << item->child(i)->text(0);
    return names;
}

const QStringList kYears = {"1998", "1999", "2000", "2001", "2002"};
const QStringList kTypes = {"Kestrane Document", "Access Database", "Word Document",
                            "Rich Text Document"};
const QStringList kExtensions = {".kes", ".mdb", ".doc", ".rtf"};
const QStringList kMonths = {"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};

// Any level name other than Year or Type gets the month names.
const QStringList& NamesOf(const QString& level) {
    return level == "Year" ? kYears : level == "Type" ? kTypes : kMonths;
}

// Counts the nodes below `item` by depth (1: its children, ...).
void CountByDepth(const QTreeWidgetItem* item, int depth, QList<int>& counts) {
    // counts[d] sums the children of the nodes at depth d. For Year | Type | Month this gives {5,
    // 20, 240, 960, 0}: 5 years, 5×4 types, ×12 months, then 4 files per month, and files have no
    // children.
    if (counts.size() <= depth) counts.resize(depth + 1);
    counts[depth] += item->childCount();
    for (int i = 0; i < item->childCount(); ++i) CountByDepth(item->child(i), depth + 1, counts);
}

} // namespace

class frmEgTreeTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs private slots in declaration order, so this one sees LastChosen before any other
    // test has closed a window.
    void firstWindowShowsOrderZero(); // must run first: nothing chosen yet in this run
    void captions();
    void sampleTree_data();
    void sampleTree();
    void leavesTheShownOrder_data();
    void leavesTheShownOrder();
};

void frmEgTreeTest::firstWindowShowsOrderZero() {
    QCOMPARE(frmEgTree::LastChosen(), 0);
    frmEgTree eg(nullptr);
    QCOMPARE(eg.ConfigNum, 0);
    QVERIFY(eg.optStructure[0]->isChecked());
    QCOMPARE(eg.tvwFldrs->topLevelItem(0)->text(0), QString("Target - Year | Type | Month"));
}

void frmEgTreeTest::captions() {
    frmEgTree eg(nullptr);
    QCOMPARE(eg.windowTitle(), QString("New Directory Structure Examples"));
    QStringList options;
    for (const QRadioButton* b : eg.optStructure) options << b->text();
    QCOMPARE(options, (QStringList{"Year | Type | Month", "Year | Month | Type", "Type | Month | Year",
                                   "Type | Year | Month", "Month | Type | Year", "Month | Year | Type"}));
    QCOMPARE(eg.cmdClose[0]->text().remove('&'), QString("Close"));
    QCOMPARE(eg.cmdClose[1]->text().remove('&'), QString("Select"));
    QCOMPARE(eg.optStructure[5]->objectName(), QString("optStructure_5"));
    QCOMPARE(eg.cmdClose[1]->objectName(), QString("cmdClose_1"));
    QCOMPARE(eg.tvwFldrs->objectName(), QString("tvwFldrs"));
}

void frmEgTreeTest::sampleTree_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("levels");
    // Listed in the same index order as the radio captions checked in captions().
    const QStringList orders[6] = {{"Year", "Type", "Month"}, {"Year", "Month", "Type"},
                                   {"Type", "Month", "Year"}, {"Type", "Year", "Month"},
                                   {"Month", "Type", "Year"}, {"Month", "Year", "Type"}};
    for (int i = 0; i < 6; ++i) QTest::newRow(qPrintable(orders[i].join(" | "))) << i << orders[i];
}

void frmEgTreeTest::sampleTree() {
    QFETCH(int, index);
    QFETCH(QStringList, levels);
    frmEgTree eg(nullptr);
    // Clicking the button sets ConfigNum and rebuilds the sample tree for that order.
    eg.optStructure[index]->click();
    QCOMPARE(eg.ConfigNum, index);
    QCOMPARE(PreDefCaption(index), levels.join(" | "));

    QCOMPARE(eg.tvwFldrs->topLevelItemCount(), 1);
    const QTreeWidgetItem* root = eg.tvwFldrs->topLevelItem(0);
    QCOMPARE(root->text(0), "Target - " + levels.join(" | "));
    QVERIFY(root->isExpanded());
    // Only the root starts expanded; the first branch below it stays collapsed.
    QVERIFY(!root->child(0)->isExpanded());

    // Every branch holds the same names at one level.
    const QTreeWidgetItem* node = root;
    // Follows the last child at each depth, checking one branch per level. For index 0 the path
    // runs 2002, then Rich Text Document, then December.
    for (int depth = 0; depth < 3; ++depth) {
        QCOMPARE(Children(node), NamesOf(levels[depth]));
        node = node->child(node->childCount() - 1);
    }
    QList<int> counts;
    CountByDepth(root, 0, counts);
    // The third and fourth counts do not depend on the order, because 5×4×12 = 240 folders always
    // hold 4 files each.
    QCOMPARE(counts, (QList<int>{int(NamesOf(levels[0]).size()),
                                 int(NamesOf(levels[0]).size() * NamesOf(levels[1]).size()), 240, 960, 0}));

    // The files take the extension of the type of their branch: walk to the
    // innermost folder through each sample type.
    const int typeDepth = levels.indexOf("Type");
    for (int t = 0; t < 4; ++t) {
        const QTreeWidgetItem* n = root;
        // Takes sample type t at the Type depth and the second child at every other depth. For
        // index 0 with t = 0 the path is 1999, then Kestrane Document, then February, whose files
        // end in ".kes".
        for (int depth = 0; depth < 3; ++depth) n = n->child(depth == typeDepth ? t : 1);
        QCOMPARE(Children(n), (QStringList{"My File 1" + kExtensions[t], "My File 2" + kExtensions[t],
                                           "My File 3" + kExtensions[t], "My File 4" + kExtensions[t]}));
    }
    QVERIFY(!root->icon(0).isNull());
}

void frmEgTreeTest::leavesTheShownOrder_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Select") << "Select";
    QTest::newRow("Close") << "Close";
    QTest::newRow("Escape") << "Escape";
}

void frmEgTreeTest::leavesTheShownOrder() {
    QFETCH(QString, how);
    const int before = frmEgTree::LastChosen();
    // Two ahead modulo 6, so pick always differs from before; for example, before 5 gives pick 1.
    const int pick = (before + 2) % 6;
    {
        frmEgTree eg(nullptr);
        QCOMPARE(eg.ConfigNum, before);
        QVERIFY(eg.optStructure[before]->isChecked());
        eg.show();
        eg.optStructure[pick]->click();
        // Looking is not choosing: the run keeps the last order left.
        QCOMPARE(frmEgTree::LastChosen(), before);
        if (how == "Select") eg.cmdClose[1]->click();
        else if (how == "Close") eg.cmdClose[0]->click();
        else QTest::keyClick(eg.tvwFldrs, Qt::Key_Escape);
        QVERIFY(!eg.isVisible());
        QCOMPARE(eg.ConfigNum, pick);
    }
    // Once the window is gone, all three ways of leaving it remember the order that was shown
    // last.
    QCOMPARE(frmEgTree::LastChosen(), pick);
    frmEgTree next(nullptr);
    // A new window starts at the remembered order, with its radio button checked and its tree
    // built for that order.
    QCOMPARE(next.ConfigNum, pick);
    QVERIFY(next.optStructure[pick]->isChecked());
    QCOMPARE(next.tvwFldrs->topLevelItem(0)->text(0), "Target - " + PreDefCaption(pick));
}

QTEST_MAIN(frmEgTreeTest)
#include "frmEgTree_qtest.moc"
