/*
 * Builds a modal chooser that lists the offered desktop applications (name and command line) next
 * to a box for naming any other program, and turns the user's choice into an argument vector. A
 * list selection and typed text exclude each other: picking a row clears the text, and typing
 * clears the selection, with signals blocked so each clear does not undo the other. After every
 * change updateOk enables OK only when the current choice would yield a command. Choose builds the
 * dialog with the desktop's applications, runs it, and returns Command(), or nothing on cancel or
 * an empty command.
 */
#include "common/frmOpenWith.h"

#include "platform/StartProcess.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kes {
namespace {

// Application names and command lines are decoded as UTF-8, while typed program text goes back to
// bytes through the file-name encoding.
QString fromBytes(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string toBytes(const QString& s) { return QFile::encodeName(s).toStdString(); }

} // namespace

frmOpenWith::frmOpenWith(QWidget* owner, const QByteArray& file,
                         std::vector<platform::DesktopApp> apps)
    : QDialog(owner), file_(file), apps_(std::move(apps)) {
    setWindowTitle(tr("Open With"));
    setModal(true);

    auto* lblPrompt = new QLabel(tr("Choose the program you want to use to open this file:"), this);
    // Shows only the last path component; with no slash lastIndexOf gives -1, so mid(0) keeps the
    // whole path, and the tooltip always carries the full path.
    lblFile = new QLabel(QFile::decodeName(file.mid(file.lastIndexOf('/') + 1)), this);
    lblFile->setTextFormat(Qt::PlainText);
    lblFile->setToolTip(QFile::decodeName(file));
    lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = lblFile->font();
    bold.setBold(true);
    lblFile->setFont(bold);

    lvwApps = new QTreeWidget(this);
    lvwApps->setColumnCount(2);
    lvwApps->setHeaderLabels({tr("Program"), tr("Command")});
    lvwApps->setRootIsDecorated(false);
    lvwApps->setUniformRowHeights(true);
    lvwApps->setAllColumnsShowFocus(true);
    for (size_t i = 0; i < apps_.size(); ++i) {
        auto* item = new QTreeWidgetItem(lvwApps, {fromBytes(apps_[i].name), fromBytes(apps_[i].exec)});
        // The row keeps its index into apps_, which selectedApp reads back to find the entry.
        item->setData(0, Qt::UserRole, int(i));
        item->setToolTip(1, fromBytes(apps_[i].exec));
    }
    lvwApps->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lvwApps->header()->setStretchLastSection(true);

    auto* lblProgram = new QLabel(tr("Other &program:"), this);
    txtProgram = new QLineEdit(this);
    txtProgram->setPlaceholderText(tr("Path or name of an executable"));
    lblProgram->setBuddy(txtProgram);
    cmdBrowse = new QPushButton(tr("&Browse..."), this);
    lblHint = new QLabel(this);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* other = new QGridLayout;
    other->addWidget(lblProgram, 0, 0);
    other->addWidget(txtProgram, 0, 1);
    other->addWidget(cmdBrowse, 0, 2);
    other->addWidget(lblHint, 1, 1, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(lblFile);
    layout->addSpacing(4);
    layout->addWidget(lvwApps, 1);
    layout->addLayout(other);
    layout->addWidget(buttons);
    resize(560, 420);

    connect(lvwApps, &QTreeWidget::itemSelectionChanged, this, &frmOpenWith::lvwApps_SelectionChanged);
    // A double-click that leaves no row selected does nothing; otherwise it accepts without
    // checking updateOk's verdict, and Choose then treats an empty command as no choice.
    connect(lvwApps, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (selectedApp() >= 0) accept();
    });
    connect(txtProgram, &QLineEdit::textChanged, this, &frmOpenWith::txtProgram_Changed);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmOpenWith::cmdBrowse_Click);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Starts with nothing selected and no text, so OK begins disabled.
    updateOk();
}

// Index into apps_ of the first selected row, or -1 when no row is selected.
int frmOpenWith::selectedApp() const {
    const QList<QTreeWidgetItem*> sel = lvwApps->selectedItems();
    return sel.isEmpty() ? -1 : sel.first()->data(0, Qt::UserRole).toInt();
}

// The program the user typed, resolved like a command name; empty when it is
// no executable.
std::string frmOpenWith::typedProgram() const {
    const QString text = txtProgram->text().trimmed();
    // Whitespace-only text counts as empty and is not looked up at all.
    return text.isEmpty() ? std::string() : platform::FindProgram(toBytes(text));
}

std::vector<std::string> frmOpenWith::Command() const {
    // An absolute path never starts with "-", so no program can take the
    // file for an option. The bytes go on unchanged: a text of the path
    // would lose what is not valid UTF-8.
    const std::string file = file_.startsWith('/')
                                 ? file_.toStdString()
                                 : toBytes(QDir::currentPath()) + '/' + file_.toStdString();
    // A selected row wins; its command line is expanded around the file by ExpandExec.
    if (const int app = selectedApp(); app >= 0) return platform::ExpandExec(apps_[size_t(app)], file);
    const std::string program = typedProgram();
    if (program.empty()) return {};
    // A typed program gets the file as its only argument.
    return {program, file};
}

void frmOpenWith::lvwApps_SelectionChanged() {
    if (selectedApp() >= 0 && !txtProgram->text().isEmpty()) {
        // Blocking stops txtProgram_Changed from running on the clear and dropping the selection
        // just made.
        const QSignalBlocker block(txtProgram);
        txtProgram->clear();
    }
    updateOk();
}

void frmOpenWith::txtProgram_Changed() {
    if (!txtProgram->text().isEmpty()) {
        // Blocking stops lvwApps_SelectionChanged from running on the clear and wiping the text
        // being typed.
        const QSignalBlocker block(lvwApps);
        lvwApps->clearSelection();
    }
    updateOk();
}

void frmOpenWith::cmdBrowse_Click() {
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Choose Program"), QStringLiteral("/usr/bin"));
    // Setting the text fires textChanged, which clears the list selection and rechecks OK.
    if (!chosen.isEmpty()) txtProgram->setText(chosen);
}

void frmOpenWith::updateOk() {
    // Whenever the box holds non-blank text, OK follows that text alone; the hint appears only
    // when such text resolves to no program.
    const bool typed = !txtProgram->text().trimmed().isEmpty();
    const bool typedOk = typed && !typedProgram().empty();
    lblHint->setText(typed && !typedOk ? tr("No executable program of that name was found.") : QString());
    // An entry whose command line cannot be read (an unclosed quote) starts nothing.
    const int app = selectedApp();
    // Expands the entry with a placeholder argument only to test that its command line can be
    // read.
    const bool appOk = app >= 0 && !platform::ExpandExec(apps_[size_t(app)], "file").empty();
    buttons->button(QDialogButtonBox::Ok)->setEnabled(typed ? typedOk : appOk);
}

std::optional<std::vector<std::string>> frmOpenWith::Choose(QWidget* owner,
                                                            const QByteArray& file) {
    frmOpenWith dlg(owner, file, platform::FindDesktopApps());
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<std::string> command = dlg.Command();
    // An accepted dialog whose choice gives no command is reported like a cancel.
    if (command.empty()) return std::nullopt;
    return command;
}

} // namespace kes

#include "moc_frmOpenWith.cpp"
