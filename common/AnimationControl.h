#pragma once
// Plays an AVI clip (see AviClip) in a loop at the clip's frame rate. The
// colour of the first frame's top-left pixel is drawn transparent, so a clip
// sits on the dialog's own background. A clip that cannot be opened leaves
// the control empty.
#include "common/AviClip.h"

#include <QTimer>
#include <QWidget>
#include <optional>

namespace kes {

class AnimationControl : public QWidget {
    Q_OBJECT
public:
    explicit AnimationControl(QWidget* parent = nullptr);

    // Loads the clip and shows its first frame; false (and empty) when the
    // file is missing or damaged.
    bool Open(const QString& path);
    void Play();   // from the first frame, looping
    void Stop();   // keeps the current frame on screen
    void Close();  // no clip, nothing drawn

    bool hasClip() const { return !frames_.isEmpty(); }
    bool isPlaying() const { return timer_.isActive(); }
    int currentFrame() const { return current_; }
    int frameCount() const { return int(frames_.size()); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void advance();

    QVector<QImage> frames_; // ready to draw, with the transparent colour applied
    int current_ = 0;
    QTimer timer_;
};

} // namespace kes
