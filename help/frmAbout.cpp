/*
 * Builds the about box by hand from twip positions converted to pixels, fills in its title,
 * description and credits, and folds the credits list by changing the fixed height. The
 * constructor lays everything out with the credits shown. After that, the caption of cmdCredits is
 * the state that the toggle reads. The System Info button goes through StartSystemInformation and
 * shows a message when nothing starts.
 */
#include "help/frmAbout.h"

#include "common/LayoutTwips.h"
#include "common/MsgBox.h"
#include "common/ProgramInfo.h"
#include "common/ProgramVersion.h"
#include "help/SysInfo.h"

#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace kes::help {

namespace {

// Converts each value along its own axis, horizontal ones with the X conversion and vertical ones
// with the Y conversion.
void Place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(LayoutTwipsToPixelsX(left), LayoutTwipsToPixelsY(top),
                   LayoutTwipsToPixelsX(width), LayoutTwipsToPixelsY(height));
}

// A text box that shows its text on the window's background, like a label
// that can still be selected and copied.
void LookLikeLabel(QWidget* box) {
    // Base is the colour a text box fills its area with, so setting it to the window colour hides
    // the box's background.
    QPalette p = box->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    box->setPalette(p);
}

} // namespace

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
    setObjectName("frmAbout");
    // Removes the context help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    picIcon = new QLabel(this);
    picIcon->setObjectName("picIcon");
    // A standard drive icon from the style at 32 pixels, centred in a 540-twip square.
    picIcon->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    picIcon->setAlignment(Qt::AlignCenter);
    Place(picIcon, 240, 240, 540, 540);

    // A read-only, frameless line edit that takes no focus stands in for a label, so the title can
    // still be selected.
    lblTitle = new QLineEdit(this);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setReadOnly(true);
    lblTitle->setFrame(false);
    lblTitle->setFocusPolicy(Qt::NoFocus);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    LookLikeLabel(lblTitle);
    Place(lblTitle, 1050, 240, 5310, 330);

    lblDescription = new QPlainTextEdit(this);
    lblDescription->setObjectName("lblDescription");
    lblDescription->setReadOnly(true);
    lblDescription->setFrameShape(QFrame::NoFrame);
    lblDescription->setFocusPolicy(Qt::NoFocus);
    // A zero document margin lines the description's text up with the title's left edge at 1050
    // twips.
    lblDescription->document()->setDocumentMargin(0);
    LookLikeLabel(lblDescription);
    Place(lblDescription, 1050, 630, 5310, 1950);

    // "Credits <<" matches the shown state set at the end of the constructor; the toggle reads
    // this caption to know the state.
    cmdCredits = new QPushButton("Credits <<", this);
    cmdCredits->setObjectName("cmdCredits");
    cmdCredits->setAutoDefault(false);
    Place(cmdCredits, 240, 2760, 1455, 375);
    cmdSysInfo = new QPushButton("&System Info...", this);
    cmdSysInfo->setObjectName("cmdSysInfo");
    cmdSysInfo->setAutoDefault(false);
    Place(cmdSysInfo, 3330, 2760, 1455, 375);
    cmdOK = new QPushButton("Close", this);
    cmdOK->setObjectName("cmdOK");
    // Close is the default button, and the other two have auto-default turned off, so Enter does
    // not press them after they had focus.
    cmdOK->setDefault(true);
    Place(cmdOK, 4905, 2760, 1455, 375);

    lstCredits = new QTreeWidget(this);
    lstCredits->setObjectName("lstCredits");
    lstCredits->setColumnCount(1);
    lstCredits->setHeaderHidden(true);
    lstCredits->setRootIsDecorated(false);
    lstCredits->setSelectionMode(QAbstractItemView::NoSelection);
    lstCredits->setFocusPolicy(Qt::NoFocus);
    Place(lstCredits, 240, 3735, 6120, 2580);

    connect(cmdCredits, &QPushButton::clicked, this, &frmAbout::cmdCredits_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    // Form_Load runs last because it fills the widgets created above.
    setHeightTwips(kHeightCreditsShown);
    Form_Load();
}

