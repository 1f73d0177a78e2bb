/*
 * Shows the six predefined orders of the Type, Year and Month levels for a Create New structure,
 * with a sample folder tree for the chosen order. PreDefLevels and PreDefCaption read the kOrders
 * table; an index out of range falls back to the first order. ConfigNum holds the order being
 * shown, and each radio click rebuilds the tree from it. done copies ConfigNum into the file-level
 * LastIndex, whichever way the window closes. The next window starts from that value, and
 * LastChosen reads it back.
 */
#include "ops/frmEgTree.h"
#include "ops/JobTextsQt.h"

#include "common/LayoutTwips.h"
#include "ops/KesJob.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace kes::ops {
namespace {

// The six arrangements of the three levels, one per radio button, each listed outermost first.
constexpr std::array<std::array<std::string_view, 3>, kPreDefCount> kOrders = {{
    {kLevelYear, kLevelType, kLevelMonth},
    {kLevelYear, kLevelMonth, kLevelType},
    {kLevelType, kLevelMonth, kLevelYear},
    {kLevelType, kLevelYear, kLevelMonth},
    {kLevelMonth, kLevelType, kLevelYear},
    {kLevelMonth, kLevelYear, kLevelType},
}};

struct SampleType {
    const char* name;
    const char* extension;
};
// A type's index is passed down the sample tree so the files below it take its extension.
constexpr SampleType kSampleTypes[4] = {
    {"Kestrane Document", ".kes"},
    {"Access Database", ".mdb"},
    {"Word Document", ".doc"},
    {"Rich Text Document", ".rtf"},
};
// The sample shows fixed English month names, whatever the user's language.
constexpr const char* kSampleMonths[12] = {"January",   "February", "March",    "April",
                                           "May",       "June",     "July",     "August",
                                           "September", "October",  "November", "December"};
// Inclusive, so each Year level shows five folders.
constexpr int kFirstYear = 1998;
constexpr int kLastYear = 2002;

// Shared by every window in the process. It starts at 0, so the first window shows the first
// order.
int LastIndex = 0; // what the last window of the run left

// Any index outside 0 to kPreDefCount - 1 becomes 0; for example, -1 and 6 both show the first
// order.
int Bounded(int index) {
    return index >= 0 && index < kPreDefCount ? index : 0;
}


} // namespace

const std::array<std::string_view, 3>& PreDefLevels(int index) {
    return kOrders[Bounded(index)];
}

// Index 0 gives the texts of Year, Type and Month, joined by " | ".
QString PreDefCaption(int index) {
    const auto& levels = PreDefLevels(index);
    return ShownText(levels[0]) + " | " + ShownText(levels[1]) + " | " + ShownText(levels[2]);
}

int frmEgTree::LastChosen() {
    return LastIndex;
}

frmEgTree::frmEgTree(QWidget* owner) : QDialog(owner) {
    setObjectName("frmEgTree");
    setWindowTitle(QStringLiteral("New Directory Structure Examples"));
    setModal(true);

    auto* options = new QVBoxLayout;
    for (int i = 0; i < kPreDefCount; ++i) {
        optStructure[i] = new QRadioButton(PreDefCaption(i), this);
        optStructure[i]->setObjectName(QStringLiteral("optStructure_%1").arg(i));
        connect(optStructure[i], &QRadioButton::clicked, this,
                [this, i] { optStructure_Click(i); });
        options->addWidget(optStructure[i]);
    }
    options->addStretch(1);

    tvwFldrs = new QTreeWidget(this);
    tvwFldrs->setObjectName("tvwFldrs");
    tvwFldrs->setHeaderHidden(true);
    tvwFldrs->setColumnCount(1);
    tvwFldrs->setMinimumSize(LayoutTwipsToPixelsX(4200), LayoutTwipsToPixelsY(4200));
    tvwFldrs->setAccessibleName(QStringLiteral("Sample folders"));

    const char* captions[2] = {"&Close", "&Select"};
    for (int i = 0; i < 2; ++i) {
        cmdClose[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdClose[i]->setObjectName(QStringLiteral("cmdClose_%1").arg(i));
        connect(cmdClose[i], &QPushButton::clicked, this, [this, i] { cmdClose_Click(i); });
    }
    // Select is the default button, so Enter selects.
    cmdClose[1]->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addLayout(options);
    top->addWidget(tvwFldrs, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose[1]);
    buttons->addWidget(cmdClose[0]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    setTabOrder(optStructure[kPreDefCount - 1], tvwFldrs);
    setTabOrder(tvwFldrs, cmdClose[1]);
    setTabOrder(cmdClose[1], cmdClose[0]);

    // Used as an index without a check. LastIndex is assigned only from ConfigNum, which comes
    // from Bounded or from LastIndex itself.
    ConfigNum = LastIndex;
    optStructure[ConfigNum]->setChecked(true);
    BuildSampleTree();
}

void frmEgTree::optStructure_Click(int index) {
    ConfigNum = Bounded(index);
    BuildSampleTree();
}

void frmEgTree::cmdClose_Click(int /*index*/) {
    // Both buttons leave the order shown: the options dialog applies it either way.
    accept();
}

void frmEgTree::done(int result) {
    // However the window closes, the order shown is the one it leaves.
    LastIndex = ConfigNum;
    QDialog::done(result);
}

void frmEgTree::BuildSampleTree() {
    const QIcon rootIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const auto& levels = PreDefLevels(ConfigNum);

    // Painting is held off while the whole tree is rebuilt, then turned back on at the end.
    tvwFldrs->setUpdatesEnabled(false);
    tvwFldrs->clear();
    auto* root =
        new QTreeWidgetItem(tvwFldrs, {QStringLiteral("Target - ") + PreDefCaption(ConfigNum)});
    root->setIcon(0, rootIcon);

    // `type` is the sample type met on the way down (the files take its
    // extension); every order has a Type level, so it is known at the bottom.
    const std::function<void(QTreeWidgetItem*, int, int)> addLevel = [&](QTreeWidgetItem* parent,
                                                                         int depth, int type) {
        // Depth 3 lies below all three levels. For every order this gives 5 × 4 × 12 = 240 leaf
        // folders, each holding four files, 960 in all.
        if (depth == 3) {
            for (int n = 1; n <= 4; ++n) {
                auto* file = new QTreeWidgetItem(
                    parent, {QStringLiteral("My File %1%2")
                                 .arg(n)
                                 .arg(QLatin1String(kSampleTypes[type].extension))});
                file->setIcon(0, fileIcon);
            }
            return;
        }
        const auto folder = [&](const QString& name, int typeBelow) {
            auto* item = new QTreeWidgetItem(parent, {name});
            item->setIcon(0, folderIcon);
            addLevel(item, depth + 1, typeBelow);
        };
        if (levels[depth] == kLevelYear) {
            for (int y = kFirstYear; y <= kLastYear; ++y)
                folder(QString::number(y), type);
        } else if (levels[depth] == kLevelType) {
            for (int t = 0; t < 4; ++t)
                folder(QLatin1String(kSampleTypes[t].name), t);
        } else {
            for (const char* month : kSampleMonths)
                folder(QLatin1String(month), type);
        }
    };
    // The starting type 0 is replaced at the Type level before any file is made.
    addLevel(root, 0, 0);
    root->setExpanded(true);
    tvwFldrs->setCurrentItem(root);
    tvwFldrs->setUpdatesEnabled(true);
}

} // namespace kes::ops

#include "moc_frmEgTree.cpp"
