/*
 * Qt tests for ResultListView, a view that shows search or folder results as a flat list. Most
 * tests build a shown window holding a line edit and a search list and fill the model through
 * mSrchList::AddSearchRow. They then drive the view with synthetic mouse clicks on the header, a
 * cell and the check indicator. The checks cover sorting, the mLVCheckboxes selection and check
 * commands, and the menu and open signals. They also cover WhenLaidOutOnScreen, which runs a
 * callback once the list has its real on-screen width.
 */
#include "results/ResultListView.h"
#include "results/WhenLaidOutOnScreen.h"
#include "scan/mFldrList.h"
#include "results/mLVCheckboxes.h"
#include "results/mLVSortDate.h"
#include "search/mSrchList.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace kes;

class ResultListViewTest : public QObject {
    Q_OBJECT

private:
    // A window with a line edit (to hold the focus) and a search list.
    struct Window {
        QWidget top;
        QLineEdit* edit;
        ResultListView* list;
        // The line edit comes first so it can hold the focus, which lets a test see whether a list
        // command takes it.
        Window() {
            auto* layout = new QVBoxLayout(&top);
            edit = new QLineEdit(&top);
            list = new ResultListView(ResultModel::ListKind::Search, &top);
            layout->addWidget(edit);
            layout->addWidget(list);
            // A fixed 800x400 gives every column room and a known width to size the Name column
            // from.
            top.resize(800, 400);
            top.show();
            top.activateWindow();
        }
    };

    // Inserted as mid, big, small, so neither the name order (big, mid, small) nor the size order
    // (small, mid, big) matches the insertion order.
    static void Fill(ResultListView& list) {
        const struct {
            const char* name;
            std::uint64_t bytes;
        } rows[] = {{"mid", 3000}, {"big", 900000}, {"small", 10}};
        for (const auto& r : rows)
            mSrchList::AddSearchRow(list.resultModel(), r.name, r.bytes, "/data", QString(),
                                    platform::kNoTime, platform::kNoTime, platform::kNoTime,
                                    RowKind::File);
    }

    // Reads column 0 of every model row in model order, which is the order sorting leaves behind.
    static QStringList Names(const ResultListView& list) {
        QStringList out;
        for (int row = 0; row < list.resultModel().rowCountAll(); ++row)
            out << list.resultModel().text(row, 0);
        return out;
    }

