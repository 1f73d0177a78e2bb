// The treemap beside the folder list: a click on a tile selects the folder's
// row and a selected row frames its tile; double-click zooms in, Backspace
// and the breadcrumb go back up; the right button opens the Results menu;
// the View menu's items are remembered across a restart of the window.
#include "app/frmExplorer.h"
#include "common/mRegistry.h"
#include "results/ResultListView.h"
#include "scan/FolderSizeTab.h"
#include "scan/TreemapView.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>

using namespace kes;

namespace {

void writeFile(const QString& path, qint64 bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(bytes));
}

// A tree of three leaf folders of clearly different sizes.
void makeTree(const QString& root) {
    QDir d(root);
    for (const char* sub : {"big", "middle", "small"}) QVERIFY(d.mkpath(sub));
    writeFile(root + "/big/a.iso", 6'000'000);
    writeFile(root + "/middle/b.png", 3'000'000);
    writeFile(root + "/small/c.txt", 1'000'000);
}

// The storage index (= treemap node) of the row showing `path`.
std::uint32_t nodeOf(const ResultModel& m, const QString& path) {
    for (int r = 0; r < m.rowCountAll(); ++r)
        if (m.text(r, ResultColumn::Name) == path) return m.storageIndex(r);
    return Treemap::kNoNode;
}

QString currentPath(const ResultListView& list) {
    const QModelIndex i = list.currentIndex();
    return i.isValid() ? list.resultModel().text(i.row(), ResultColumn::Name) : QString();
}

std::string stored(const char* name) {
    const auto r = mRegistry::QueryValue(mRegistry::Root::CurrentUser, mRegistry::ProgramKey, name);
    return r.found ? r.text : std::string("<absent>");
}

} // namespace

class TreemapViewTest : public QObject {
    Q_OBJECT
private slots:
    void tileAndRowFollowEachOther();
    void doubleClickZoomsAndBackspaceOrBreadcrumbGoesUp();
    void rightClickOffersTheResultsMenu();
    void viewMenuItemsAreRememberedAcrossARestart();
    void clearResultsEmptiesTheTreemap();
};

// Opens the window with the treemap shown and scans `root`.
static TreemapView& scanWithTreemap(frmExplorer& w, const QString& root) {
    w.Form_Load();
    w.resize(1000, 700);
    w.show();
    w.SelectTab(frmExplorer::TabFolders);
    w.mnuViewTreemap->trigger();
    w.foldersTab->cboFldrs[0]->setCurrentText(root);
    w.foldersTab->cmdFldrsCmd_Click(1);
    return *w.foldersTab->treemap;
}

void TreemapViewTest::tileAndRowFollowEachOther() {
    test::TempSettings settings;
    QTemporaryDir tree;
    makeTree(tree.path());
    frmExplorer w;
    TreemapView& view = scanWithTreemap(w, tree.path());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(view.isVisible());
    QTRY_VERIFY(!view.layoutPending());
    const ResultModel& model = w.lvwFldrs->resultModel();
    QCOMPARE(view.tree()->Size(), std::uint32_t(model.rowCountAll()));

    for (const char* sub : {"big", "middle", "small"}) {
        const QString path = tree.path() + "/" + sub;
        const std::uint32_t node = nodeOf(model, path);
        const QRect tile = view.tileRectOf(node);
        QVERIFY2(!tile.isEmpty(), sub);
        QTest::mouseClick(&view, Qt::LeftButton, {}, tile.center());
        QCOMPARE(currentPath(*w.lvwFldrs), path);
        QCOMPARE(view.highlighted(), node);
    }
    // The tiles' areas follow the folders' sizes: 6 : 3 : 1.
    const auto area = [&](const char* sub) {
        const QRect r = view.tileRectOf(nodeOf(model, tree.path() + "/" + sub));
        return double(r.width()) * r.height();
    };
    QVERIFY(area("big") > 1.7 * area("middle"));
    QVERIFY(area("middle") > 2.5 * area("small"));

    // A row chosen in the list frames its tile.
    const std::uint32_t middle = nodeOf(model, tree.path() + "/middle");
    const int row = model.rowOfStorage(middle);
    w.lvwFldrs->setCurrentIndex(model.index(row, 0));
    QCOMPARE(view.highlighted(), middle);
    w.close();
}

