/*
 * Shows the HTML help pages of one folder in a QTextBrowser and keeps every navigation inside that
 * folder. Every clicked link goes through followLink, and every local address goes through
 * pageFile, which accepts only an existing .html or .htm file under the folder's canonical path.
 * SetFolder sets the folder and marks the history to restart. ShowPage turns a page name into a
 * file, falls back to the default topic and then to the not-found text. updateButtons runs after
 * each change to bring Back, Forward and Contents into line with the browser history and folder_.
 */
#include "help/frmHelp.h"

#include "common/ProgramData.h"
#include "help/HelpContexts.h"
#include "platform/ShellOpen.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace kes::help {

frmHelp::frmHelp(QWidget* owner) : QDialog(owner) {
    setObjectName("frmHelp");
    setWindowTitle("Kestrane Explorer Help");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    setSizeGripEnabled(true);
    // An open help window never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);

    // Buttons are not auto-default, so Enter in the window never presses Back, Forward or
    // Contents.
    auto button = [this](const QString& caption, const QString& name, QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(style()->standardIcon(icon), caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    cmdBack = button("&Back", "cmdBack", QStyle::SP_ArrowBack);
    cmdBack->setToolTip("Back (Alt+Left)");
    cmdForward = button("&Forward", "cmdForward", QStyle::SP_ArrowForward);
    cmdForward->setToolTip("Forward (Alt+Right)");
    cmdContents = button("&Contents", "cmdContents", QStyle::SP_DirHomeIcon);
    cmdContents->setToolTip("Contents (Alt+Home)");
    cmdClose = button("Close", "cmdClose", QStyle::SP_DialogCloseButton);

    txtPage = new QTextBrowser(this);
    txtPage->setObjectName("txtPage");
    // Every link goes through followLink: the browser itself opens nothing.
    txtPage->setOpenLinks(false);
    txtPage->setOpenExternalLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdForward);
    buttons->addWidget(cmdContents);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(buttons);
    outer->addWidget(txtPage, 1);

    // Each shortcut is a window-wide action, so the Alt keys and the dedicated Back, Forward and
    // Home Page keys work wherever focus is in the window.
    auto key = [this](const QList<QKeySequence>& keys, void (frmHelp::*slot)()) {
        auto* a = new QAction(this);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
    };
    key({QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)}, &frmHelp::cmdBack_Click);
    key({QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)}, &frmHelp::cmdForward_Click);
    key({QKeySequence(Qt::ALT | Qt::Key_Home), QKeySequence(Qt::Key_HomePage)}, &frmHelp::cmdContents_Click);

    connect(cmdBack, &QPushButton::clicked, this, &frmHelp::cmdBack_Click);
    connect(cmdForward, &QPushButton::clicked, this, &frmHelp::cmdForward_Click);
    connect(cmdContents, &QPushButton::clicked, this, &frmHelp::cmdContents_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(txtPage, &QTextBrowser::anchorClicked, this, &frmHelp::followLink);
    // The browser's own backward and forward moves also refresh the buttons through this signal.
    connect(txtPage, &QTextBrowser::historyChanged, this, &frmHelp::updateButtons);

    // About eighty letters of the page font across, and room for the pages'
    // pictures (at most kPictureWidth wide); thirty-odd lines down. Never
    // more than most of the screen.
    const QFontMetrics fm(txtPage->font());
    // Width is the larger of 84 average characters and the widest picture plus 80; for example, 7
    // px characters give 588 against 680, so 680 wins, and a 16 px line spacing gives 576 down.
    QSize size(std::max(fm.averageCharWidth() * 84, kPictureWidth + 80), fm.lineSpacing() * 36);
    // Without an owner the primary screen bounds the size; with no screen at all the size stays as
    // computed.
    if (const QScreen* s = owner ? owner->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(s->availableSize() * 9 / 10);
    resize(size);
    // The folder is still empty and the history bare here, so all three navigation buttons start
    // disabled.
    updateButtons();
}

QString frmHelp::PagesNotFoundText() {
    QString where;
    // Each path is HTML-escaped, so characters such as '&' or '<' in a folder name cannot break
    // the list markup.
    for (const QString& folder : DataFolders()) where += "<li>" + (folder + kHelpFolderName).toHtmlEscaped() + "</li>";
    return "<h2>Help</h2><p>The help pages were not found.</p>"
           "<p>The program looks for them in these folders:</p><ul>" + where + "</ul>";
}

void frmHelp::SetFolder(const QString& folder) {
    // Asking again for the same folder keeps the history, so repeated help requests can still go
    // Back.
    if (folder == folder_) return;
    folder_ = folder;
    // Pages of another folder have no way back to this one's.
    freshHistory_ = true;
    // The search path lets the browser find pictures and other relative resources of the pages; an
    // empty folder clears it.
    txtPage->setSearchPaths(folder_.isEmpty() ? QStringList() : QStringList{folder_});
}

QString frmHelp::pageFile(const QUrl& url, bool fromPageShown) const {
    if (folder_.isEmpty()) return {};
    QString path;
    if (url.isRelative() && url.scheme().isEmpty()) {
        // A link is relative to the page it is on; a page asked for by name
        // is in the folder.
        const QUrl base = fromPageShown && txtPage->source().isLocalFile()
                              ? txtPage->source()
                              : QUrl::fromLocalFile(folder_ + "/");
        // Only the path is resolved, so a query or fragment plays no part in choosing the file;
        // for example, a link "../b.html" on folder/sub/a.html gives folder/b.html.
        path = base.resolved(QUrl(url.path())).toLocalFile();
    } else if (url.isLocalFile()) {
        path = url.toLocalFile();
    } else {
        return {};
    }
    const QFileInfo info(path);
    // Canonical paths resolve ".." and symbolic links, and the trailing slash keeps a sibling such
    // as "help2" from matching a root of "help".
    const QString root = QDir(folder_).canonicalPath() + "/";
    const QString file = info.canonicalFilePath();
    const QString suffix = info.suffix().toLower();
    // canonicalFilePath is empty for a file that does not exist; the suffix check ignores case, so
    // "PAGE.HTM" is accepted.
    if (file.isEmpty() || !file.startsWith(root) || !info.isFile() || (suffix != "html" && suffix != "htm"))
        return {};
    return file;
}

void frmHelp::ShowPage(const QString& page) {
    if (folder_.isEmpty()) {
        showNotFound();
        return;
    }
    const QUrl asked(page);
    // A request such as "topic.html#part" is split: the path is looked up from the folder, never
    // from the page shown, and the fragment is kept for later.
    QString file = pageFile(QUrl(asked.path()), false);
    // A missing page shows the default topic instead; when the default topic itself is the page
    // not found, the next step shows the not-found text.
    if (file.isEmpty() && asked.path() != kDefaultTopic) {
        ShowPage(kDefaultTopic);
        return;
    }
    if (file.isEmpty()) {
        showNotFound();
        return;
    }
    QUrl target = QUrl::fromLocalFile(file);
    target.setFragment(asked.fragment());
    txtPage->setSource(target);
    if (!asked.fragment().isEmpty()) txtPage->scrollToAnchor(asked.fragment());
    if (freshHistory_) {
        // The browser keeps the page it shows when it forgets the others.
        txtPage->clearHistory();
        // Clearing the flag lets the pages that follow build up the history again.
        freshHistory_ = false;
    }
    updateButtons();
}

void frmHelp::showNotFound() {
    // Clearing the source first makes CurrentPage empty and makes later relative lookups start
    // from the folder.
    txtPage->setSource(QUrl());
    txtPage->setHtml(PagesNotFoundText());
    txtPage->clearHistory();
    // The next real page then starts a new history, so Back cannot return to the not-found text.
    freshHistory_ = true;
    updateButtons();
}

QString frmHelp::CurrentPage() const {
    const QUrl source = txtPage->source();
    return source.isLocalFile() ? QFileInfo(source.toLocalFile()).fileName() : QString();
}

void frmHelp::followLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // The scheme is compared in lower case, so "HTTPS:" links also go to the desktop browser.
    if (scheme == "http" || scheme == "https" || scheme == "mailto") {
        platform::OpenWebAddress(url);
        return;
    }
    // A jump within the page shown.
    if (url.path().isEmpty() && !url.fragment().isEmpty()) {
        txtPage->scrollToAnchor(url.fragment());
        return;
    }
    const QString file = pageFile(url, true);
    // Links that pageFile rejects, including every other scheme, are silently ignored.
    if (file.isEmpty()) return;
    QUrl target = QUrl::fromLocalFile(file);
    target.setFragment(url.fragment());
    txtPage->setSource(target);
    updateButtons();
}

void frmHelp::cmdBack_Click() {
    txtPage->backward();
}

void frmHelp::cmdForward_Click() {
    txtPage->forward();
}

void frmHelp::cmdContents_Click() {
    ShowPage(kDefaultTopic);
}

void frmHelp::updateButtons() {
    cmdBack->setEnabled(txtPage->isBackwardAvailable());
    cmdForward->setEnabled(txtPage->isForwardAvailable());
    // Contents is enabled only with a folder: without one, ShowPage could only show the not-found
    // text.
    cmdContents->setEnabled(!folder_.isEmpty());
}

} // namespace kes::help

#include "moc_frmHelp.cpp"
