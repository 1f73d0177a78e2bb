// The controls of the System tab and where they sit.
#include "common/LayoutTwips.h"
#include "system/SystemTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kes {
namespace {

QColor ToColor(DriveGraph::Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// Read-only, and focus only by clicking, so the Tab key passes over the boxes while a click still
// lets the user select and copy a value.
QLineEdit* ValueBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

// The boxes of a key sit inside the key's own frame: they go without one.
QLineEdit* KeyBox(QWidget* parent) {
    auto* box = ValueBox(parent);
    box->setFrame(false);
    return box;
}

QLabel* Label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

// A plain coloured surface: a graph's bar or a key's swatch.
QWidget* Surface(QWidget* parent, DriveGraph::Rgb colour) {
    auto* s = new QWidget(parent);
    s->setAutoFillBackground(true);
    QPalette p = s->palette();
    p.setColor(QPalette::Window, ToColor(colour));
    s->setPalette(p);
    return s;
}

// Both sides come from the bar height and are converted with the Y factor, so the swatch is a
// square as tall as a graph bar.
QWidget* Swatch(QWidget* parent, DriveGraph::Rgb colour) {
    auto* s = Surface(parent, colour);
    s->setFixedSize(LayoutTwipsToPixelsY(DriveGraph::kBarHeightTwips),
                    LayoutTwipsToPixelsY(DriveGraph::kBarHeightTwips));
    return s;
}

QFrame* Rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Builds the whole page on one grid. Column 0 holds the row labels and column 1 the values, and
// only column 1 stretches. Rows run in this order: computer section, a rule, drive panel. The
// stretch on the row after the last one leaves spare height below the controls, so they stay at
// the top.
void SystemTab::buildControls() {
    setMinimumSize(LayoutTwipsToPixelsX(kMinWidthTwips), LayoutTwipsToPixelsY(kMinHeightTwips));
    auto* grid = new QGridLayout(this);
    // Margins and spacings here are plain pixels, unlike the page's minimum size and the graph
    // bars, which are converted from twips.
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(1, 1);
    int row = 0;
    buildComputerSection(grid, row);
    grid->addWidget(Rule(this), row++, 0, 1, 2);
    buildDrivePanel(grid, row);
    grid->setRowStretch(row, 1);

    // txtTotalSystemSpace is never put in the grid: it only carries the system total as text and
    // stays hidden.
    txtTotalSystemSpace = new QLineEdit(this);
    txtTotalSystemSpace->setReadOnly(true);
    txtTotalSystemSpace->hide();
}

// Three label/value rows come first, then one graph block. lblComputer[3] is that block's row
// label and the empty lblComputer[4] is its caption. The block uses key frame 3 and the usage
// boxes 0 and 1.
void SystemTab::buildComputerSection(QGridLayout* grid, int& row) {
    const char* captions[] = {
        "Computer:", "Operating System:", "Total All Drives:", "System Storage:"};
    for (int i = 0; i < 4; ++i)
        lblComputer[i] = Label(captions[i], this);
    lblComputer[4] = Label({}, this);
    txtComputer = ValueBox(this);
    txtOS = ValueBox(this);
    txtDiskTotal = ValueBox(this);
    QWidget* values[] = {txtComputer, txtOS, txtDiskTotal};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(lblComputer[i], row, 0);
        grid->addWidget(values[i], row++, 1);
    }
    addGraph(grid, row, lblComputer[3], lblComputer[4], picAllDisk, picAllUsed,
             DriveGraph::kAllDrivesUsedColour, 3, 0, "Used Capacity:", "Free Capacity:");
}

// Rows, top to bottom: drive selector with Refresh, the follow checkbox, rows 0-2, three graph
// blocks, then the two-column fact grid. The graphs take key frames 2, 0, 1 and usage boxes 2-3,
// 4-5, 6-7, which is the mapping listed in the header.
void SystemTab::buildDrivePanel(QGridLayout* grid, int& row) {
    // Each caption carries its lblDrv index, because 11-13 are skipped here. Those three are
    // created empty below as graph captions.
    const std::pair<int, const char*> captions[] = {
        {0, "Volume Label:"},         {1, "Serial Number:"},
        {2, "Total Drive Capacity:"}, {3, "This Drive Capacity:"},
        {4, "Available Capacity:"},   {5, "Max Filename Length:"},
        {6, "File System:"},          {7, "Drive Type:"},
        {8, "Volume Compressed:"},    {9, "File-Based Compression:"},
        {10, "Case Preserved:"},      {14, "Drive vs. System:"},
        {15, "Select Drive:"}};
    for (auto [i, text] : captions)
        lblDrv[i] = Label(text, this);
    for (int i : {11, 12, 13})
        lblDrv[i] = Label({}, this);
    // All eleven boxes are created, even the two that are hidden, so every txtDrv index stays
    // valid for the code that fills them.
    for (auto& box : txtDrv)
        box = ValueBox(this);
    // The rows of labels 3 and 4 show graphs: their boxes are never shown.
    txtDrv[3]->hide();
    txtDrv[4]->hide();

    Drive1 = new QComboBox(this);
    // With a minimum contents length of 12 characters, a long mount point or label does not widen
    // the combo box and push the layout out.
    Drive1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Drive1->setMinimumContentsLength(12);
    cmdDrvRefresh = new QPushButton("Refresh", this);
    auto* driveRow = new QHBoxLayout;
    driveRow->setSpacing(6);
    // Stretch 1 gives the combo box the spare width, and the Refresh button keeps its natural
    // size.
    driveRow->addWidget(Drive1, 1);
    driveRow->addWidget(cmdDrvRefresh);
    grid->addWidget(lblDrv[15], row, 0);
    grid->addLayout(driveRow, row++, 1);
    chkDrvFollowFldr = new QCheckBox("Synchronize with Folder View", this);
    grid->addWidget(chkDrvFollowFldr, row++, 1);

    for (int i : {0, 1, 2}) {
        grid->addWidget(lblDrv[i], row, 0);
        grid->addWidget(txtDrv[i], row++, 1);
    }
    addGraph(grid, row, lblDrv[14], lblDrv[11], picDriveTotal[0], picDriveFree[0],
             DriveGraph::kDriveVsSystemUsedColour, 2, 2, "Used of System:", "Free of System:");
    addGraph(grid, row, lblDrv[3], lblDrv[12], picDriveTotal[1], picDriveFree[1],
             DriveGraph::kThisDriveUsedColour, 0, 4, "Used Drive:", "Free Drive:");
    addGraph(grid, row, lblDrv[4], lblDrv[13], picDriveTotal[2], picDriveFree[2],
             DriveGraph::kAvailableUsedColour, 1, 6, "Used Available:", "Free Available:");

    // The file-system facts in two columns: their values are short.
    auto* facts = new QGridLayout;
    facts->setHorizontalSpacing(6);
    facts->setVerticalSpacing(2);
    facts->setColumnStretch(1, 1);
    facts->setColumnStretch(3, 1);
    // Left column rows 5-7 pair with right column rows 8-10 on the same line, each pair as label,
    // box, label, box.
    const int left[] = {5, 6, 7};
    const int right[] = {8, 9, 10};
    for (int r = 0; r < 3; ++r) {
        facts->addWidget(lblDrv[left[r]], r, 0);
        facts->addWidget(txtDrv[left[r]], r, 1);
        facts->addWidget(lblDrv[right[r]], r, 2);
        facts->addWidget(txtDrv[right[r]], r, 3);
    }
    grid->addLayout(facts, row++, 0, 1, 2);
}

// Adds three grid rows (caption, bar, key) and advances row by three. The bar is an outer surface
// in the free colour with a used-colour child. The child is outside any layout, so its width is
// set directly by the graph drawing code.
void SystemTab::addGraph(QGridLayout* grid, int& row, QLabel* rowLabel, QLabel* caption,
                         QWidget*& outer, QWidget*& inner, DriveGraph::Rgb usedColour, int keyIndex,
                         int firstBox, const QString& usedText, const QString& freeText) {
    grid->addWidget(rowLabel, row, 0);
    grid->addWidget(caption, row++, 1);

    const int width = LayoutTwipsToPixelsX(DriveGraph::kBarWidthTwips);
    const int height = LayoutTwipsToPixelsY(DriveGraph::kBarHeightTwips);
    outer = Surface(this, DriveGraph::kFreeColour);
    outer->setFixedSize(width, height);
    inner = Surface(outer, usedColour);
    // The used part starts at width 0, so a bar shows entirely free until it is first drawn.
    inner->setGeometry(0, 0, 0, height);
    // Left alignment keeps the fixed-size bar at the start of its two-column span rather than
    // centred.
    grid->addWidget(outer, row++, 0, 1, 2, Qt::AlignLeft);

    // The key: "Key" at its left, then a swatch, a label and a box for the
    // used and for the free part.
    auto* key = new QFrame(this);
    key->setFrameShape(QFrame::StyledPanel);
    fraKey[keyIndex] = key;
    auto* keyGrid = new QGridLayout(key);
    keyGrid->setContentsMargins(4, 1, 4, 1);
    keyGrid->setHorizontalSpacing(6);
    keyGrid->setVerticalSpacing(0);
    keyGrid->setColumnStretch(3, 1);
    // "Key" spans both rows of the key and sits at their top.
    keyGrid->addWidget(Label("Key", key), 0, 0, 2, 1, Qt::AlignTop);
    const DriveGraph::Rgb colours[] = {usedColour, DriveGraph::kFreeColour};
    const QString texts[] = {usedText, freeText};
    for (int i = 0; i < 2; ++i) {
        // Row 0 is the used part and row 1 the free part, so the box at firstBox holds the used
        // figure and firstBox + 1 the free one.
        txtDiskUsage[firstBox + i] = KeyBox(key);
        keyGrid->addWidget(Swatch(key, colours[i]), i, 1);
        keyGrid->addWidget(Label(texts[i], key), i, 2);
        keyGrid->addWidget(txtDiskUsage[firstBox + i], i, 3);
    }
    grid->addWidget(key, row++, 0, 1, 2);
}

} // namespace kes