void TreemapViewTest::doubleClickZoomsAndBackspaceOrBreadcrumbGoesUp() {
    test::TempSettings settings;
    QTemporaryDir tree;
    makeTree(tree.path());
    QVERIFY(QDir(tree.path()).mkpath("big/inner"));
    writeFile(tree.path() + "/big/inner/d.bin", 2'000'000);
    frmExplorer w;
    TreemapView& view = scanWithTreemap(w, tree.path());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(!view.layoutPending());
    const ResultModel& model = w.lvwFldrs->resultModel();
    const std::uint32_t big = nodeOf(model, tree.path() + "/big");
    const std::uint32_t inner = nodeOf(model, tree.path() + "/big/inner");

    QTest::mouseDClick(&view, Qt::LeftButton, {}, view.tileRectOf(inner).center());
    QCOMPARE(view.zoomRoot(), inner);
    QTRY_VERIFY(!view.layoutPending());
    QCOMPARE(view.tiles().front().node, inner);
    QVERIFY(view.tiles().front().r.w > view.width() - 2);

    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Backspace);
    QCOMPARE(view.zoomRoot(), big);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QCOMPARE(view.zoomRoot(), 0u);
    QTest::keyClick(&view, Qt::Key_Backspace); // at the top: stays
    QCOMPARE(view.zoomRoot(), 0u);

    view.zoomTo(inner);
    QTRY_VERIFY(!view.layoutPending());
    view.repaint(); // the breadcrumb is placed when it is drawn
    const QRect rootCrumb = view.crumbRectOf(0);
    QVERIFY(!rootCrumb.isEmpty());
    QVERIFY(!view.crumbRectOf(big).isEmpty());
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.crumbRectOf(big).center());
    QCOMPARE(view.zoomRoot(), big);
    QTest::mouseClick(&view, Qt::LeftButton, {}, rootCrumb.center());
    QCOMPARE(view.zoomRoot(), 0u);
    w.close();
}

void TreemapViewTest::rightClickOffersTheResultsMenu() {
    test::TempSettings settings;
    QTemporaryDir tree;
    makeTree(tree.path());
    frmExplorer w;
    TreemapView& view = scanWithTreemap(w, tree.path());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(!view.layoutPending());
    const std::uint32_t small = nodeOf(w.lvwFldrs->resultModel(), tree.path() + "/small");
    const QPoint at = view.tileRectOf(small).center();
    QTest::mousePress(&view, Qt::RightButton, {}, at);
    QTest::mouseRelease(&view, Qt::RightButton, {}, at);
    QCOMPARE(currentPath(*w.lvwFldrs), tree.path() + "/small");
    QTRY_VERIFY(w.mnuEdit->isVisible());
    // The menu is the Results menu itself: its commands act on the row.
    QVERIFY(w.mnuEdit->actions().contains(w.mnuEditClear));
    w.mnuEdit->close();
    w.close();
}

void TreemapViewTest::viewMenuItemsAreRememberedAcrossARestart() {
    test::TempSettings settings;
    {
        frmExplorer w;
        w.Form_Load();
        QVERIFY(!w.mnuViewTreemap->isChecked());
        QVERIFY(w.foldersTab->treemap->isHidden());
        QVERIFY(!w.mnuViewTotal->isChecked());
        QCOMPARE(w.lvwFldrs->resultModel().columnOf(ResultColumn::Total), -1);
        // The toolbar button and the menu item are one switch.
        w.ToolButton("Treemap")->trigger();
        QVERIFY(w.mnuViewTreemap->isChecked());
        QVERIFY(!w.foldersTab->treemap->isHidden());
        w.mnuViewTotal->trigger();
        QVERIFY(w.lvwFldrs->resultModel().columnOf(ResultColumn::Total) > 0);
        w.mnuKestraneExit->trigger();
    }
    QCOMPARE(stored("TREEMAP"), std::string("1"));
    QCOMPARE(stored("TOTAL COLUMN"), std::string("1"));
    {
        frmExplorer w;
        w.Form_Load();
        QVERIFY(w.mnuViewTreemap->isChecked());
        QVERIFY(w.ToolButton("Treemap")->isChecked());
        QVERIFY(!w.foldersTab->treemap->isHidden());
        QVERIFY(w.mnuViewTotal->isChecked());
        QVERIFY(w.lvwFldrs->resultModel().columnOf(ResultColumn::Total) > 0);
        w.mnuViewTreemap->trigger();
        QVERIFY(w.foldersTab->treemap->isHidden());
        w.mnuKestraneExit->trigger();
    }
    QCOMPARE(stored("TREEMAP"), std::string("0"));
    {
        frmExplorer w;
        w.Form_Load();
        QVERIFY(!w.mnuViewTreemap->isChecked());
        QVERIFY(w.foldersTab->treemap->isHidden());
        w.close();
    }
}

void TreemapViewTest::clearResultsEmptiesTheTreemap() {
    test::TempSettings settings;
    QTemporaryDir tree;
    makeTree(tree.path());
    frmExplorer w;
    TreemapView& view = scanWithTreemap(w, tree.path());
    QVERIFY(view.tree() != nullptr);
    test::ScriptedMessages script;
    script.expect("Clear Results Confirmation", MsgAnswer::Ok);
    w.mnuEditClear->trigger();
    QVERIFY(script.allShown());
    QCOMPARE(w.lvwFldrs->resultModel().rowCountAll(), 0);
    QVERIFY(view.tree() == nullptr);
    QVERIFY(view.tiles().empty());
    w.close();
}

QTEST_MAIN(TreemapViewTest)
#include "TreemapView_qtest.moc"
