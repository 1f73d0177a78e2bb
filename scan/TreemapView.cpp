/*
 * Shows a scanned tree as a treemap widget, with a breadcrumb bar above and a colour legend below.
 * Layout and painting run off the GUI thread: requestLayout bumps wanted_, startLayout copies the
 * tree pointer, root, area and options into a QtConcurrent task that returns a Frame, and
 * layoutFinished takes its tiles and image, sets shown_ and starts again if wanted_ has moved on.
 * Until shown_ catches up with wanted_, paintEvent stretches the last image and leaves out labels
 * and the highlight. Clicks, double clicks, Backspace and tool tips map positions to tiles through
 * tiles_ and tilesOrigin_.
 */
#include "scan/TreemapView.h"

#include "common/mByteCalc.h"
#include "scan/TreemapPainter.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QtConcurrent/QtConcurrentRun>

#include <array>

namespace kes {
namespace {

using Treemap::Tile;
using Treemap::TileKind;

constexpr int kPad = 3;        // around the breadcrumb and legend texts
constexpr int kSwatch = 10;    // a legend colour square
constexpr float kMinSide = 3;  // tiles smaller than this are not laid out

// The legend lists its entries in this order; None has no entry.
constexpr std::array kLegendGroups = {FileGroup::Documents, FileGroup::Images, FileGroup::Audio,
                                      FileGroup::Video,     FileGroup::Archives, FileGroup::Code,
                                      FileGroup::Programs,  FileGroup::Other};

QString SizeText(std::uint64_t bytes) {
    return mByteCalc::FormatByteCount(bytes, true, false, false);
}

QRect ToRect(const Treemap::Rect& r, QPoint origin) {
    // toAlignedRect takes the smallest whole-pixel rectangle covering the float one: x 10.4 with
    // width 5.2 ends at 15.6, giving x 10 and width 6.
    return QRectF(r.x + origin.x(), r.y + origin.y(), r.w, r.h).toAlignedRect();
}

// Whether white text reads better than black on `c`: by the brightness the
// eye sees (green counts most), not by the lightness of the colour model.
bool IsDark(const QColor& c) { return 299 * c.red() + 587 * c.green() + 114 * c.blue() < 150'000; }

} // namespace

// What one layout task hands back to the GUI thread. tree tells which tree it was made for, change
// is the wanted_ value it was started for, and origin is the widget position of the map area that
// the tiles' coordinates are relative to.
struct TreemapView::Frame {
    const Treemap::Tree* tree = nullptr;
    std::uint64_t change = 0;
    std::vector<Tile> tiles;
    QImage image;
    QPoint origin;
};

TreemapView::TreemapView(QWidget* parent) : QWidget(parent) {
    setObjectName("TreemapView");
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(120);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The watcher lives in the GUI thread, so finished arrives there and layoutFinished may touch
    // the widget's members.
    connect(&watcher_, &QFutureWatcher<std::shared_ptr<Frame>>::finished, this,
            &TreemapView::layoutFinished);
}

// Blocks until a running layout task returns, so no task is still running once the view and its
// watcher are gone.
TreemapView::~TreemapView() { watcher_.waitForFinished(); }

void TreemapView::setTree(std::shared_ptr<const Treemap::Tree> tree) {
    tree_ = std::move(tree);
    // An empty tree counts as none: the placeholder text shows and no layout runs.
    if (tree_ && tree_->Empty()) tree_.reset();
    // Everything shown belongs to the previous tree and is dropped at once; the crumbs are rebuilt
    // by the next paint.
    root_ = 0;
    highlight_ = Treemap::kNoNode;
    tiles_.clear();
    image_ = QImage();
    crumbs_.clear();
    requestLayout();
    update();
}

void TreemapView::setPathProvider(std::function<QString(std::uint32_t)> provider) {
    pathOf_ = std::move(provider);
    update();
}

void TreemapView::zoomTo(std::uint32_t node) {
    // Zooming to the current root requests no new layout.
    if (!tree_ || node >= tree_->Size() || node == root_) return;
    root_ = node;
    requestLayout();
    update();
}

bool TreemapView::zoomOut() {
    if (!tree_ || root_ >= tree_->Size()) return false;
    const std::uint32_t parent = tree_->At(root_).parent;
    if (parent == Treemap::kNoNode) return false;
    zoomTo(parent);
    return true;
}

void TreemapView::setHighlight(std::uint32_t node) {
    if (highlight_ == node) return;
    highlight_ = node;
    update();
}

// Pending while a task runs, or while the last frame applied is older than the last request.
bool TreemapView::layoutPending() const { return watcher_.isRunning() || shown_ != wanted_; }

QString TreemapView::pathOf(std::uint32_t node) const {
    return pathOf_ ? pathOf_(node) : QString::number(node);
}

QString TreemapView::nameOf(std::uint32_t node) const {
    const QString path = pathOf(node);
    const qsizetype slash = path.lastIndexOf('/');
    // Node 0 and a one-character path keep the whole path, so the root crumb never shrinks to an
    // empty tail; "/home/u/docs" gives "docs".
    return slash < 0 || path.size() == 1 || node == 0 ? path : path.mid(slash + 1);
}

QString TreemapView::tileName(const Tile& t) const {
    // Within this file, called only for File and Files tiles; every tile that is not a File tile
    // gets the name "files".
    if (t.kind != TileKind::File) return QStringLiteral("files");
    const std::string_view name = tree_->Files(t.node).Name(t.file);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

std::uint64_t TreemapView::tileBytes(const Tile& t) const {
    // A File tile's bytes come from its folder's file list; a Files tile shows the folder's own
    // bytes.
    return t.kind == TileKind::File ? tree_->Files(t.node).Bytes(t.file) : tree_->At(t.node).own;
}

int TreemapView::shownWidth() const {
    // The page may hold the view wider than it shows it (its right edge
    // under the page's own edge): the map keeps to the part that shows.
    QRect shown = rect();
    QPoint offset;
    // Each step adds this widget's offset within its parent and clips the visible part to the
    // parent's rect in this widget's coordinates, up to the window. A view 800 wide at x 0 in a
    // parent 600 wide shows 600.
    for (const QWidget* w = this; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        shown &= w->parentWidget()->rect().translated(-offset);
    }
    // A fully hidden view falls back to its full width.
    return shown.isEmpty() ? width() : std::min(width(), shown.right() + 1);
}

int TreemapView::crumbHeight() const { return fontMetrics().height() + 2 * kPad; }

int TreemapView::legendHeight(int width) const {
    const QFontMetrics fm = fontMetrics();
    // Wraps exactly as paintLegend does, so the height reserved matches the rows painted: a new
    // row starts only when an entry would pass the width and the row already holds one. Two rows
    // with a 16-pixel font take 2 × 19 + 3 = 41 pixels.
    int x = kPad, rows = 1;
    for (FileGroup g : kLegendGroups) {
        const int w = kSwatch + kPad + fm.horizontalAdvance(FileGroupTitle(g)) + 3 * kPad;
        if (x + w > width && x > kPad) {
            ++rows;
            x = kPad;
        }
        x += w;
    }
    return rows * (fm.height() + kPad) + kPad;
}

QRect TreemapView::mapArea() const {
    const int top = crumbHeight();
    const int bottom = legendHeight(shownWidth());
    // The height is clamped at 0, so a widget shorter than the breadcrumbs plus the legend gets an
    // empty area, and the layout task then makes no tiles.
    return QRect(0, top, shownWidth(), std::max(0, height() - top - bottom));
}

Treemap::LayoutOptions TreemapView::layoutOptions() const {
    Treemap::LayoutOptions o;
    o.minSide = kMinSide;
    o.border = 2;
    // One text line plus 2 pixels of header, and labels only on folders at least eight average
    // characters wide.
    o.header = float(fontMetrics().height() + 2);
    o.headerMinWidth = float(fontMetrics().averageCharWidth() * 8);
    return o;
}

void TreemapView::requestLayout() {
    // Each request supersedes older ones. Without a tree there is nothing to lay out, so the
    // request counts as shown at once.
    ++wanted_;
    if (!tree_) {
        shown_ = wanted_;
        return;
    }
    // One task at a time; a request made during a run is picked up by layoutFinished.
    if (!watcher_.isRunning()) startLayout();
}

void TreemapView::startLayout() {
    const QRect area = mapArea();
    // running_ records which request this task serves. The lambda captures copies, so the worker
    // reads none of the widget's members, and its shared_ptr keeps the tree alive if setTree
    // replaces it meanwhile.
    running_ = wanted_;
    auto tree = tree_;
    const std::uint32_t root = root_;
    const Treemap::LayoutOptions options = layoutOptions();
    const qreal dpr = devicePixelRatioF();
    const std::uint64_t change = wanted_;
    watcher_.setFuture(QtConcurrent::run([tree, root, area, options, dpr, change] {
        auto frame = std::make_shared<Frame>();
        frame->tree = tree.get();
        frame->change = change;
        frame->origin = area.topLeft();
        // A zero-sized area gives a frame with no tiles and a null image.
        if (area.width() > 0 && area.height() > 0) {
            frame->tiles = Treemap::Layout(
                *tree, root, {0, 0, float(area.width()), float(area.height())}, options);
            // The image is in device pixels: an area of 400 × 300 at ratio 1.5 gives 600 × 450,
            // and the ratio set on it makes it draw at 400 × 300.
            const QSize pixels(int(area.width() * dpr), int(area.height() * dpr));
            frame->image = Treemap::PaintTiles(*tree, frame->tiles, pixels, dpr);
        }
        return frame;
    }));
}

void TreemapView::layoutFinished() {
    const std::shared_ptr<Frame> frame = watcher_.result();
    // A layout of a tree no longer shown is dropped.
    if (frame && tree_ && frame->tree == tree_.get()) {
        tiles_ = std::move(frame->tiles);
        image_ = std::move(frame->image);
        tilesOrigin_ = frame->origin;
        shown_ = frame->change;
        update();
    }
    // If requests came in while this task ran, one new task serves the latest state and the ones
    // in between are skipped.
    if (tree_ && running_ != wanted_) startLayout();
    else if (!tree_) shown_ = wanted_;
}

int TreemapView::tileAt(const QPoint& pos) const {
    const QPoint local = pos - tilesOrigin_;
    // Tests pixel centres: pixel 10 is tested at 10.5.
    return Treemap::TileAt(tiles_, float(local.x()) + 0.5f, float(local.y()) + 0.5f);
}

std::uint32_t TreemapView::folderAt(const QPoint& pos) const {
    const int i = tileAt(pos);
    // Any tile maps to its node, so a click on a file, files or rest tile selects the folder that
    // holds it.
    return i < 0 ? Treemap::kNoNode : tiles_[std::size_t(i)].node;
}

QRect TreemapView::tileRectOf(std::uint32_t node) const {
    if (!tree_ || node >= tree_->Size()) return {};
    // The folder's own tile, else the tile of the nearest folder above it.
    for (std::uint32_t at = node; at != Treemap::kNoNode; at = tree_->At(at).parent) {
        for (const Tile& t : tiles_)
            if (t.node == at && t.kind == TileKind::Folder) return rectOf(t);
        if (at == root_) break;
    }
    return {};
}

QRect TreemapView::rectOf(const Tile& tile) const { return ToRect(tile.r, tilesOrigin_); }

QRect TreemapView::crumbRectOf(std::uint32_t node) const {
    // The rects are those of the last paint.
    for (const Crumb& c : crumbs_)
        if (c.node == node) return c.rect;
    return {};
}

void TreemapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize changes mapArea, so a new layout is needed; until it arrives the old image is
    // stretched.
    requestLayout();
}

void TreemapView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QRect area = mapArea();
    if (!tree_) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("Run a scan to see where the space goes."));
        paintLegend(p);
        return;
    }
    paintCrumbs(p);
    if (!image_.isNull()) {
        // While a new layout is made, the last picture stands in, stretched.
        const QRect target(tilesOrigin_, image_.deviceIndependentSize().toSize());
        // Drawn unscaled when it fits the area exactly, otherwise scaled into it, as after a
        // resize.
        if (target.size() == area.size() && target.topLeft() == area.topLeft())
            p.drawImage(area.topLeft(), image_);
        else
            p.drawImage(area, image_);
        // Labels and the highlight use the positions in tiles_, which match the picture only once
        // the latest layout is shown.
        if (shown_ == wanted_) paintLabels(p);
    }
    if (shown_ == wanted_ && highlight_ != Treemap::kNoNode) {
        const QRect r = tileRectOf(highlight_);
        if (!r.isEmpty()) {
            p.setPen(QPen(QColor(255, 210, 0), 3));
            p.setBrush(Qt::NoBrush);
            // A 3-pixel yellow frame inside a 1-pixel black outline.
            p.drawRect(r.adjusted(1, 1, -2, -2));
            p.setPen(QPen(Qt::black, 1));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    paintLegend(p);
}

void TreemapView::paintLabels(QPainter& p) const {
    const QFontMetrics fm = fontMetrics();
    const Treemap::LayoutOptions o = layoutOptions();
    p.setClipRect(mapArea());
    for (const Tile& t : tiles_) {
        const QRect r = ToRect(t.r, tilesOrigin_);
        if (t.kind == TileKind::Folder) {
            const float innerW = t.r.w - 2 * o.border;
            const float innerH = t.r.h - 2 * o.border;
            // A folder is labelled only when its inner height holds three header strips and its
            // width reaches headerMinWidth: with a 16-pixel font the header is 18, so the inner
            // height must be at least 54.
            if (innerH < 3 * o.header || innerW < o.headerMinWidth) continue;
            // The size stays whole; the name gives way first.
            const QString size = QStringLiteral("  ") + SizeText(tree_->At(t.node).total);
            const QRect strip(r.x() + 4, r.y() + int(o.border), r.width() - 8, int(o.header));
            const int room = strip.width() - fm.horizontalAdvance(size) - 2;
            const QString name = nameOf(t.node);
            // If three characters and an ellipsis fit beside the size, the name is elided in the
            // middle and the size appended; otherwise the size is dropped and the name alone is
            // elided at the right over the whole strip.
            const QString text = room >= fm.horizontalAdvance(name.left(3) + QChar(0x2026))
                                     ? fm.elidedText(name, Qt::ElideMiddle, room) + size
                                     : fm.elidedText(name, Qt::ElideRight, strip.width());
            p.setPen(Qt::black);
            p.drawText(strip, Qt::AlignLeft | Qt::AlignVCenter, text);
        } else if (t.kind == TileKind::File || t.kind == TileKind::Files) {
            // Most file tiles are far too small for any text: skip them
            // before the size is written out and measured.
            if (r.height() < fm.height() + 4 || r.width() < 3 * fm.averageCharWidth() + 8)
                continue;
            const QString size = SizeText(tileBytes(t));
            const QRect inner = r.adjusted(3, 2, -3, -2);
            // The size shows whole or not at all; the tool tip has it.
            if (inner.width() < fm.horizontalAdvance(size) + 2) continue;
            const QString name = tileName(t);
            const QColor c = Treemap::GroupColour(Treemap::TileGroup(*tree_, t));
            p.setPen(IsDark(c) ? Qt::white : Qt::black);
            // Two lines when the tile is tall enough: the name elided in the middle, the size
            // below. Otherwise one line with name and size if it fits, else the size alone.
            if (r.height() >= 2 * fm.height() + 4) {
                p.drawText(inner, Qt::AlignCenter,
                           fm.elidedText(name, Qt::ElideMiddle, inner.width()) + '\n' + size);
            } else {
                const QString line = name + ' ' + size;
                p.drawText(inner, Qt::AlignCenter,
                           inner.width() >= fm.horizontalAdvance(line) + 2 ? line : size);
            }
        }
    }
    p.setClipping(false);
}

void TreemapView::paintCrumbs(QPainter& p) {
    // Rebuilt on every paint, so clicks hit where the crumbs were last drawn.
    crumbs_.clear();
    const QFontMetrics fm = fontMetrics();
    const int h = crumbHeight();
    p.setPen(palette().color(QPalette::WindowText));
    int x = kPad;
    const QString separator = QStringLiteral(" \u203A ");
    const std::vector<std::uint32_t> path = tree_->PathTo(root_);
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The first crumb shows the root's full path, the later ones only their names.
        const QString name = i == 0 ? pathOf(path[i]) : nameOf(path[i]);
        const int w = fm.horizontalAdvance(name) + 2; // elidedText wants a little room
        // The width is clamped to what is left of the shown width, down to 0, so a long path
        // squeezes its later crumbs.
        const QRect r(x, 0, std::min(w, std::max(0, shownWidth() - x - kPad)), h);
        const bool current = i + 1 == path.size();
        QFont f = p.font();
        // Crumbs above the current one are underlined and in the link colour; the current one is
        // plain.
        f.setUnderline(!current);
        p.setFont(f);
        p.setPen(current ? palette().color(QPalette::WindowText) : palette().color(QPalette::Link));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(name, Qt::ElideMiddle, r.width()));
        crumbs_.push_back({r, path[i]});
        x += r.width();
        f.setUnderline(false);
        p.setFont(f);
        if (!current) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRect(x, 0, fm.horizontalAdvance(separator), h), Qt::AlignVCenter, separator);
            x += fm.horizontalAdvance(separator);
        }
    }
    const QString total = QStringLiteral("  ") + SizeText(tree_->At(root_).total);
    // The total shows only when it fits whole.
    if (x + fm.horizontalAdvance(total) < shownWidth()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(x, 0, shownWidth() - x, h), Qt::AlignLeft | Qt::AlignVCenter, total);
    }
}