void frmAbout::setHeightTwips(int twips) {
    setFixedSize(LayoutTwipsToPixelsX(kWidth), LayoutTwipsToPixelsY(twips));
}

void frmAbout::Form_Load() {
    // The title must be set before lblTitle reads windowTitle(); its trailing space separates it
    // from "(Version".
    setWindowTitle(QString::fromUtf8("Kestrane\u2122 Explorer "));
    lblTitle->setText(windowTitle() + "(Version " + ProgramVersionText() + ")");
    // Scrolls a title too long for the box back to its start.
    lblTitle->setCursorPosition(0);
    const QString paragraph = "\r\n\r\n";
    lblDescription->setPlainText(QString::fromUtf8(kFileDescription) + paragraph +
                                 QString::fromUtf8(kLegalCopyright) + paragraph +
                                 QString::fromUtf8(kLegalTrademarks));
    fillCredits();
}

void frmAbout::fillCredits() {
    struct Group {
        const char* heading;
        QColor colour; // invalid: the list's own text colour
        std::initializer_list<const char*> entries;
    };
    const Group groups[] = {
        {"Development Team",
         QColor(),
         {"The Kestrane Explorer team at Halvorn Technologies",
          "Folder scan, file search and the result lists",
          "Kestrane jobs: copy, move, archive and delete",
          "Drive information and the Storage tab"}},
        {"Beta Testers",
         QColor(0, 0, 160),
         {"The Halvorn Technologies test group", "Everyone who sent a report to our support"}},
        {"Reused Code Portions",
         QColor(0, 110, 0),
         {"The Qt 6 application framework (LGPL version 3)",
          "The C++ standard library of the GNU Compiler Collection"}},
    };
    // Clearing first keeps a second fill from adding the groups again.
    lstCredits->clear();
    for (const Group& g : groups) {
        auto* heading = new QTreeWidgetItem(lstCredits, QStringList{g.heading});
        QFont font = lstCredits->font();
        font.setBold(true);
        heading->setFont(0, font);
        // The heading and its entries share the group's colour, and a group with an invalid colour
        // keeps the list's default.
        if (g.colour.isValid()) heading->setForeground(0, g.colour);
        for (const char* entry : g.entries) {
            auto* row =
                new QTreeWidgetItem(lstCredits, QStringList{QStringLiteral("      ") + entry});
            if (g.colour.isValid()) row->setForeground(0, g.colour);
        }
    }
}

void frmAbout::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The box is designed with the credits shown; the toggle at its first
    // showing folds them away.
    if (!activated_) {
        activated_ = true;
        cmdCredits_Click();
    }
}

void frmAbout::cmdCredits_Click() {
    // Any caption other than "Credits >>" counts as shown, so the first call folds the list.
    if (cmdCredits->text() != "Credits >>") {
        setHeightTwips(kHeightCreditsHidden);
        lstCredits->hide();
        cmdCredits->setText("Credits >>");
    } else {
        setHeightTwips(kHeightCreditsShown);
        lstCredits->show();
        cmdCredits->setText("Credits <<");
    }
}

void frmAbout::cmdOK_Click() {
    accept();
}

void frmAbout::StartSysInfo() {
    // The message appears only when StartSystemInformation returns false.
    if (!StartSystemInformation())
        ShowMessage(this, kProgramTitle, "System Information Is Unavailable At This Time",
                    MsgIcon::None, MsgButtons::Ok);
}

void ShowAbout(QWidget* owner) {
    // The box lives on the stack and exec blocks until it closes, so the dialog is destroyed when
    // this function returns.
    frmAbout about(owner);
    about.exec();
}

} // namespace kes::help

#include "moc_frmAbout.cpp"
