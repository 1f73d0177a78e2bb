// The treemap beside the folder list: a click on a tile selects the folder's
// row and a selected row frames its tile; files have tiles of their own; double-click zooms in, Backspace
// and the breadcrumb go back up; the right button opens the Results menu;
// the View menu's items are remembered across a restart of the window.
#include "app/frmExplorer.h"
#include "common/mRegistry.h"
#include "results/ResultListView.h"
#include "scan/FolderSizeTab.h"
#include "scan/TreemapPainter.h"
#include "scan/TreemapView.h"
#include "support/SizedFile.h"
#include "support/Screenshots.h"
#include "support/ScriptedMessages.h"
#include "support/TempSettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <functional>

using namespace kes;

namespace {

// A tree of three leaf folders of clearly different sizes.
void makeTree(const QString& root) {
    QDir d(root);
    for (const char* sub : {"big", "middle", "small"}) QVERIFY(d.mkpath(sub));
    test::WriteSizedFile(root + "/big/a.iso", 6'000'000);
    test::WriteSizedFile(root + "/middle/b.png", 3'000'000);
    test::WriteSizedFile(root + "/small/c.txt", 1'000'000);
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

// A window showing the treemap after a scan of a tree of three leaf
// folders, 6 : 3 : 1 in size.
struct ScannedTree {
    test::TempSettings settings;
    QTemporaryDir dir;
    frmExplorer w;

    QString path(const char* sub) const { return dir.path() + "/" + sub; }
    const ResultModel& model() const { return w.lvwFldrs->resultModel(); }
    TreemapView& view() { return *w.foldersTab->treemap; }
    std::uint32_t node(const char* sub) const { return nodeOf(model(), path(sub)); }
    QPoint centreOf(const char* sub) { return view().tileRectOf(node(sub)).center(); }

    // `extra` adds to the tree before the scan.
    void open(const std::function<void(const QString& root)>& extra = {}) {
        makeTree(dir.path());
        if (extra) extra(dir.path());
        w.Form_Load();
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.SelectTab(frmExplorer::TabFolders);
        w.mnuViewTreemap->trigger();
        w.foldersTab->cboFldrs[0]->setCurrentText(dir.path());
        w.foldersTab->cmdFldrsCmd_Click(1);
        QVERIFY(view().isVisible());
        QTRY_VERIFY(!view().layoutPending());
    }
};

} // namespace

class TreemapViewTest : public QObject {
    Q_OBJECT
private slots:
    void tileAndRowFollowEachOther();
    void fileTilesShowTheirFileAndLeadToTheirFolder();
    void doubleClickZoomsAndBackspaceOrBreadcrumbGoesUp();
    void rightClickOffersTheResultsMenu();
    void viewMenuItemsAreRememberedAcrossARestart();
    void clearResultsEmptiesTheTreemap();
    void scanOfUsrAtDefaultSizeAndMaximised();
};

void TreemapViewTest::tileAndRowFollowEachOther() {
    ScannedTree t;
    t.open();
    if (QTest::currentTestFailed()) return;
    TreemapView& view = t.view();
    QCOMPARE(view.tree()->Size(), std::uint32_t(t.model().rowCountAll()));
    for (const char* sub : {"big", "middle", "small"}) {
        QVERIFY2(!view.tileRectOf(t.node(sub)).isEmpty(), sub);
        QTest::mouseClick(&view, Qt::LeftButton, {}, t.centreOf(sub));
        QCOMPARE(currentPath(*t.w.lvwFldrs), t.path(sub));
        QCOMPARE(view.highlighted(), t.node(sub));
    }
    // The tiles' areas follow the folders' sizes.
    const auto area = [&](const char* sub) {
        const QRect r = view.tileRectOf(t.node(sub));
        return double(r.width()) * r.height();
    };
    QVERIFY(area("big") > 1.7 * area("middle"));
    QVERIFY(area("middle") > 2.5 * area("small"));

    // A row chosen in the list frames its tile.
    const int row = t.model().rowOfStorage(t.node("middle"));
    t.w.lvwFldrs->setCurrentIndex(t.model().index(row, 0));
    QCOMPARE(view.highlighted(), t.node("middle"));
}

void TreemapViewTest::fileTilesShowTheirFileAndLeadToTheirFolder() {
    ScannedTree t;
    t.open([](const QString& root) {
        test::WriteSizedFile(root + "/middle/notes.txt", 1'000'000);
        test::WriteSizedFile(root + "/middle/empty.png", 0);
    });
    if (QTest::currentTestFailed()) return;
    TreemapView& view = t.view();
    const Treemap::Tree& tree = *view.tree();
    const auto fileTile = [&](const QString& name) -> const Treemap::Tile* {
        for (const Treemap::Tile& tile : view.tiles()) {
            if (tile.kind != Treemap::TileKind::File) continue;
            const std::string_view n = tree.Files(tile.node).Name(tile.file);
            if (QString::fromUtf8(n.data(), qsizetype(n.size())) == name) return &tile;
        }
        return nullptr;
    };
    // Each file has a tile of its own in its folder's, in its type's colour;
    // the empty file has none.
    struct Case {
        const char* name;
        const char* folder;
        FileGroup group;
    };
    const Case cases[] = {{"a.iso", "big", FileGroup::Archives},
                          {"b.png", "middle", FileGroup::Images},
                          {"notes.txt", "middle", FileGroup::Documents},
                          {"c.txt", "small", FileGroup::Documents}};
    const QImage picture = view.grab().toImage();
    for (const Case& c : cases) {
        const Treemap::Tile* tile = fileTile(c.name);
        QVERIFY2(tile, c.name);
        QCOMPARE(tile->node, t.node(c.folder));
        const QRect r = view.rectOf(*tile);
        QVERIFY(view.tileRectOf(t.node(c.folder)).contains(r));
        QCOMPARE(picture.pixelColor(r.topLeft() + QPoint(4, 4)), Treemap::GroupColour(c.group));
    }
    QVERIFY(!fileTile("empty.png"));
    const Treemap::Tile* png = fileTile("b.png");
    const Treemap::Tile* txt = fileTile("notes.txt");
    const double ratio = view.rectOf(*png).width() * double(view.rectOf(*png).height()) /
                         (view.rectOf(*txt).width() * double(view.rectOf(*txt).height()));
    QVERIFY2(ratio > 2.7 && ratio < 3.3, qPrintable(QString::number(ratio)));

    // The tool tip names the file, its size and its folder.
    const QPoint at = view.rectOf(*png).center();
    QHelpEvent help(QEvent::ToolTip, at, view.mapToGlobal(at));
    QApplication::sendEvent(&view, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    const QString tip = QToolTip::text();
    QVERIFY2(tip.contains("b.png") && tip.contains("2.86 MB") && tip.contains(t.path("middle")),
             qPrintable(tip));
    QToolTip::hideText();

    // A click selects the folder's row; a double-click zooms into the folder.
    QTest::mouseClick(&view, Qt::LeftButton, {}, at);
    QCOMPARE(currentPath(*t.w.lvwFldrs), t.path("middle"));
    QCOMPARE(view.highlighted(), t.node("middle"));
    QTest::mouseDClick(&view, Qt::LeftButton, {}, at);
    QCOMPARE(view.zoomRoot(), t.node("middle"));
}

void TreemapViewTest::doubleClickZoomsAndBackspaceOrBreadcrumbGoesUp() {
    ScannedTree t;
    t.open([](const QString& root) {
        QVERIFY(QDir(root).mkpath("big/inner"));
        test::WriteSizedFile(root + "/big/inner/d.bin", 2'000'000);
    });
    if (QTest::currentTestFailed()) return;
    TreemapView& view = t.view();
    const std::uint32_t big = t.node("big");
    const std::uint32_t inner = t.node("big/inner");

    QTest::mouseDClick(&view, Qt::LeftButton, {}, t.centreOf("big/inner"));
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
}

void TreemapViewTest::rightClickOffersTheResultsMenu() {
    ScannedTree t;
    t.open();
    if (QTest::currentTestFailed()) return;
    const QPoint at = t.centreOf("small");
    QTest::mousePress(&t.view(), Qt::RightButton, {}, at);
    QTest::mouseRelease(&t.view(), Qt::RightButton, {}, at);
    QCOMPARE(currentPath(*t.w.lvwFldrs), t.path("small"));
    QTRY_VERIFY(t.w.mnuEdit->isVisible());
    // The menu is the Results menu itself: its commands act on the row.
    QVERIFY(t.w.mnuEdit->actions().contains(t.w.mnuEditClear));
    t.w.mnuEdit->close();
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
    ScannedTree t;
    t.open();
    if (QTest::currentTestFailed()) return;
    QVERIFY(t.view().tree() != nullptr);
    test::ScriptedMessages script;
    script.expect("Clear Results Confirmation", MsgAnswer::Ok);
    t.w.mnuEditClear->trigger();
    QVERIFY(script.allShown());
    QCOMPARE(t.model().rowCountAll(), 0);
    QVERIFY(t.view().tree() == nullptr);
    QVERIFY(t.view().tiles().empty());
}

void TreemapViewTest::scanOfUsrAtDefaultSizeAndMaximised() {
    // Pictures of the treemap of a real tree for a person to look at; the
    // map's root stands for the whole scan.
    if (!QDir("/usr").exists()) QSKIP("no /usr here");
    test::TempSettings settings;
    frmExplorer w;
    w.Form_Load();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.SelectTab(frmExplorer::TabFolders);
    w.mnuViewTreemap->trigger();
    w.foldersTab->cboFldrs[0]->setCurrentText("/usr");
    w.foldersTab->cmdFldrsCmd_Click(1);
    TreemapView& view = *w.foldersTab->treemap;
    const ResultModel& model = w.lvwFldrs->resultModel();
    QVERIFY(model.rowCountAll() > 1);
    QTRY_VERIFY_WITH_TIMEOUT(!view.layoutPending(), 20000);
    QCOMPARE(view.tree()->At(0).total, model.totalBytes(model.rowOfStorage(0)));
    QVERIFY(view.tiles().size() > 10);
    QTest::qWait(200);
    test::SaveScreenshot(test::TakePicture(w), "treemap-usr-default.png");
    test::SaveScreenshot(view.grab().toImage(), "treemap-usr-default-view.png");

    const QSize before = w.size();
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    QTest::qWait(300);
    // Without a window manager (a bare X server) nothing makes the window
    // fill the screen: do what one would.
    if (w.size() == before) w.setGeometry(w.screen()->availableGeometry());
    QTest::qWait(300);
    QTRY_VERIFY_WITH_TIMEOUT(!view.layoutPending(), 20000);
    QTest::qWait(200);
    test::SaveScreenshot(test::TakePicture(w), "treemap-usr-maximised.png");

    // Zoomed into the largest folder, with its breadcrumb.
    view.zoomTo(view.tree()->Children(0)[0]);
    QTRY_VERIFY_WITH_TIMEOUT(!view.layoutPending(), 20000);
    QTest::qWait(200);
    test::SaveScreenshot(test::TakePicture(w), "treemap-usr-zoomed.png");
    w.close();
}

QTEST_MAIN(TreemapViewTest)
#include "TreemapView_qtest.moc"
