/*
 * Builds and runs the modal Defined Areas Setup dialog. It has one tab per kind, and each tab is a
 * Panel holding name and location boxes, five buttons and a list of that kind's stored areas.
 * Panel index i maps to DefinedAreas::kKinds[i], and every handler receives that index, so one set
 * of methods serves all three tabs. Adding goes through DefinedAreas::CheckNewArea and StoreArea
 * before a row joins the list; deleting asks first, removes from the store, then drops the row.
 * The lists are filled from the store at construction and afterwards change only together with the
 * store.
 */
#include "areas/frmOptions.h"

#include "areas/DefinedAreas.h"
#include "common/MsgBox.h"
#include "common/Twips.h"
#include "common/mBrowseForFolders.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kes {

namespace {

// Caption and tooltip of one tab, in the same order as DefinedAreas::kKinds.
struct KindTab {
    const char* caption;
    const char* tip;
};
const KindTab kTabs[3] = {
    {"Storage Areas (DSA)", "Set Options for Defined Storage Areas"},
    {"Archive Areas (DAA)", "Set Options for Defined Archive Areas"},
    {"Deletion Areas (DDA)", "Set Options for Defined Deletion Areas"},
};

// Designed size of the dialog and height of its tab strip, in twips.
constexpr int kWidth = 6240;
// This is only the starting size: resize is used, not a fixed size, so the dialog can still grow.
constexpr int kHeight = 5235;
// The tab strip gets a fixed height, so any extra dialog height goes to the stretch above the
// buttons.
constexpr int kTabHeight = 4365;

} // namespace

// The panels are built before the lists are filled, because FillList needs each panel's kind and
// list, and buildPanel sets both.
frmOptions::frmOptions(QWidget* owner) : QDialog(owner) {
    setObjectName("frmOptions");
    setWindowTitle(QStringLiteral("Defined Areas Setup"));
    setModal(true);
    resize(TwipsToPixels(kWidth), TwipsToPixels(kHeight));

    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName("tbsOptions");
    tbsOptions->setFixedHeight(TwipsToPixels(kTabHeight));
    // Every caption is read in full: the dialog grows wider rather than cut a tab.
    tbsOptions->setUsesScrollButtons(false);
    tbsOptions->setElideMode(Qt::ElideNone);
    for (int i = 0; i < 3; ++i) buildPanel(i);

    // Of the three buttons only cmdOK, captioned "Close", is shown, and it accepts the dialog.
    // Apply and Cancel are created hidden and are connected to nothing.
    cmdOK = new QPushButton(QStringLiteral("Close"), this);
    cmdOK->setObjectName("cmdOK");
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdApply->setObjectName("cmdApply");
    cmdApply->hide();
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->hide();
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 8);
    layout->addWidget(tbsOptions);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Ctrl+Tab anywhere in the dialog: the next kind, from the last to the first.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    // WindowShortcut lets Ctrl+Tab work while the focus is in any box or list of any panel.
    next->setContext(Qt::WindowShortcut);
    connect(next, &QShortcut::activated, this, &frmOptions::NextTab);

    for (int i = 0; i < 3; ++i) FillList(i);
}

