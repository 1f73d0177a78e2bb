// The tab pages as the main window shows them: every caption whole at the
// window's first-start size and at a large size, and the result lists' Name
// columns sized from the width the lists really have on screen.
#include "app/frmExplorer.h"
#include "common/Twips.h"
#include "common/mRegistry.h"
#include "results/ResultListView.h"
#include "support/TempSettings.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

using namespace kes;

namespace {

void store(const char* name, int value) {
    mRegistry::WriteProgramValue("", name, std::to_string(value), mRegistry::REG_DWORD);
}

// Opens the window from fresh settings, or with the given stored size
// (pixels) when it is not empty.
void open(frmExplorer& w, QSize stored) {
    if (!stored.isEmpty()) {
        store("WIDTH", PixelsToTwips(stored.width()));
        store("HEIGHT", PixelsToTwips(stored.height()));
    }
    w.Form_Load();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

QString describe(const QWidget* w) {
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    return QStringLiteral("%1 \"%2\" %3x%4 at %5,%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), text)
        .arg(w->width())
        .arg(w->height())
        .arg(w->x())
        .arg(w->y());
}

// The captions of a page that do not show whole: narrower or lower than
// their text needs, or sticking out of their parent. With `inView`, also
// those beyond the right edge of the part of the page container that the
// vertical scroll bar leaves (the System page is taller than the window by
// design and scrolls down, but a page should need no scrolling sideways).
QStringList clippedCaptions(const frmExplorer& w, int tab, bool inView) {
    QWidget* page = w.Page(tab);
    QWidget* container = w.picTabContnr;
    const int visibleRight = container->width() - w.vScroll->width();
    QStringList faults;
    for (QWidget* c : page->findChildren<QWidget*>()) {
        const bool caption = qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) ||
                             qobject_cast<QGroupBox*>(c);
        if (!caption || !c->isVisible()) continue;
        QString text;
        QSize needs;
        if (auto* l = qobject_cast<QLabel*>(c)) {
            text = l->text();
            needs = l->minimumSizeHint();
        } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            text = b->text();
            needs = b->sizeHint();
        } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
            text = g->title();
            needs = g->minimumSizeHint();
        }
        if (text.isEmpty() && !qobject_cast<QGroupBox*>(c)) continue;
        if (c->width() < needs.width() || c->height() < c->fontMetrics().height())
            faults << QStringLiteral("too small (needs %1x%2): ").arg(needs.width()).arg(needs.height()) +
                          describe(c);
        if (!c->parentWidget()->rect().contains(c->geometry()))
            faults << QStringLiteral("outside its parent: ") + describe(c);
        const QRect shown(c->mapTo(container, QPoint(0, 0)), c->size());
        if (inView && (shown.left() < 0 || shown.right() >= visibleRight))
            faults << QStringLiteral("beyond the visible width of the page: ") + describe(c);
    }
    return faults;
}

} // namespace

class frmExplorerPagesTest : public QObject {
    Q_OBJECT
private slots:
    void everyCaptionShowsWhole_data();
    void everyCaptionShowsWhole();
    void nameColumnsTakeTheirShareOfTheShownList_data();
    void nameColumnsTakeTheirShareOfTheShownList();
    void firstStartShowsEveryPageWithoutScrolling();
};

void frmExplorerPagesTest::firstStartShowsEveryPageWithoutScrolling() {
    test::TempSettings settings;
    frmExplorer w;
    open(w, QSize());
    for (int tab = 0; tab < 4; ++tab) {
        w.SelectTab(tab);
        QApplication::processEvents();
        for (const QScrollBar* bar : {w.vScroll, w.hScroll})
            QVERIFY2(!bar->isEnabled() || bar->maximum() == 0,
                     qPrintable(QStringLiteral("tab %1 scrolls by %2 in a %3 x %4 window")
                                    .arg(tab)
                                    .arg(bar->maximum())
                                    .arg(w.width())
                                    .arg(w.height())));
    }
    w.close();
}

void frmExplorerPagesTest::everyCaptionShowsWhole_data() {
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<bool>("inView");
    QTest::newRow("first start") << QSize() << true;
    QTest::newRow("large window") << QSize(1260, 980) << true;
    // Too narrow for the pages: they keep the room their captions need and
    // scroll sideways.
    QTest::newRow("narrow window") << QSize(640, 480) << false;
}

void frmExplorerPagesTest::everyCaptionShowsWhole() {
    QFETCH(QSize, stored);
    QFETCH(bool, inView);
    test::TempSettings settings;
    frmExplorer w;
    open(w, stored);
    int clipped = 0;
    for (int tab = 0; tab < 4; ++tab) {
        w.SelectTab(tab);
        QApplication::processEvents();
        const QStringList faults = clippedCaptions(w, tab, inView);
        for (const QString& f : faults) qWarning().noquote() << "tab" << tab << f;
        clipped += faults.size();
    }
    QVERIFY2(clipped == 0, qPrintable(QStringLiteral("%1 captions clipped in a %2 x %3 window")
                                          .arg(clipped)
                                          .arg(w.width())
                                          .arg(w.height())));
    w.close();
}

void frmExplorerPagesTest::nameColumnsTakeTheirShareOfTheShownList_data() {
    QTest::addColumn<QSize>("stored");
    QTest::newRow("first start") << QSize();
    QTest::newRow("large window") << QSize(1260, 980);
}

void frmExplorerPagesTest::nameColumnsTakeTheirShareOfTheShownList() {
    QFETCH(QSize, stored);
    test::TempSettings settings;
    frmExplorer w;
    open(w, stored);
    struct Case {
        int tab;
        ResultListView* list;
        int quarters;
    };
    const Case cases[] = {{1, w.lvwFldrs, 3}, {2, w.lvwSrch, 2}};
    for (const Case& c : cases) {
        w.SelectTab(c.tab);
        QApplication::processEvents();
        QVERIFY(c.list->isVisible());
        // Placed by the page, not left at the size it was built with.
        QVERIFY(c.list->width() > 400);
        const int wanted = c.list->width() * c.quarters / 4;
        QVERIFY2(std::abs(c.list->columnWidth(0) - wanted) <= 2,
                 qPrintable(QStringLiteral("tab %1: Name column %2 px, list %3 px wide")
                                .arg(c.tab)
                                .arg(c.list->columnWidth(0))
                                .arg(c.list->width())));
    }
    // The column is sized once: a later resize of the window keeps it.
    const int folderColumn = w.lvwFldrs->columnWidth(0);
    w.resize(w.width() - 60, w.height());
    w.SelectTab(1);
    QApplication::processEvents();
    QCOMPARE(w.lvwFldrs->columnWidth(0), folderColumn);
    w.close();
}

// The offscreen platform's screen is smaller than the window may grow at
// first start; give it the size of the screen the program's pictures are
// taken on.
int main(int argc, char** argv) {
    QTemporaryDir configDir;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && configDir.isValid()) {
        const QString config = configDir.filePath("screen.json");
        QFile f(config);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1280,
                        "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            f.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
        }
    }
    QApplication app(argc, argv);
    frmExplorerPagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "frmExplorerPages_qtest.moc"
