// Every command a user can reach on a tab does something they can see: it
// opens a window, shows a message, or changes what the window shows. Each
// visible, enabled menu item, toolbar button and key is tried on each tab,
// on a window of its own with results in both lists, so that a dead command
// cannot come back unnoticed.
#include "app/frmExplorer.h"
#include "common/FileDialogs.h"
#include "common/frmBusy.h"
#include "common/MsgBox.h"
#include "platform/ShellOpen.h"
#include "results/ResultListView.h"
#include "scan/FolderSizeTab.h"
#include "search/SearchTab.h"
#include "support/SizedFile.h"
#include "support/TempSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace kes;

namespace {

enum class Via { Menu, Toolbar, Key };

struct Command {
    Via via;
    QString name; // menu path, toolbar tip or key text
    QAction* action = nullptr;
    QKeySequence key;
};

// What the seams saw while a command ran.
struct Seen {
    QStringList messages;
    int dialogs = 0; // file and folder choosers, shell opens, other modal windows
    int pagePaints = 0;
};

class PaintCounter : public QObject {
public:
    explicit PaintCounter(int& count) : count_(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count_;
        return false;
    }

private:
    int& count_;
};

// The state a user can see: every shown widget's place, texts and marks,
// the menus' items, the tab, and the two result lists' rows, checks and
// selection. The status bar's clock is left out.
QString Snapshot(const frmExplorer& w) {
    QString s;
    s += QStringLiteral("window %1 tab %2\n").arg(w.isVisible()).arg(w.SelectedTab());
    for (const QAction* a : w.findChildren<QAction*>())
        s += QStringLiteral("action %1 %2%3%4\n")
                 .arg(a->text())
                 .arg(a->isEnabled())
                 .arg(a->isChecked())
                 .arg(a->isVisible());
    for (const QToolBar* bar : w.findChildren<QToolBar*>())
        s += QStringLiteral("bar %1 %2 %3\n").arg(bar->objectName()).arg(bar->isVisible()).arg(bar->iconSize().width());
    for (const QWidget* c : w.findChildren<QWidget*>()) {
        if (!c->isVisible() || c == w.sbarPanels[1] || c == w.sbarPanels[2]) continue;
        s += QStringLiteral("%1 %2 %3,%4 %5x%6 %7")
                 .arg(c->metaObject()->className(), c->objectName())
                 .arg(c->x())
                 .arg(c->y())
                 .arg(c->width())
                 .arg(c->height())
                 .arg(c->isEnabled());
        if (auto* b = qobject_cast<const QAbstractButton*>(c)) s += " " + b->text() + QString::number(b->isChecked());
        if (auto* l = qobject_cast<const QLabel*>(c)) s += " " + l->text();
        if (auto* e = qobject_cast<const QLineEdit*>(c)) s += " " + e->text();
        if (auto* t = qobject_cast<const QTabBar*>(c)) s += " " + QString::number(t->currentIndex());
        s += '\n';
    }
    for (const ResultListView* list : {w.lvwFldrs, w.lvwSrch}) {
        const ResultModel& m = list->resultModel();
        s += QStringLiteral("list %1 rows:").arg(m.rowCountAll());
        for (int r = 0; r < m.rowCountAll(); ++r) s += m.isChecked(r) ? "x" : "-";
        for (const QModelIndex& i : list->selectionModel()->selectedRows()) s += QString::number(i.row()) + ",";
        s += '\n';
    }
    return s;
}

// The reachable commands: visible, enabled items of enabled, visible menus;
// visible, enabled buttons of shown toolbars; the keys of those items, and
// Control+Tab.
QList<Command> ReachableCommands(frmExplorer& w) {
    QList<Command> commands;
    std::function<void(QMenu*, const QString&)> walk = [&](QMenu* menu, const QString& path) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
            const QString name = path + " > " + a->text().remove('&');
            if (a->menu()) {
                walk(a->menu(), name);
                continue;
            }
            commands.push_back({Via::Menu, name, a, {}});
            if (!a->shortcut().isEmpty()) commands.push_back({Via::Key, a->shortcut().toString(), a, a->shortcut()});
        }
    };
    for (QAction* top : w.menuBar()->actions())
        if (top->menu() && top->isVisible() && top->isEnabled()) walk(top->menu(), top->text().remove('&'));
    for (QToolBar* bar : {w.tbarStandard, w.tbarResults}) {
        if (!bar->isVisible()) continue;
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && a->isVisible() && a->isEnabled())
                commands.push_back({Via::Toolbar, bar->objectName() + " " + a->toolTip(), a, {}});
    }
    commands.push_back({Via::Key, "Ctrl+Tab", nullptr, QKeySequence(Qt::CTRL | Qt::Key_Tab)});
    return commands;
}