    // Clicks the middle of the section in header-viewport coordinates, so the click lands on that
    // column whatever its width.
    static void ClickHeader(ResultListView& list, int section) {
        QHeaderView* h = list.header();
        const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2,
                        h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    // Runs before each test: the C locale fixes number formatting, and the shared static sort
    // state is reset so no test depends on an earlier one.
    void init() {
        QLocale::setDefault(QLocale::c());
        mLVSortDate::SortToggle = false;
    }

    void viewIsAFlatListWithOneInchColumns() {
        Window w;
        ResultListView& list = *w.list;
        QVERIFY(list.uniformRowHeights());
        QVERIFY(!list.rootIsDecorated());
        QCOMPARE(list.selectionMode(), QAbstractItemView::ExtendedSelection);
        // A search list has seven columns of 96 pixels each; a folder list has six.
        QCOMPARE(list.header()->count(), 7);
        for (int c = 0; c < 7; ++c)
            QCOMPARE(list.columnWidth(c), 96);
        QVERIFY(!list.header()->isSortIndicatorShown());

        mSrchList::SizeSearchNameColumn(list);
        // Integer math: w / 4 * 2 is half the list width, rounded down to an even number; the
        // folder list at 803 gets 803 / 4 * 3 = 200 * 3 = 600.
        QCOMPARE(list.columnWidth(0), list.width() / 4 * 2);
        ResultListView folders(ResultModel::ListKind::Folders);
        folders.resize(803, 300);
        mFldrList::SizeFolderNameColumn(folders);
        QCOMPARE(folders.columnWidth(0), 803 / 4 * 3);
        QCOMPARE(folders.header()->count(), 6);

        Fill(list);
        // Icons come from the style: a file icon on the Name column of a file row.
        const QVariant icon =
            list.resultModel().data(list.resultModel().index(0, 0), Qt::DecorationRole);
        QVERIFY(!icon.value<QIcon>().isNull());
    }

    void clickingHeadersSorts() {
        Window w;
        ResultListView& list = *w.list;
        Fill(list);
        // Header section positions are only meaningful once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w.top));

        // Sizes ascend as small 10, mid 3000, big 900000.
        ClickHeader(list, 1); // Size, ascending
        QCOMPARE(Names(list), QStringList({"small", "mid", "big"}));
        // SortColumn counts from 1, so view column 1 (Size) is stored as 2 and Name as 1.
        QCOMPARE(mLVSortDate::SortColumn, 2);
        ClickHeader(list, 1); // Size, descending
        QCOMPARE(Names(list), QStringList({"big", "mid", "small"}));
        ClickHeader(list, 0); // Name, ascending
        // Ascending names give the same order as descending sizes just before, so only the
        // SortColumn check shows that the sort switched.
        QCOMPARE(Names(list), QStringList({"big", "mid", "small"}));
        QCOMPARE(mLVSortDate::SortColumn, 1);
        ClickHeader(list, 0); // Name, descending
        QCOMPARE(Names(list), QStringList({"small", "mid", "big"}));
        // No cursor is left overridden.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void selectionCommandsAndFocus() {
        Window w;
        ResultListView& list = *w.list;
        // The focus checks need an active window, not just an exposed one.
        QVERIFY(QTest::qWaitForWindowActive(&w.top));
        w.edit->setFocus();
        QVERIFY(w.edit->hasFocus());

        // An empty list is left alone and does not take the focus.
        mLVCheckboxes::SetSelection(list, 0);
        QVERIFY(w.edit->hasFocus());

        Fill(list);
        list.selectionModel()->select(list.resultModel().index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Mode 1 inverts the selection: row 1 was selected, so rows 0 and 2 end up selected and
        // the list takes the focus.
        mLVCheckboxes::SetSelection(list, 1); // invert: rows 0 and 2
        QVERIFY(list.hasFocus());
        QCOMPARE(list.selectionModel()->selectedRows().size(), 2);
        QVERIFY(!list.selectionModel()->isRowSelected(1, {}));

        // Mode 2 checks only the selected rows, leaving row 1 unchecked.
        mLVCheckboxes::SetCheckState(list, 2); // check the selected rows
        QVERIFY(list.resultModel().isChecked(0));
        QVERIFY(!list.resultModel().isChecked(1));
        QVERIFY(list.resultModel().isChecked(2));

        mLVCheckboxes::SetSelection(list, 0); // select all
        QCOMPARE(list.selectionModel()->selectedRows().size(), 3);
        mLVCheckboxes::SetSelection(list, 7); // other modes change nothing
        QCOMPARE(list.selectionModel()->selectedRows().size(), 3);
    }

    void checkBoxClickAndMouseSignals() {
        Window w;
        ResultListView& list = *w.list;
        Fill(list);
        QVERIFY(QTest::qWaitForWindowExposed(&w.top));
        QSignalSpy menu(&list, &ResultListView::resultsMenuRequested);
        QSignalSpy open(&list, &ResultListView::openRequested);

        // Row 1, column 2 is away from the check box, so these clicks hit the row and not an
        // indicator.
        const QRect cell = list.visualRect(list.resultModel().index(1, 2));
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, cell.center());
        QCOMPARE(menu.count(), 1);
        // A double click on the same cell must emit openRequested exactly once.
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(open.count(), 1);

        // The check box toggles through the model (the style's indicator rectangle).
        const QModelIndex name = list.resultModel().index(0, 0);
        // Builds the style option the view would paint the Name cell with, so the style's
        // indicator rectangle is where a user would click.
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.rect = list.visualRect(name);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box =
            list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
        QVERIFY(list.resultModel().isChecked(0));
    }

    // The Name column is sized from the width the list has once its page is
    // on screen, whichever way the page brings it there, and only once.
    void nameColumnWaitsForTheShownWidth_data() {
        QTest::addColumn<bool>("shownAlready");
        QTest::addColumn<bool>("resizedAfterShow");
        QTest::newRow("list already on screen") << true << false;
        QTest::newRow("page lays the list out after showing it") << false << true;
        QTest::newRow("list shown at the size it was given while hidden") << false << false;
    }
    void nameColumnWaitsForTheShownWidth() {
        QFETCH(bool, shownAlready);
        QFETCH(bool, resizedAfterShow);
        QWidget page;
        page.resize(900, 400);
        auto* list = new ResultListView(ResultModel::ListKind::Folders, &page);
        // At 400 wide a column sized too early would come out at 400 / 4 * 3 = 300, not 600.
        list->setGeometry(6, 6, 400, 200); // as built, before the page's layout
        if (shownAlready) {
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            list->resize(803, 300);
        } else if (!resizedAfterShow) {
            list->resize(803, 300);
        }
        int runs = 0;
        // The callback counts its runs and sizes the column; it must run once, after the list is
        // on screen at its final size.
        WhenLaidOutOnScreen(*list, [&] {
            ++runs;
            mFldrList::SizeFolderNameColumn(*list);
        });
        if (!shownAlready) {
            QCOMPARE(runs, 0); // nothing to measure yet
            page.show();
            if (resizedAfterShow) list->resize(803, 300);
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            // Pending events are processed so any layout notice reaches the hook before the runs
            // are counted.
            QApplication::processEvents();
        }
        QCOMPARE(runs, 1);
        QCOMPARE(list->columnWidth(0), 803 / 4 * 3);
        // A later resize (the window, or the user's own column width) keeps it.
        list->resize(600, 300);
        QApplication::processEvents();
        QCOMPARE(runs, 1);
        QCOMPARE(list->columnWidth(0), 803 / 4 * 3);
    }

    void nameColumnOfAListThatGoesFirstIsNeverSized() {
        QWidget page;
        auto* list = new ResultListView(ResultModel::ListKind::Search, &page);
        int runs = 0;
        WhenLaidOutOnScreen(*list, [&] { ++runs; });
        // The list is deleted before its page is ever shown, and the callback must then never run.
        delete list;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QApplication::processEvents();
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(ResultListViewTest)
#include "ResultListView_qtest.moc"