void TreemapView::paintLegend(QPainter& p) const {
    const QFontMetrics fm = fontMetrics();
    const int lineH = fm.height() + kPad;
    int x = kPad;
    int y = height() - legendHeight(shownWidth()) + kPad;
    for (FileGroup g : kLegendGroups) {
        const QString title = QString::fromLatin1(FileGroupTitle(g));
        const int w = kSwatch + kPad + fm.horizontalAdvance(title) + 3 * kPad;
        // The same wrap rule as legendHeight; the two must change together.
        if (x + w > shownWidth() && x > kPad) {
            x = kPad;
            y += lineH;
        }
        const QRect swatch(x, y + (fm.height() - kSwatch) / 2, kSwatch, kSwatch);
        p.fillRect(swatch, Treemap::GroupColour(g));
        p.setPen(QColor(90, 90, 90));
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(x + kSwatch + kPad, y, w, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   title);
        x += w;
    }
}

void TreemapView::mousePressEvent(QMouseEvent* event) {
    // Focus is taken so Backspace reaches keyPressEvent.
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // Crumbs are tested before tiles.
        for (const Crumb& c : crumbs_) {
            if (c.rect.contains(pos)) {
                zoomTo(c.node);
                return;
            }
        }
    }
    // Left and right buttons both select the folder under the pointer; a right release over a tile
    // then asks for the menu.
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    const std::uint32_t node = folderAt(pos);
    if (node == Treemap::kNoNode) return;
    setHighlight(node);
    emit folderClicked(node);
}

void TreemapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton &&
        folderAt(event->position().toPoint()) != Treemap::kNoNode)
        emit resultsMenuRequested(event->globalPosition().toPoint());
}

void TreemapView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const std::uint32_t node = folderAt(event->position().toPoint());
    // The first press of the double click has already highlighted the folder.
    if (node != Treemap::kNoNode) zoomTo(node);
}

void TreemapView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace) {
        zoomOut();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TreemapView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && tree_) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int i = tileAt(help->pos());
        // Outside every tile the tip is hidden and the event ignored, but it is still reported as
        // handled, so QWidget::event does not deal with it.
        if (i < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const Tile& t = tiles_[std::size_t(i)];
        const Treemap::Node& n = tree_->At(t.node);
        QString tip;
        switch (t.kind) {
        case TileKind::Folder:
            tip = pathOf(t.node) + '\n' + SizeText(n.total) + QStringLiteral(" with subfolders");
            break;
        case TileKind::File:
            tip = tileName(t) + '\n' + SizeText(tileBytes(t)) + QStringLiteral(", ") +
                  QString::fromLatin1(FileGroupTitle(Treemap::TileGroup(*tree_, t))) +
                  QStringLiteral("\nIn ") + pathOf(t.node);
            break;
        case TileKind::Files:
            tip = QStringLiteral("Files in ") + pathOf(t.node) + '\n' + SizeText(n.own) +
                  QStringLiteral("; the largest is of the type ") +
                  QString::fromLatin1(FileGroupTitle(n.group));
            break;
        case TileKind::Rest:
            tip = QStringLiteral("Entries too small to show in ") + pathOf(t.node);
            break;
        }
        QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace kes

#include "moc_TreemapView.cpp"