// A fresh window on `tab`, with rows in both lists: the first row checked
// and the second selected, so that every check and selection command has
// something to change.
std::unique_ptr<frmExplorer> OpenPrepared(const QString& tree, int tab) {
    auto w = std::make_unique<frmExplorer>();
    w->Form_Load();
    w->show();
    w->SelectTab(frmExplorer::TabFolders);
    w->foldersTab->cboFldrs[0]->setCurrentText(tree);
    w->foldersTab->cmdFldrsCmd_Click(1);
    w->SelectTab(frmExplorer::TabSearch);
    w->searchTab->SearchFrom(QFile::encodeName(tree));
    for (ResultListView* list : {w->lvwFldrs, w->lvwSrch}) {
        list->resultModel().setChecked(0, true);
        list->selectionModel()->select(list->model()->index(1, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    w->SelectTab(tab);
    w->tbsTabs->setFocus();
    return w;
}

// Re-choosing the list mode that is already chosen (the only one offered)
// leaves everything as it is, as a chosen option of any choice does.
bool RechoosesCurrentMode(const frmExplorer& w, const Command& c) {
    return c.action && c.action->isCheckable() && c.action->isChecked() &&
           (c.action == w.mnuViewIcons[3] || c.action == w.ToolButton("Report"));
}

} // namespace

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyReachableCommandDoesSomething();
    void exportButtonNamesTabWithoutList_data();
    void exportButtonNamesTabWithoutList();
    void kestraneOperationOnlyOnSearchTab();

private:
    void installSeams(Seen& seen);
    void restoreSeams();
    QTemporaryDir tree_;
};

void CommandsTest::initTestCase() {
    QVERIFY(tree_.isValid());
    // No blinking caret: its repaints would look like a command's work.
    QApplication::setCursorFlashTime(0);
    QDir(tree_.path()).mkpath("sub/deeper");
    test::WriteFile(tree_.path() + "/a.txt", "alpha\n");
    test::WriteFile(tree_.path() + "/sub/b.txt", "beta\n");
    test::WriteFile(tree_.path() + "/sub/deeper/c.bin", QByteArray(3000, 'c'));
}

void CommandsTest::installSeams(Seen& seen) {
    SetMessageHandler([&seen](QWidget*, const MsgRequest& r) {
        seen.messages << r.title + ": " + r.text;
        return r.buttons == MsgButtons::Ok ? MsgAnswer::Ok
               : r.buttons == MsgButtons::YesNo ? MsgAnswer::No
                                                : MsgAnswer::Cancel;
    });
    SetSaveFileHandler([&seen](QWidget*, const SaveFileRequest&) {
        ++seen.dialogs;
        return SaveFileAnswer{};
    });
    SetFolderHandler([&seen](QWidget*, const FolderRequest&) {
        ++seen.dialogs;
        return QString();
    });
    platform::SetOpenUrlHandler([&seen](const QUrl&) {
        ++seen.dialogs;
        return true;
    });
}

void CommandsTest::restoreSeams() {
    SetMessageHandler({});
    SetSaveFileHandler({});
    SetFolderHandler({});
    platform::SetOpenUrlHandler({});
}

void CommandsTest::everyReachableCommandDoesSomething() {
    QStringList dead;
    int tried = 0;
    const char* tabNames[] = {"System", "Folders", "Search", "Kestrane"};
    for (int tab = 0; tab < 4; ++tab) {
        QList<Command> commands;
        {
            test::TempSettings settings;
            Seen none;
            installSeams(none);
            const auto probe = OpenPrepared(tree_.path(), tab);
            commands = ReachableCommands(*probe);
            probe->close();
        }
        for (int i = 0; i < commands.size(); ++i) {
            // Each window starts from fresh settings: a command may change
            // what the closing window stores.
            test::TempSettings settings;
            Seen seen;
            installSeams(seen);
            auto w = OpenPrepared(tree_.path(), tab);
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QApplication::setActiveWindow(w.get());
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            // Find the same command on this window.
            Command c = ReachableCommands(*w).value(i);
            QCOMPARE(c.name, commands[i].name);
            if (RechoosesCurrentMode(*w, c)) continue;

            // Any other window that comes up is counted and closed.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* d = qobject_cast<QDialog*>(modal); d && !qobject_cast<frmBusy*>(d)) {
                    ++seen.dialogs;
                    d->reject();
                }
            });
            closer.start(20);
            QCoreApplication::processEvents();
            QTest::qWait(30);
            const QString before = Snapshot(*w);
            QWidget* page = w->Page(tab);
            PaintCounter counter(seen.pagePaints);
            page->installEventFilter(&counter);
            for (QWidget* child : page->findChildren<QWidget*>()) child->installEventFilter(&counter);
            seen.pagePaints = 0;

            switch (c.via) {
            case Via::Menu: c.action->trigger(); break;
            case Via::Toolbar: {
                auto* button = qobject_cast<QToolButton*>(
                    (c.action->associatedObjects().contains(w->tbarStandard) ? w->tbarStandard : w->tbarResults)
                        ->widgetForAction(c.action));
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
            case Via::Key: QTest::keySequence(w.get(), c.key); break;
            }
            QTest::qWait(60);
            closer.stop();
            const bool changed = Snapshot(*w) != before;
            ++tried;
            if (seen.messages.isEmpty() && seen.dialogs == 0 && !changed && seen.pagePaints == 0)
                dead << QStringLiteral("%1 tab: %2").arg(tabNames[tab], c.name);
            for (QWidget* child : page->findChildren<QWidget*>()) child->removeEventFilter(&counter);
            page->removeEventFilter(&counter);
            if (w->isVisible()) w->close();
        }
    }
    restoreSeams();
    QVERIFY2(tried > 60, qPrintable(QString::number(tried)));
    QVERIFY2(dead.isEmpty(), qPrintable("commands that did nothing:\n" + dead.join('\n')));
}

