/*
 * Converts an AviClip into premultiplied ARGB frames once, at Open. A QTimer set to the clip's
 * interval then steps current_ through the frames, and paintEvent draws the current one centred.
 * Close empties the frames, so hasClip gates Play, advance and painting.
 */
#include "common/AnimationControl.h"

#include <QPainter>

namespace kes {

namespace {
// The size the dialog reserves for a clip, so it does not jump when a clip
// is missing or replaced.
constexpr QSize kDefaultClipSize(272, 60);

QVector<QImage> drawableFrames(const AviClip& clip) {
    QVector<QImage> out;
    out.reserve(clip.frameCount());
    // The palette index of frame 0's top-left pixel marks the transparent colour in every frame;
    // an index past a frame's colour table changes nothing.
    const int transparentIndex = clip.frame(0).pixelIndex(0, 0);
    for (int i = 0; i < clip.frameCount(); ++i) {
        QImage f = clip.frame(i);
        QVector<QRgb> colours = f.colorTable();
        if (transparentIndex < colours.size()) colours[transparentIndex] = qRgba(0, 0, 0, 0);
        f.setColorTable(colours);
        out.push_back(f.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return out;
}
} // namespace

AnimationControl::AnimationControl(QWidget* parent) : QWidget(parent) {
    connect(&timer_, &QTimer::timeout, this, &AnimationControl::advance);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool AnimationControl::Open(const QString& path) {
    Close();
    const std::optional<AviClip> clip = path.isEmpty() ? std::nullopt : AviClip::fromFile(path);
    if (!clip) return false;
    frames_ = drawableFrames(*clip);
    timer_.setInterval(clip->frameIntervalMs());
    update();
    return true;
}

void AnimationControl::Play() {
    if (!hasClip()) return;
    current_ = 0;
    update();
    // A single frame needs no timer; it is simply drawn.
    if (frames_.size() > 1) timer_.start();
}

void AnimationControl::Stop() { timer_.stop(); }

void AnimationControl::Close() {
    timer_.stop();
    frames_.clear();
    current_ = 0;
    update();
}

QSize AnimationControl::sizeHint() const {
    return hasClip() ? frames_.front().size().expandedTo(kDefaultClipSize) : kDefaultClipSize;
}

void AnimationControl::advance() {
    if (!hasClip()) return;
    // Wraps to the first frame, so with 3 frames current_ goes 0, 1, 2, 0.
    current_ = (current_ + 1) % int(frames_.size());
    update();
}

void AnimationControl::paintEvent(QPaintEvent*) {
    if (!hasClip()) return;
    const QImage& f = frames_.at(current_);
    QPainter p(this);
    // Centring keeps a smaller clip in the middle of a widget sized to at least 272 by 60.
    p.drawImage((width() - f.width()) / 2, (height() - f.height()) / 2, f);
}

} // namespace kes

#include "moc_AnimationControl.cpp"
