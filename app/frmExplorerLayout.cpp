// The hand-made layout of the main window's panes: catalog pane, splitter,
// tab pane with its page container, pages and scroll bars. All arithmetic is
// in layout twips (LayoutTwips.h): across and down they turn into pixels by
// the scale of the desktop's font, so the designed room grows with the font.
#include "app/frmExplorer.h"

#include "common/LayoutTwips.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

namespace kes {
namespace {

constexpr int kDefaultWidth = 9585;
constexpr int kDefaultHeight = 8040;
constexpr int kSplitterGap = 50;
constexpr int kDragMargin = 2000;
constexpr int kMinTabPaneWidth = 7845;
constexpr int kMinPageWidth = 6525;
constexpr int kMinSystemPageHeight = 8715;
constexpr int kMinPageHeight = 4575;
constexpr int kWidthThreshold = 6515;
constexpr int kRightMargin = 2000;
constexpr int kFallbackWidth = 4515;
constexpr int kHeightThreshold = 4575;
constexpr int kTopPart = 3240;
constexpr int kFallbackHeight = 1335;
constexpr int kJobListExtra = 1740;

int twX(int px) { return PixelsToLayoutTwipsX(px); }
int twY(int px) { return PixelsToLayoutTwipsY(px); }
int pxX(int twips) { return LayoutTwipsToPixelsX(twips); }
int pxY(int twips) { return LayoutTwipsToPixelsY(twips); }

// Docks `w` at the right edge of its parent with the given width (twips).
void setDockedRightWidth(QWidget* w, int widthTwips) {
    QWidget* parent = w->parentWidget();
    const int width = pxX(widthTwips);
    w->setGeometry(parent->width() - width, 0, width, parent->height());
}

// What a page laid out by a layout of its own needs to show its controls
// whole (pixels); empty for a page whose controls are placed by hand.
QSize contentMinimum(const QWidget* page) {
    const QSize needed = page->minimumSizeHint();
    return needed.isValid() ? needed : QSize(0, 0);
}

} // namespace

int frmExplorer::InnerWidthTwips() const { return twX(client_->width()); }
int frmExplorer::SplitterLeftTwips() const { return twX(vsplit->x()); }

int frmExplorer::PageMinimumWidth(int p) const {
    return std::max(kMinPageWidth, twX(contentMinimum(picKes[p]).width()));
}

int frmExplorer::PageMinimumHeight(int p) const {
    const int designed = p == TabSystem ? kMinSystemPageHeight : kMinPageHeight;
    return std::max(designed, twY(contentMinimum(picKes[p]).height()));
}

QSize frmExplorer::DefaultWindowSize() const {
    // Wide enough for the widest page next to the catalog pane and high
    // enough for the tallest page below the bars, so that no page needs a
    // scroll bar at first start. Never larger than the screen's free area.
    int widest = 0, tallest = 0;
    for (int p = 0; p < 4; ++p) {
        widest = std::max(widest, pxX(PageMinimumWidth(p)));
        tallest = std::max(tallest, pxY(PageMinimumHeight(p)));
    }
    const int neededWidth = picTree->width() + pxX(kSplitterGap) + vsplit->width() + widest +
                            vScroll->sizeHint().width();
    constexpr int kFrames = 8; // pixels: the frames and gaps around the page container
    int bars = menuBar()->sizeHint().height() + tbsTabs->sizeHint().height() +
               statusBar()->sizeHint().height() + hScroll->sizeHint().height() + kFrames;
    for (const QToolBar* bar : {tbarStandard, tbarResults}) bars += bar->sizeHint().height();
    QSize size(std::max(pxX(kDefaultWidth), neededWidth),
               std::max(pxY(kDefaultHeight), tallest + bars));
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(s->availableGeometry().size());
    return size;
}

void frmExplorer::Form_Resize() {
    if (isMinimized() || !client_) return;
    const int inner = InnerWidthTwips();
    picTree->setGeometry(0, 0, picTree->width(), client_->height());
    vsplit->resize(vsplit->width(), std::max(0, picTree->height() - pxY(40)));
    if (!picTree->isHidden()) {
        const int free = inner - (SplitterLeftTwips() + twX(vsplit->width()));
        if (free > kDragMargin) setDockedRightWidth(picTab, free);
        else picTab->setGeometry(picTab->x(), 0, picTab->width(), client_->height());
    } else {
        setDockedRightWidth(picTab, inner);
    }
}

void frmExplorer::PositionSplitter() {
    vsplit->move(pxX(twX(picTree->width()) + kSplitterGap), picTree->y());
    vsplit->resize(vsplit->width(), picTree->height());
    const int free = InnerWidthTwips() - (twX(vsplit->width()) + SplitterLeftTwips());
    setDockedRightWidth(picTab, std::max(free, kMinTabPaneWidth));
}

void frmExplorer::SplitterDragTo(int mouseXInSplitterTwips) {
    const int inner = InnerWidthTwips();
    int x = SplitterLeftTwips() + mouseXInSplitterTwips;
    if (x < kDragMargin) x = kDragMargin;
    if (inner - x < kDragMargin) x = inner - kDragMargin;
    vsplit->move(pxX(x), vsplit->y());
    picTree->resize(pxX(x - kSplitterGap), picTree->height());
    setDockedRightWidth(picTab, inner - (twX(vsplit->width()) + x));
}

void frmExplorer::picTree_Resize() {
    const int innerW = picTree->width();
    const int innerH = picTree->height();
    CoolBar2->setGeometry(0, 0, innerW, CoolBar2->sizeHint().height());
    TreeView1->move(0, CoolBar2->height());
    TreeView1->resize(innerW, TreeView1->height());
    if (twY(innerH) > 2000) TreeView1->resize(innerW, innerH - CoolBar2->height() - pxY(80));
    vsplit->move(vsplit->x(), picTree->y());
    if (twY(innerH) > 45) vsplit->resize(vsplit->width(), innerH - pxY(40));
}

void frmExplorer::picTab_Resize() {
    if (isMinimized() || !picTab) return;
    // 1-2: the tab strip fills the pane; the container takes its client area.
    const int barHeight = tbsTabs->sizeHint().height();
    tbsTabs->setGeometry(0, 0, picTab->width(), barHeight);
    picTabContnr->setGeometry(0, barHeight, picTab->width(), std::max(0, picTab->height() - barHeight));
    const int cw = picTabContnr->width();
    const int ch = picTabContnr->height();
    const int sbv = vScroll->sizeHint().width();
    const int sbh = hScroll->sizeHint().height();
    // 3-4: the scroll bars at the right and bottom edges, both at 0.
    {
        const QSignalBlocker bv(vScroll), bh(hScroll);
        vScroll->setGeometry(cw - sbv, 0, sbv, ch);
        vScroll->setValue(0);
        hScroll->setGeometry(0, ch - sbh, std::max(0, cw - sbv), sbh);
        hScroll->setValue(0);
    }
    // 5-7: the page at the origin with at least its minimum size.
    const int p = SelectedTab();
    const int minW = PageMinimumWidth(p);
    const int minH = PageMinimumHeight(p);
    QWidget* page = picKes[p];
    const int availW = twX(cw - sbv);
    const int availH = twY(ch - sbh);
    PageWidth = availW >= minW ? availW : minW;
    PageHeight = availH >= minH ? availH : minH;
    page->setGeometry(0, 0, pxX(PageWidth), pxY(PageHeight));
    page->setVisible(true);
    vScroll->raise();
    hScroll->raise();
    // 8: a bar is enabled exactly when the page does not fit its way.
    vScroll->setEnabled(PageHeight > availH);
    hScroll->setEnabled(PageWidth > availW);
    ConfigureScrollBars();
    applyTabCommandState(p);
}

void frmExplorer::ConfigureScrollBars() {
    const QSignalBlocker bv(vScroll), bh(hScroll);
    const int sbv = twX(vScroll->sizeHint().width());
    const int sbh = twY(hScroll->sizeHint().height());
    const int innerW = twX(picTabContnr->width());
    const int innerH = twY(picTabContnr->height());
    auto configure = [](QScrollBar* bar, int maximum, int& last) {
        maximum = std::clamp(maximum, -32768, 32767); // a 16-bit whole number
        bar->setMinimum(0);
        bar->setMaximum(std::max(0, maximum));
        if (maximum > 0) {
            bar->setPageStep(std::max(1, static_cast<int>(maximum * 0.2)));
            bar->setSingleStep(std::max(1, static_cast<int>(maximum * 0.1)));
        }
        last = bar->value();
    };
    if (vScroll->isEnabled()) configure(vScroll, sbh + PageHeight - innerH, LastVScroll);
    else LastVScroll = vScroll->value();
    if (hScroll->isEnabled()) configure(hScroll, sbv + PageWidth - innerW, LastHScroll);
    else LastHScroll = hScroll->value();
}

void frmExplorer::LayoutPage(QWidget* list, int p) {
    QWidget* page = picKes[p];
    const int innerW = twX(page->width());
    const int innerH = twY(page->height());
    const int w = innerW > kWidthThreshold ? innerW - kRightMargin : kFallbackWidth;
    int h = innerH > kHeightThreshold ? innerH - kTopPart : kFallbackHeight;
    if (p == TabKestrane) h += kJobListExtra;
    for (QWidget* c : pageHooks_[p].widthControls)
        if (c) c->resize(pxX(w), c->height());
    if (!list) return;
    const int top = twY(list->y());
    const int left = twX(list->x());
    const int height = twY(list->height());
    const int width = twX(list->width());
    const int newHeight = top + height >= innerH ? h : innerH - top;
    const int newWidth = left + width >= innerW ? w + kRightMargin : innerW - left;
    list->resize(pxX(newWidth), pxY(newHeight));
}

} // namespace kes