// Panel i's white page becomes tab i, so tab and panel indexes match, which the tooltips and
// NextTab rely on. Object names join role, kind and index; for example, the DSA Location box is
// "txtDSA_1".
void frmOptions::buildPanel(int i) {
    Panel& p = panels[i];
    p.kind = QString::fromLatin1(DefinedAreas::kKinds[i]);
    p.picOptions = new QWidget;
    p.picOptions->setObjectName(QStringLiteral("picOptions_%1").arg(i));
    p.picOptions->setAutoFillBackground(true);
    QPalette white = p.picOptions->palette();
    white.setColor(QPalette::Window, Qt::white);
    p.picOptions->setPalette(white);
    tbsOptions->addTab(p.picOptions, QString::fromLatin1(kTabs[i].caption));
    tbsOptions->setTabToolTip(i, QString::fromLatin1(kTabs[i].tip));

    const auto name = [&p](const char* role, int index) {
        return QStringLiteral("%1%2_%3").arg(QLatin1String(role), p.kind).arg(index);
    };
    // txt[0] is the Name box, txt[1] the Location box and txt[2] the limit box. Each lambda
    // captures both the panel and box indexes for txtK_Change, and the installed filter is what
    // lets eventFilter select text on focus.
    for (int t = 0; t < 3; ++t) {
        p.txt[t] = new QLineEdit(p.picOptions);
        p.txt[t]->setObjectName(name("txt", t));
        p.txt[t]->installEventFilter(this);
        connect(p.txt[t], &QLineEdit::textChanged, this, [this, i, t] { txtK_Change(i, t); });
    }
    p.txt[0]->setToolTip(QStringLiteral("Name"));
    p.txt[1]->setToolTip(QStringLiteral("Location"));
    // The limit box starts at "0", and Clear puts "0" back.
    p.txt[2]->setText(QStringLiteral("0"));
    p.txt[2]->setToolTip(QStringLiteral("0 = Unlimited"));

    const char* captions[5] = {"Browse...", "Add", "Clear", "Update", "Delete"};
    const char* tips[5] = {nullptr, "Create New Defined Area", "Clear Input Fields Only",
                           "Update Selected Record", "Delete Selected Record"};
    for (int c = 0; c < 5; ++c) {
        p.cmd[c] = new QPushButton(QString::fromLatin1(captions[c]), p.picOptions);
        p.cmd[c]->setObjectName(name("cmd", c));
        if (tips[c]) p.cmd[c]->setToolTip(QString::fromLatin1(tips[c]));
        // Only Browse starts enabled: Add and Clear wait for typed text, and Update and Delete
        // wait for a selected row. With autoDefault off, focusing a button does not make it the
        // default.
        p.cmd[c]->setEnabled(c == 0);
        p.cmd[c]->setAutoDefault(false);
        connect(p.cmd[c], &QPushButton::clicked, this, [this, i, c] { cmdK_Click(i, c); });
    }
    // Update (cmd[3]) is never shown.
    p.cmd[3]->hide();

    // The storage-limit row exists but is never shown, and nothing of it is kept.
    p.lblLimit = new QLabel(QStringLiteral("Storage Limit:"), p.picOptions);
    p.updLimit = new QSpinBox(p.picOptions);
    p.updLimit->setToolTip(QStringLiteral("Click to Scroll Storage Limit Up or Down"));
    const char* units[3] = {"MB", "GB", "TB"};
    const char* unitTips[3] = {"Mega-Bytes", "Giga-Bytes", "Terra-Bytes"};
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(p.lblLimit);
    limitRow->addWidget(p.txt[2]);
    limitRow->addWidget(p.updLimit);
    for (int u = 0; u < 3; ++u) {
        p.optUnit[u] = new QRadioButton(QString::fromLatin1(units[u]), p.picOptions);
        p.optUnit[u]->setToolTip(QString::fromLatin1(unitTips[u]));
        limitRow->addWidget(p.optUnit[u]);
        p.optUnit[u]->hide();
    }
    p.lblLimit->hide();
    p.txt[2]->hide();
    p.updLimit->hide();

    p.lvw = new QTreeWidget(p.picOptions);
    p.lvw->setObjectName(QStringLiteral("lvw") + p.kind);
    p.lvw->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Location")});
    p.lvw->setRootIsDecorated(false);
    p.lvw->setAllColumnsShowFocus(true);
    p.lvw->header()->setStretchLastSection(true);
    p.lvw->setColumnWidth(0, 130);
    // Both a click and a change of the current item, for example by keyboard, load that row into
    // the boxes.
    connect(p.lvw, &QTreeWidget::itemClicked, this,
            [this, i](QTreeWidgetItem* item) { lvwK_Click(i, item); });
    connect(p.lvw, &QTreeWidget::currentItemChanged, this,
            [this, i](QTreeWidgetItem* item) { lvwK_Click(i, item); });

    // Row 0 holds Name and Add, row 1 Location, Browse and Clear, row 2 the hidden limit row and
    // Update, and row 3 Delete. Row 4 holds the list, which takes the spare height.
    auto* grid = new QGridLayout(p.picOptions);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), p.picOptions), 0, 0);
    grid->addWidget(p.txt[0], 0, 1, 1, 2);
    grid->addWidget(p.cmd[1], 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Location:"), p.picOptions), 1, 0);
    grid->addWidget(p.txt[1], 1, 1);
    grid->addWidget(p.cmd[0], 1, 2);
    grid->addWidget(p.cmd[2], 1, 3);
    grid->addLayout(limitRow, 2, 0, 1, 3);
    grid->addWidget(p.cmd[3], 2, 3);
    grid->addWidget(p.cmd[4], 3, 3);
    grid->addWidget(p.lvw, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
}

// The blocker keeps clear() and the new rows from firing currentItemChanged, which would load a
// row into the boxes. Rows follow the stored order.
void frmOptions::FillList(int panel) {
    QTreeWidget* list = panels[panel].lvw;
    QSignalBlocker quiet(list);
    list->clear();
    for (const DefinedAreas::Area& a : DefinedAreas::LoadAreas(panels[panel].kind.toStdString())) {
        auto* row = new QTreeWidgetItem(list);
        row->setText(0, QString::fromStdString(a.name));
        row->setText(1, QString::fromStdString(a.location));
    }
}

// The selection runs on a zero timer, so it happens in a later event-loop pass, after the focus
// event has been handled. The event is then passed on unchanged.
bool frmOptions::eventFilter(QObject* watched, QEvent* e) {
    // Every box selects its whole text when it receives the focus.
    if (e->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, e);
}

void frmOptions::NextTab() {
    // Example: with three tabs, index 2 goes to (2 + 1) % 3 = 0.
    tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
}

// Emptying the Name or Location box disables Add, and text in either enables Add and Clear. Add
// therefore follows whichever box changed last: a typed name with an empty location enables it,
// and CheckNewArea then reports LocationMissing.
void frmOptions::txtK_Change(int panel, int index) {
    if (index == 2) return; // the hidden limit box enables nothing
    Panel& p = panels[panel];
    if (p.txt[index]->text().isEmpty()) {
        p.cmd[1]->setEnabled(false);
    } else {
        p.cmd[1]->setEnabled(true);
        p.cmd[2]->setEnabled(true);
    }
}

void frmOptions::lvwK_Click(int panel, QTreeWidgetItem* item) {
    Panel& p = panels[panel];
    // A null item arrives from currentItemChanged when no row is current any more.
    if (!item || p.lvw->topLevelItemCount() == 0) return;
    p.txt[0]->setText(item->text(0));
    p.txt[1]->setText(item->text(1));
    // Setting the box texts above fires txtK_Change, which enables Add and Clear as well.
    p.cmd[4]->setEnabled(true);
    p.cmd[3]->setEnabled(true);
}

void frmOptions::cmdK_Click(int panel, int index) {
    switch (index) {
    case 0: Browse(panel); break;
    case 1: Add(panel); break;
    case 2: Clear(panel); break;
    // The boxes are cleared whether the delete went ahead, was cancelled or was refused by the
    // store.
    case 4:
        DeleteDefinedArea(panel);
        Clear(panel);
        panels[panel].cmd[4]->setEnabled(false);
        panels[panel].txt[0]->setFocus();
        break;
    default: break; // Update does nothing
    }
}

// The folder chooser opens at the typed location; a cancelled choice comes back empty and leaves
// the box unchanged.
void frmOptions::Browse(int panel) {
    QLineEdit* box = panels[panel].txt[1];
    const QString chosen = mBrowseForFolders::BrowseForFolder(this, box->text(), true);
    if (!chosen.isEmpty()) box->setText(chosen);
    box->setFocus();
}

// The boxes are cleared only when the area was added, so a refused entry stays for correction.
void frmOptions::Add(int panel) {
    Panel& p = panels[panel];
    if (AddDefinedArea(panel, p.txt[0]->text(), p.txt[1]->text())) Clear(panel);
    p.txt[0]->setFocus();
}

// The check runs against the rows shown, not against a fresh read of the store. Those rows come
// from the store and change only when it does.
bool frmOptions::AddDefinedArea(int panel, const QString& name, const QString& location) {
    Panel& p = panels[panel];
    std::vector<DefinedAreas::Area> listed;
    for (int r = 0; r < p.lvw->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* row = p.lvw->topLevelItem(r);
        listed.push_back({row->text(0).toStdString(), row->text(1).toStdString()});
    }
    const std::string kind = p.kind.toStdString();
    const std::string nameText = name.toStdString();
    // CheckNewArea may rewrite `folder`, for example "~/x" into the home path. That expanded form
    // is what gets stored and shown, while the refusal text uses the location as typed.
    std::string folder = location.toStdString();
    const DefinedAreas::Check check = DefinedAreas::CheckNewArea(listed, nameText, folder);
    if (check != DefinedAreas::Check::Ok) {
        const DefinedAreas::Message m = DefinedAreas::RefusalMessage(check, p.kind, name, location);
        ShowMessage(this, m.title, m.text, MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    // The row joins the list only when the settings hold it.
    const DefinedAreas::Stored stored = DefinedAreas::StoreArea(kind, nameText, folder);
    if (stored != DefinedAreas::Stored::Saved) {
        const DefinedAreas::Message m = DefinedAreas::StoreFailure(stored);
        ShowMessage(this, m.title, m.text, MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    // The blocker keeps the new row's item signals from loading it back into the boxes.
    QSignalBlocker quiet(p.lvw);
    auto* row = new QTreeWidgetItem(p.lvw);
    row->setText(0, name);
    // A new row shows the location without the "/" that StoredData appends, while rows loaded by
    // FillList show it with that "/". WithoutFinalSlashes makes both forms compare equal.
    row->setText(1, QString::fromStdString(folder));
    row->setCheckState(0, Qt::Checked);
    return true;
}

// Clearing the boxes fires txtK_Change, and the loop then disables Add, Clear, Update and Delete,
// leaving only Browse enabled.
void frmOptions::Clear(int panel) {
    Panel& p = panels[panel];
    p.txt[0]->clear();
    p.txt[1]->clear();
    p.txt[2]->setText(QStringLiteral("0"));
    for (int c = 1; c < 5; ++c) p.cmd[c]->setEnabled(false);
    p.txt[0]->setFocus();
}

// The area removed is the list's current row, found by that row's name; the text in the boxes
// plays no part.
void frmOptions::DeleteDefinedArea(int panel) {
    Panel& p = panels[panel];
    QTreeWidgetItem* row = p.lvw->currentItem();
    if (!row) return;
    const DefinedAreas::Message ask = DefinedAreas::DeleteQuestion(row->text(0), row->text(1));
    if (ShowMessage(this, ask.title, ask.text, MsgIcon::Question, MsgButtons::OkCancel) !=
        MsgAnswer::Ok)
        return;
    // When the store refuses, the row stays, so the list still matches the store.
    if (!DefinedAreas::RemoveArea(p.kind.toStdString(), row->text(0).toStdString())) {
        const DefinedAreas::Message m = DefinedAreas::StoreFailure(DefinedAreas::Stored::Failed);
        ShowMessage(this, m.title, m.text, MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    // The blocker keeps currentItemChanged, raised by the deletion, from loading the next row into
    // the boxes.
    QSignalBlocker quiet(p.lvw);
    delete row;
}

} // namespace kes

#include "moc_frmOptions.cpp"
