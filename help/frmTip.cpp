/*
 * Shows one tip drawn at random from a tip file in a modal dialog, and stores the "show at
 * startup" choice in the TIPS value under the program key. Form_Load reads TIPS and decides
 * whether the window appears at all. It then seeds the generator and loads the file through
 * LoadTips, which fills Tips and shows a first tip through ShowRandomTip; Next Tip draws again.
 * The tip file path and the random source are process-wide overrides held in function-local
 * statics. ShowTipOfTheDay runs the fixed order: construct, Form_Load, then exec only when
 * Form_Load allows it.
 */
#include "help/frmTip.h"

#include "common/mRegistry.h"
#include "help/TipList.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kes::help {

namespace {

// The registry value read by Form_Load and TipsAtStartup and written when the user clicks the
// check box.
const char* const kTipsValue = "TIPS";

// A function-local static is built on first use, so the override works no matter in which order
// the program's statics start up.
QString& tipFileOverride() {
    static QString path;
    return path;
}

std::function<double()>& randomOverride() {
    static std::function<double()> source;
    return source;
}

mRegistry::QueryResult ReadTipsValue() {
    return mRegistry::QueryValue(mRegistry::Root::CurrentUser, mRegistry::ProgramKey, kTipsValue);
}

} // namespace

void frmTip::SetTipFile(const QString& path) {
    tipFileOverride() = path;
}

QString frmTip::TipFile() {
    // An empty override means the shipped tip file, found through ProgramDataFile.
    return tipFileOverride().isEmpty() ? ProgramDataFile(kTipFileName) : tipFileOverride();
}

void frmTip::SetRandomSource(std::function<double()> source) {
    randomOverride() = std::move(source);
}

QString frmTip::NoTipFileText() {
    const QString name = kTipFileName;
    return "That the " + name + " file was not found? " + "\r\n" + "\r\n" +
           "You can download a new " + name + " from our web site. " +
           "Then place it in the same directory as the application. ";
}

frmTip::frmTip(QWidget* owner, bool helpMenu) : QDialog(owner), helpMenu_(helpMenu) {
    setObjectName("frmTip");
    setWindowTitle("Tip of the Day");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The tip sits on a white panel with the picture in a shaded strip beside it.
    auto* panel = new QFrame(this);
    panel->setObjectName("fraTip");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    white.setColor(QPalette::Text, Qt::black);
    panel->setPalette(white);

    auto* strip = new QFrame(panel);
    strip->setAutoFillBackground(true);
    QPalette grey = strip->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    strip->setPalette(grey);
    picTip = new QLabel(strip);
    picTip->setObjectName("picTip");
    picTip->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(12, 12, 12, 12);
    stripLayout->addWidget(picTip);
    stripLayout->addStretch();

    lblDidYouKnow = new QLabel("Did you know...", panel);
    lblDidYouKnow->setObjectName("lblDidYouKnow");
    QFont heading = lblDidYouKnow->font();
    heading.setBold(true);
    // The heading is 1.4 times the default size; for example, 9 pt becomes 12.6 pt.
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    lblDidYouKnow->setFont(heading);

    txtTipText = new QTextEdit(panel);
    txtTipText->setObjectName("txtTipText");
    txtTipText->setReadOnly(true);
    txtTipText->setFrameShape(QFrame::NoFrame);
    txtTipText->setAcceptRichText(false);
    txtTipText->setPlainText("Tip Of The Day");
    txtTipText->setFocusPolicy(Qt::NoFocus);

    auto* textColumn = new QVBoxLayout;
    textColumn->setContentsMargins(12, 12, 12, 12);
    textColumn->addWidget(lblDidYouKnow);
    textColumn->addWidget(txtTipText, 1);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(strip);
    panelLayout->addLayout(textColumn, 1);

    chkLoadTipsAtStartup = new QCheckBox("&Show Tips at Startup", this);
    chkLoadTipsAtStartup->setObjectName("chkLoadTipsAtStartup");
    cmdNextTip = new QPushButton("&Next Tip", this);
    cmdNextTip->setObjectName("cmdNextTip");
    cmdNextTip->setAutoDefault(false);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdNextTip);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(chkLoadTipsAtStartup);

    // Room for the longest tip of the shipped file on three lines.
    const QFontMetrics fm(txtTipText->font());
    // For example, a 7 px average character and a 16 px line spacing give a minimum of 308 by 96
    // pixels.
    txtTipText->setMinimumSize(fm.averageCharWidth() * 44, fm.lineSpacing() * 6);

    connect(cmdNextTip, &QPushButton::clicked, this, &frmTip::cmdNextTip_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmTip::cmdOK_Click);
    // `clicked` comes from the user only: the tick set by Form_Load writes nothing.
    connect(chkLoadTipsAtStartup, &QCheckBox::clicked, this, &frmTip::chkLoadTipsAtStartup_Click);
}

