// The hand-made layout of the main window's panes: catalog pane, splitter,
// tab pane with its page container, pages and scroll bars. All arithmetic is
// in twips, as the stored geometry is.
#include "app/frmExplorer.h"

#include "common/Twips.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

namespace kes {
namespace {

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

int tw(int px) { return PixelsToTwips(px); }
int px(int twips) { return TwipsToPixels(twips); }

// Docks `w` at the right edge of its parent with the given width (twips).
void setDockedRightWidth(QWidget* w, int widthTwips) {
    QWidget* parent = w->parentWidget();
    const int width = px(widthTwips);
    w->setGeometry(parent->width() - width, 0, width, parent->height());
}

} // namespace

int frmExplorer::InnerWidthTwips() const { return tw(client_->width()); }
int frmExplorer::SplitterLeftTwips() const { return tw(vsplit->x()); }

void frmExplorer::Form_Resize() {
    if (isMinimized() || !client_) return;
    const int inner = InnerWidthTwips();
    picTree->setGeometry(0, 0, picTree->width(), client_->height());
    vsplit->resize(vsplit->width(), std::max(0, picTree->height() - px(40)));
    if (!picTree->isHidden()) {
        const int free = inner - (SplitterLeftTwips() + tw(vsplit->width()));
        if (free > kDragMargin) setDockedRightWidth(picTab, free);
        else picTab->setGeometry(picTab->x(), 0, picTab->width(), client_->height());
    } else {
        setDockedRightWidth(picTab, inner);
    }
}

void frmExplorer::PositionSplitter() {
    vsplit->move(px(tw(picTree->width()) + kSplitterGap), picTree->y());
    vsplit->resize(vsplit->width(), picTree->height());
    const int free = InnerWidthTwips() - (tw(vsplit->width()) + SplitterLeftTwips());
    setDockedRightWidth(picTab, std::max(free, kMinTabPaneWidth));
}

void frmExplorer::SplitterDragTo(int mouseXInSplitterTwips) {
    const int inner = InnerWidthTwips();
    int x = SplitterLeftTwips() + mouseXInSplitterTwips;
    if (x < kDragMargin) x = kDragMargin;
    if (inner - x < kDragMargin) x = inner - kDragMargin;
    vsplit->move(px(x), vsplit->y());
    picTree->resize(px(x - kSplitterGap), picTree->height());
    setDockedRightWidth(picTab, inner - (tw(vsplit->width()) + x));
}

void frmExplorer::picTree_Resize() {
    const int innerW = picTree->width();
    const int innerH = picTree->height();
    CoolBar2->setGeometry(0, 0, innerW, CoolBar2->sizeHint().height());
    TreeView1->move(0, CoolBar2->height());
    TreeView1->resize(innerW, TreeView1->height());
    if (tw(innerH) > 2000) TreeView1->resize(innerW, innerH - CoolBar2->height() - px(80));
    vsplit->move(vsplit->x(), picTree->y());
    if (tw(innerH) > 45) vsplit->resize(vsplit->width(), innerH - px(40));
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
    const int minW = kMinPageWidth;
    const int minH = p == TabSystem ? kMinSystemPageHeight : kMinPageHeight;
    QWidget* page = picKes[p];
    const int availW = tw(cw - sbv);
    const int availH = tw(ch - sbh);
    PageWidth = availW >= minW ? availW : minW;
    PageHeight = availH >= minH ? availH : minH;
    page->setGeometry(0, 0, px(PageWidth), px(PageHeight));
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
    const int sbv = tw(vScroll->sizeHint().width());
    const int sbh = tw(hScroll->sizeHint().height());
    const int innerW = tw(picTabContnr->width());
    const int innerH = tw(picTabContnr->height());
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
    const int innerW = tw(page->width());
    const int innerH = tw(page->height());
    const int w = innerW > kWidthThreshold ? innerW - kRightMargin : kFallbackWidth;
    int h = innerH > kHeightThreshold ? innerH - kTopPart : kFallbackHeight;
    if (p == TabKestrane) h += kJobListExtra;
    for (QWidget* c : pageHooks_[p].widthControls)
        if (c) c->resize(px(w), c->height());
    if (!list) return;
    const int top = tw(list->y());
    const int left = tw(list->x());
    const int height = tw(list->height());
    const int width = tw(list->width());
    const int newHeight = top + height >= innerH ? h : innerH - top;
    const int newWidth = left + width >= innerW ? w + kRightMargin : innerW - left;
    list->resize(px(newWidth), px(newHeight));
}

} // namespace kes
