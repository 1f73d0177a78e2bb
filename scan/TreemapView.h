#pragma once
// The treemap of the last folder scan: a squarified picture of the folders
// and their files, a breadcrumb of the folder shown above it and a legend of
// the colours below. Layout and painting run on a worker thread; the widget
// shows the last finished picture and draws the labels, the breadcrumb and
// the highlight itself.
#include "scan/TreemapLayout.h"

#include <QFutureWatcher>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace kes {

class TreemapView : public QWidget {
    Q_OBJECT

public:
    explicit TreemapView(QWidget* parent = nullptr);
    ~TreemapView() override;
    Q_DISABLE_COPY_MOVE(TreemapView)

    // The tree of a finished scan (node i is the folder list's row i in scan
    // order), shown from its root. Null clears the view.
    void setTree(std::shared_ptr<const Treemap::Tree> tree);
    [[nodiscard]] const Treemap::Tree* tree() const { return tree_.get(); }
    // The display path of a folder, for the labels, tips and breadcrumb.
    void setPathProvider(std::function<QString(std::uint32_t node)> provider);

    // The folder whose tile fills the view.
    [[nodiscard]] std::uint32_t zoomRoot() const { return root_; }
    void zoomTo(std::uint32_t node);
    // One level up; false at the top.
    bool zoomOut();

    // The folder whose tile is framed (the list's current row).
    void setHighlight(std::uint32_t node);
    [[nodiscard]] std::uint32_t highlighted() const { return highlight_; }

    // True while a layout for the present size or zoom is still being made.
    [[nodiscard]] bool layoutPending() const;
    // The tiles on screen (widget coordinates), and where the tile that
    // stands for `node` is (its own tile, else the nearest folder above it
    // that has one); an empty rectangle when none is shown.
    [[nodiscard]] const std::vector<Treemap::Tile>& tiles() const { return tiles_; }
    [[nodiscard]] QRect tileRectOf(std::uint32_t node) const;
    // Where one of tiles() is, in widget coordinates.
    [[nodiscard]] QRect rectOf(const Treemap::Tile& tile) const;
    // Where the breadcrumb's entry for `node` is, empty when not shown.
    [[nodiscard]] QRect crumbRectOf(std::uint32_t node) const;

signals:
    // A tile was clicked: the folder it is, or the folder holding its file.
    void folderClicked(std::uint32_t node);
    // The right mouse button was released over a tile (global position),
    // after the tile's folder was clicked.
    void resultsMenuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Frame;
    struct Crumb {
        QRect rect;
        std::uint32_t node;
    };
    [[nodiscard]] QRect mapArea() const;
    [[nodiscard]] int shownWidth() const;
    [[nodiscard]] int crumbHeight() const;
    [[nodiscard]] int legendHeight(int width) const;
    [[nodiscard]] Treemap::LayoutOptions layoutOptions() const;
    [[nodiscard]] QString pathOf(std::uint32_t node) const;
    [[nodiscard]] QString nameOf(std::uint32_t node) const;
    // A file tile's label and size ("files" and the folder's own bytes for
    // a folder's files tile).
    [[nodiscard]] QString tileName(const Treemap::Tile& t) const;
    [[nodiscard]] std::uint64_t tileBytes(const Treemap::Tile& t) const;
    [[nodiscard]] int tileAt(const QPoint& pos) const;
    [[nodiscard]] std::uint32_t folderAt(const QPoint& pos) const;
    void requestLayout();
    void startLayout();
    void layoutFinished();
    void paintLabels(QPainter& p) const;
    void paintCrumbs(QPainter& p);
    void paintLegend(QPainter& p) const;

    std::shared_ptr<const Treemap::Tree> tree_;
    std::function<QString(std::uint32_t)> pathOf_;
    std::uint32_t root_ = 0;
    std::uint32_t highlight_ = Treemap::kNoNode;

    // The picture on screen and the layout it was painted from.
    QImage image_;
    std::vector<Treemap::Tile> tiles_;
    QPoint tilesOrigin_;
    std::vector<Crumb> crumbs_;

    // The worker: one layout at a time; a change while it runs asks for one
    // more when it ends.
    QFutureWatcher<std::shared_ptr<Frame>> watcher_;
    std::uint64_t wanted_ = 0;  // bumped by every change of tree, size or zoom
    std::uint64_t running_ = 0; // the change the running layout is for
    std::uint64_t shown_ = 0;   // the change the picture on screen is for
};

} // namespace kes
