#pragma once
// A reader for the small animation clips the busy dialog plays: RIFF AVI files
// with one video stream of 8-bit palettized frames, stored uncompressed
// (BI_RGB) or run-length encoded (BI_RLE8). Nothing else is supported.
//
// The input is untrusted: every size field is checked against the bytes that
// are really there, dimensions and the decoded total are capped, and a file
// that is damaged in any way gives no clip rather than a partial or wrong one.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>
#include <optional>

namespace kes {

class AviClip {
public:
    // Limits that keep a damaged or hostile header from asking for huge memory.
    static constexpr int kMaxSide = 2048;
    static constexpr int kMaxFrames = 10000;
    static constexpr qint64 kMaxTotalPixels = 64LL * 1024 * 1024;

    // Reads and decodes a whole clip; nullopt when the file is missing,
    // unreadable, of another kind, or damaged.
    [[nodiscard]] static std::optional<AviClip> fromFile(const QString& path);
    [[nodiscard]] static std::optional<AviClip> fromBytes(const QByteArray& data);

    int frameCount() const { return int(frames_.size()); }
    const QImage& frame(int index) const { return frames_.at(index); }
    QSize size() const { return size_; }
    // Time between two frames, from the stream's rate (or the main header),
    // kept within 10 ms .. 2 s so that a strange header cannot stall or flood.
    int frameIntervalMs() const { return intervalMs_; }

private:
    AviClip() = default;
    QVector<QImage> frames_; // Format_Indexed8, each with the clip's palette
    QSize size_;
    int intervalMs_ = 100;

    friend class AviParser;
};

} // namespace kes
