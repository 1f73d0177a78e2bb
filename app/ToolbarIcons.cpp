/*
 * Paints the toolbar pictures with QPainter rather than loading image files. ToolbarIcon renders
 * one drawing at four pixel sizes, and paintKey picks that drawing from a chain of key
 * comparisons. The drawings are built from a few shared helpers for folders, pages, magnifiers,
 * check boxes and list rows. A key that matches no branch gives transparent pixmaps.
 */
#include "app/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <utility>

namespace kes {
namespace {

// All pictures are drawn on a 32 x 32 grid and scaled by the painter.
void drawFolder(QPainter& p, QColor c = QColor(230, 180, 60)) {
    // A folder with a tab: the tab runs from (3,9) to (12,9) and slopes down to (15,12), and the
    // body spans x 3 to 29 and y 12 to 27. The border is the fill colour darkened by 150, that is,
    // at two thirds of its brightness.
    QPainterPath path;
    path.moveTo(3, 9);
    path.lineTo(12, 9);
    path.lineTo(15, 12);
    path.lineTo(29, 12);
    path.lineTo(29, 27);
    path.lineTo(3, 27);
    path.closeSubpath();
    p.setPen(QPen(c.darker(150), 1.5));
    p.setBrush(c);
    p.drawPath(path);
}

void drawPage(QPainter& p, QRectF r) {
    p.setPen(QPen(QColor(90, 90, 110), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 150, 170), 1.2));
    // Text lines are drawn every 4 units, starting 4 below the top, while they stay more than 2
    // above the bottom. For the Search page (top 3, bottom 24) that gives lines at 7, 11, 15 and
    // 19; 23 is not below 22.
    for (double y = r.top() + 4; y < r.bottom() - 2; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void drawMagnifier(QPainter& p, QPointF c, double r) {
    p.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
    // The handle starts 0.7 r down and right of the centre, which is about on the rim (0.7·√2 ≈
    // 0.99 r). The glass is drawn after it, so its translucent fill covers the handle's inner end.
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.7, r * 1.7));
    p.setPen(QPen(QColor(40, 70, 140), 2.5));
    p.setBrush(QColor(200, 225, 255, 200));
    p.drawEllipse(c, r, r);
}

void drawCheckBox(QPainter& p, QRectF r, bool checked, bool selected = false) {
    p.setPen(QPen(QColor(60, 60, 80), 1.5));
    p.setBrush(selected ? QColor(190, 210, 250) : Qt::white);
    p.drawRect(r);
    if (checked) {
        p.setPen(QPen(QColor(20, 130, 40), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        // The tick's points are fractions of the box (20%/55%, then 42%/78%, then 82%/22%), so it
        // fits any box size.
        tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
        tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
        tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.22);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

void drawRows(QPainter& p, bool selectedPattern, bool invert) {
    for (int i = 0; i < 4; ++i) {
        // Without a pattern no row is selected. With one, every row is, or only rows 1 and 3 when
        // inverted.
        bool sel = selectedPattern ? (invert ? (i % 2 == 1) : true) : false;
        // Rows are 5 high and start every 6.5 units, so row 3 runs from 23.5 to 28.5.
        QRectF row(4, 4 + i * 6.5, 24, 5);
        p.setPen(Qt::NoPen);
        p.setBrush(sel ? QColor(60, 110, 200) : QColor(200, 200, 210));
        p.drawRect(row);
    }
}

void drawChecks(QPainter& p, int mode) {
    // mode 0 all checked, 1 none, 2 selected checked, 3 inverted
    for (int i = 0; i < 3; ++i) {
        QRectF box(4, 3 + i * 9.5, 8, 8);
        // Three boxes sit 9.5 apart. Mode 2 ticks and shades rows 0 and 2, and mode 3 ticks only
        // the middle row, the reverse of mode 2.
        bool checked = mode == 0 || (mode == 2 && i != 1) || (mode == 3 && i == 1);
        drawCheckBox(p, box, checked, mode == 2 && i != 1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 150, 165));
        p.drawRect(QRectF(15, 5 + i * 9.5, 13, 3.5));
    }
}

void drawExport(QPainter& p) {
    drawPage(p, QRectF(5, 3, 17, 23));
    p.setPen(QPen(QColor(20, 120, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A right-pointing arrow leaving the page: the shaft runs along y 20 to x 28, and two barbs
    // meet near its tip.
    p.drawLine(QPointF(15, 20), QPointF(28, 20));
    p.drawLine(QPointF(24, 15.5), QPointF(28.5, 20));
    p.drawLine(QPointF(24, 24.5), QPointF(28.5, 20));
}

void paintKey(QPainter& p, const QString& key) {
    // Each key must match exactly, letter case included.
    if (key == "Croot") {
        drawFolder(p);
        p.setPen(QPen(QColor(40, 90, 40), 2.5));
        p.drawLine(QPointF(16, 25), QPointF(16, 15));
        p.drawLine(QPointF(12, 19), QPointF(16, 15));
        p.drawLine(QPointF(20, 19), QPointF(16, 15));
    } else if (key == "Search") {
        drawPage(p, QRectF(3, 3, 16, 21));
        drawMagnifier(p, QPointF(17, 16), 6.5);
    } else if (key == "Export") {
        drawExport(p);
    } else if (key == "Large") {
        p.setPen(QPen(QColor(60, 60, 90), 1.2));
        p.setBrush(QColor(120, 160, 220));
        p.drawRect(QRectF(3, 3, 11, 11));
        p.drawRect(QRectF(18, 3, 11, 11));
        p.drawRect(QRectF(3, 18, 11, 11));
        p.drawRect(QRectF(18, 18, 11, 11));
    } else if (key == "Small") {
        p.setPen(Qt::NoPen);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c) {
                p.setBrush(QColor(120, 160, 220));
                p.drawRect(QRectF(3 + c * 14, 5 + r * 8, 5, 5));
                p.setBrush(QColor(150, 150, 165));
                p.drawRect(QRectF(9 + c * 14, 6.5 + r * 8, 5, 2));
            }
    } else if (key == "List") {
        p.setPen(Qt::NoPen);
        for (int r = 0; r < 4; ++r) {
            p.setBrush(QColor(120, 160, 220));
            p.drawRect(QRectF(4, 4 + r * 6.5, 5, 5));
            p.setBrush(QColor(150, 150, 165));
            p.drawRect(QRectF(11, 5.5 + r * 6.5, 17, 2));
        }
    } else if (key == "Report") {
        p.setPen(QPen(QColor(90, 90, 110), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 4, 26, 24));
        p.setBrush(QColor(200, 205, 220));
        p.drawRect(QRectF(3, 4, 26, 5));
        for (int r = 0; r < 3; ++r)
            p.drawLine(QPointF(3, 15 + r * 5), QPointF(29, 15 + r * 5));
        p.drawLine(QPointF(13, 4), QPointF(13, 28));
    } else if (key == "CV") {
        p.setPen(QPen(QColor(90, 90, 110), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 4, 26, 24));
        p.setBrush(QColor(230, 180, 60));
        p.drawRect(QRectF(3, 4, 9, 24));
        p.setPen(QPen(QColor(120, 80, 20), 1.2));
        for (int r = 0; r < 4; ++r) p.drawLine(QPointF(5, 9 + r * 5), QPointF(10, 9 + r * 5));
    } else if (key == "Treemap") {
        p.setPen(QPen(QColor(60, 60, 80), 1.2));
        // The four tiles fill x 3 to 29 and y 3 to 29 without overlapping.
        const std::pair<QRectF, QColor> tiles[] = {
            {QRectF(3, 3, 15, 26), QColor(66, 133, 214)},
            {QRectF(18, 3, 11, 15), QColor(230, 160, 40)},
            {QRectF(18, 18, 6, 11), QColor(60, 170, 110)},
            {QRectF(24, 18, 5, 11), QColor(214, 70, 70)}};
        for (const auto& [r, c] : tiles) {
            p.setBrush(c);
            p.drawRect(r);
        }
    } else if (key == "DA") {
        p.setPen(QPen(QColor(60, 60, 80), 1.2));
        for (int i = 0; i < 3; ++i) {
            QColor c[] = {QColor(70, 130, 200), QColor(200, 150, 50), QColor(190, 60, 60)};
            p.setBrush(c[i]);
            p.drawRoundedRect(QRectF(4, 4 + i * 8.5, 24, 7), 2, 2);
            p.setBrush(QColor(120, 240, 120));
            p.drawEllipse(QPointF(24, 7.5 + i * 8.5), 1.5, 1.5);
        }
    } else if (key == "Clear") {
        drawRows(p, false, false);
        p.setPen(QPen(QColor(200, 30, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
    } else if (key == "Select") {
        drawRows(p, true, false);
    } else if (key == "Invert") {
        drawRows(p, true, true);
    } else if (key == "ChkAll") {
        drawChecks(p, 0);
    } else if (key == "UnChkAll") {
        drawChecks(p, 1);
    } else if (key == "ChkSel") {
        drawChecks(p, 2);
    } else if (key == "ChkUnSel") {
        drawChecks(p, 3);
    } else if (key == "ExpRes") {
        // The Export picture with a blue bar across the top of the page.
        drawExport(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 110, 200));
        p.drawRect(QRectF(8, 6, 11, 3));
    } else if (key == "Fldr") {
        drawFolder(p);
    } else if (key == "File") {
        drawPage(p, QRectF(7, 3, 18, 26));
    }
}

} // namespace

QIcon ToolbarIcon(const QString& key) {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Scaling by size/32 maps the 32-unit grid onto the pixmap, for example by 0.5 at 16
        // pixels and by 1.5 at 48.
        p.scale(size / 32.0, size / 32.0);
        paintKey(p, key);
        // Painting ends before the pixmap goes into the icon; QIcon then picks the nearest of the
        // four sizes for each use.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace kes