void CommandsTest::exportButtonNamesTabWithoutList_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("key");
    QTest::newRow("Storage") << int(frmExplorer::TabSystem) << "System";
    QTest::newRow("Kestrane Jobs") << int(frmExplorer::TabKestrane) << "Kestrane";
}

void CommandsTest::exportButtonNamesTabWithoutList() {
    QFETCH(int, tab);
    QFETCH(QString, key);
    test::TempSettings settings;
    Seen seen;
    installSeams(seen);
    const auto w = OpenPrepared(tree_.path(), tab);
    // The button keeps the state it had on the list tab.
    QVERIFY(w->ToolButton("Export")->isEnabled());
    QVERIFY(!w->mnuEdit->menuAction()->isEnabled());
    w->ToolButton("Export")->trigger();
    QCOMPARE(seen.messages,
             QStringList{"Export Results Error: There are no items to export on the \"" + key + "\" tab."});
    QCOMPARE(seen.dialogs, 0);
    // F3 stays silent while the Results menu is disabled.
    QTest::keyClick(w.get(), Qt::Key_F3);
    QCOMPARE(seen.messages.size(), 1);
    w->close();
    restoreSeams();
}

void CommandsTest::kestraneOperationOnlyOnSearchTab() {
    test::TempSettings settings;
    Seen seen;
    installSeams(seen);
    const auto w = OpenPrepared(tree_.path(), frmExplorer::TabSearch);
    QVERIFY(w->mnuKestraneKesOptions->isEnabled());
    // With checked rows it opens the options dialog (closed here with Cancel).
    QString dialogTitle;
    QTimer::singleShot(0, w.get(), [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogTitle = d->windowTitle();
            d->reject();
        }
    });
    w->mnuKestraneKesOptions->trigger();
    QCOMPARE(dialogTitle, QStringLiteral("Kestrane Options"));
    QVERIFY(seen.messages.isEmpty());
    // With nothing checked the button's own message answers.
    w->lvwSrch->resultModel().setChecked(0, false);
    w->mnuKestraneKesOptions->trigger();
    QVERIFY(seen.messages.last().startsWith("No Items Selected For Kestrane: "));
    for (int tab : {frmExplorer::TabSystem, frmExplorer::TabFolders, frmExplorer::TabKestrane}) {
        w->SelectTab(tab);
        QVERIFY2(!w->mnuKestraneKesOptions->isEnabled(), qPrintable(QString::number(tab)));
    }
    w->SelectTab(frmExplorer::TabSearch);
    QVERIFY(w->mnuKestraneKesOptions->isEnabled());
    w->close();
    restoreSeams();
}

QTEST_MAIN(CommandsTest)
#include "Commands_qtest.moc"