bool frmTip::Form_Load() {
    const mRegistry::QueryResult tips = ReadTipsValue();
    // Only the exact text "0" turns tips off; a missing value, "1" or any other text leaves the
    // box ticked.
    const bool off = tips.found && tips.text == "0";
    chkLoadTipsAtStartup->setChecked(!off);
    // At start-up with tips off, the function returns before seeding or reading the file, and the
    // caller does not show the window.
    if (off && !helpMenu_) return false;

    // Seeding from the millisecond clock gives each showing a different sequence; an installed
    // random source bypasses this generator.
    random_.seed(static_cast<std::mt19937::result_type>(QDateTime::currentMSecsSinceEpoch()));

    // An empty tip file has nothing to draw from either: the explanation
    // stays in place of a tip.
    if (!LoadTips(TipFile()) || Tips.isEmpty()) DisplayCurrentTip(NoTipFileText());
    return true;
}

bool frmTip::LoadTips(const QString& sFile) {
    if (!ReadTipFile(sFile, Tips)) return false;
    ShowRandomTip();
    return true;
}

void frmTip::DisplayCurrentTip(const QString& ThisTip) {
    txtTipText->setPlainText(ThisTip);
    // The repaint draws the new text at once rather than on a later pass of the event loop.
    txtTipText->repaint();
}

double frmTip::nextRandom() {
    // An installed source takes precedence; otherwise the draw is uniform in [0, 1).
    if (randomOverride()) return randomOverride()();
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

void frmTip::ShowRandomTip() {
    // With no tips, both CurrentTip and the text shown stay unchanged.
    if (Tips.isEmpty()) return;
    // DrawTip gives a 1-based number, hence the minus one; for example, 3 out of 5 tips shows
    // Tips[2].
    CurrentTip = DrawTip(nextRandom(), int(Tips.size()));
    DisplayCurrentTip(Tips[CurrentTip - 1]);
}

void frmTip::cmdNextTip_Click() {
    ShowRandomTip();
}

void frmTip::cmdOK_Click() {
    accept();
}

void frmTip::chkLoadTipsAtStartup_Click() {
    // Takes effect at the next start; the window stays open.
    mRegistry::WriteProgramValue("", kTipsValue, chkLoadTipsAtStartup->isChecked() ? "1" : "0",
                                 mRegistry::REG_DWORD);
}

bool TipsAtStartup() {
    const mRegistry::QueryResult tips = ReadTipsValue();
    // Start-up shows tips when the value is missing or exactly "1".
    return !tips.found || tips.text == "1";
}

bool ShowTipOfTheDay(QWidget* owner, bool helpMenu) {
    // The dialog lives on the stack and is destroyed when this function returns, after exec has
    // ended.
    frmTip tip(owner, helpMenu);
    if (!tip.Form_Load()) return false;
    tip.exec();
    return true;
}

} // namespace kes::help

#include "moc_frmTip.cpp"
