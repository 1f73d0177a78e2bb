#pragma once
// The help window: the help pages in a browser with Back, Forward and
// Contents. One window serves the whole program; ShowHelp (mHelp.h) brings
// it up on the page asked for.
#include <QDialog>
#include <QUrl>

class QPushButton;
class QTextBrowser;

namespace kes::help {

class frmHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* owner);

    // The folder of the pages; empty when none was found, and then the
    // window says so in place of a page.
    void SetFolder(const QString& folder);
    QString Folder() const { return folder_; }
    // Shows `page` (a file name in the folder, "#anchor" allowed); a page
    // that is not there gives the default topic.
    void ShowPage(const QString& page);
    // The file name of the page shown; empty while no page is.
    QString CurrentPage() const;

    void cmdBack_Click();
    void cmdForward_Click();
    void cmdContents_Click();

    QTextBrowser* txtPage = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdForward = nullptr;
    QPushButton* cmdContents = nullptr;
    QPushButton* cmdClose = nullptr;

    // The widest picture of the help pages (pixels): the window shows it
    // without scrolling sideways.
    static constexpr int kPictureWidth = 600;

    // The text shown when the help pages are not found.
    static QString PagesNotFoundText();

private:
    // A link was clicked: a page of the folder opens here, a web address in
    // the desktop's browser; anything else is not followed.
    void followLink(const QUrl& url);
    // The local file that `url` names when it is a page inside the folder;
    // a relative address is taken from the page shown or from the folder.
    QString pageFile(const QUrl& url, bool fromPageShown) const;
    void showNotFound();
    void updateButtons();

    QString folder_;
    // The next page shown starts the history afresh.
    bool freshHistory_ = false;
};

} // namespace kes::help
