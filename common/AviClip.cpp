#include "common/AviClip.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kes {

namespace {

constexpr quint32 fourcc(const char (&s)[5]) {
    return quint32(uchar(s[0])) | quint32(uchar(s[1])) << 8 | quint32(uchar(s[2])) << 16 |
           quint32(uchar(s[3])) << 24;
}

constexpr quint32 kBiRgb = 0;
constexpr quint32 kBiRle8 = 1;

// A view of bytes that are known to be inside the file.
struct Bytes {
    const uchar* data = nullptr;
    qsizetype size = 0;

    bool has(qsizetype offset, qsizetype count) const {
        return offset >= 0 && count >= 0 && offset <= size && count <= size - offset;
    }
    quint16 u16(qsizetype offset) const {
        return quint16(data[offset] | data[offset + 1] << 8);
    }
    quint32 u32(qsizetype offset) const {
        return quint32(data[offset]) | quint32(data[offset + 1]) << 8 |
               quint32(data[offset + 2]) << 16 | quint32(data[offset + 3]) << 24;
    }
    Bytes sub(qsizetype offset, qsizetype count) const { return {data + offset, count}; }
};

struct Chunk {
    quint32 id = 0;
    quint32 listType = 0; // for LIST chunks
    Bytes body;           // for LIST chunks: the contents after the list type
};

// Walks the chunks of one RIFF level. A chunk whose size runs past its parent
// ends the walk and marks the level as damaged.
class ChunkWalker {
public:
    explicit ChunkWalker(Bytes level) : level_(level) {}

    bool next(Chunk& out) {
        if (pos_ >= level_.size) return false;
        if (!level_.has(pos_, 8)) return fail();
        const quint32 id = level_.u32(pos_);
        const quint32 size = level_.u32(pos_ + 4);
        if (!level_.has(pos_ + 8, qsizetype(size))) return fail();
        out = {};
        out.id = id;
        out.body = level_.sub(pos_ + 8, qsizetype(size));
        if (id == fourcc("LIST")) {
            if (size < 4) return fail();
            out.listType = out.body.u32(0);
            out.body = out.body.sub(4, out.body.size - 4);
        }
        // Chunks are padded to an even length; the pad byte may be missing at the very end.
        pos_ += 8 + qsizetype(size) + (size & 1);
        return true;
    }
    bool damaged() const { return damaged_; }

private:
    bool fail() {
        damaged_ = true;
        return false;
    }
    Bytes level_;
    qsizetype pos_ = 0;
    bool damaged_ = false;
};

struct VideoFormat {
    int streamIndex = -1;
    quint32 scale = 0, rate = 0, length = 0;
    int width = 0, height = 0;
    bool topDown = false;
    quint32 compression = 0;
    QVector<QRgb> palette;
};

struct Headers {
    quint32 microSecPerFrame = 0;
    quint32 totalFrames = 0;
    bool haveMain = false;
    VideoFormat video;
};

bool readFormat(Bytes strf, VideoFormat& v) {
    if (!strf.has(0, 40)) return false;
    const quint32 biSize = strf.u32(0);
    const qint64 width = qint32(strf.u32(4));
    const qint64 height = qint32(strf.u32(8));
    const quint16 bitCount = strf.u16(14);
    const quint32 compression = strf.u32(16);
    const quint32 clrUsed = strf.u32(32);
    if (biSize < 40 || biSize > quint32(strf.size)) return false;
    if (bitCount != 8 || (compression != kBiRgb && compression != kBiRle8)) return false;
    if (width < 1 || width > AviClip::kMaxSide) return false;
    if (height == 0 || height > AviClip::kMaxSide || height < -AviClip::kMaxSide) return false;
    // Run-length encoded bitmaps are always stored bottom-up.
    if (height < 0 && compression == kBiRle8) return false;
    if (clrUsed > 256) return false;
    const qsizetype colours = clrUsed ? qsizetype(clrUsed) : 256;
    // Writers often leave the palette out when clrUsed is 0 and the chunk ends;
    // accept whatever whole entries are there, black for the rest.
    const qsizetype present = std::min(colours, (strf.size - qsizetype(biSize)) / 4);
    if (clrUsed && present < colours) return false;
    v.palette.fill(qRgb(0, 0, 0), 256);
    for (qsizetype i = 0; i < present; ++i) {
        const qsizetype o = qsizetype(biSize) + i * 4;
        v.palette[i] = qRgb(strf.data[o + 2], strf.data[o + 1], strf.data[o]);
    }
    v.width = int(width);
    v.height = int(height < 0 ? -height : height);
    v.topDown = height < 0;
    v.compression = compression;
    return true;
}

bool readStreamList(Bytes strl, int index, Headers& h) {
    ChunkWalker walk(strl);
    Chunk c;
    bool isVideo = false;
    VideoFormat v;
    while (walk.next(c)) {
        if (c.id == fourcc("strh")) {
            if (!c.body.has(0, 36)) return false;
            isVideo = c.body.u32(0) == fourcc("vids");
            v.scale = c.body.u32(20);
            v.rate = c.body.u32(24);
            v.length = c.body.u32(32);
        } else if (c.id == fourcc("strf") && isVideo) {
            if (!readFormat(c.body, v)) return false;
            v.streamIndex = index;
        }
    }
    if (walk.damaged()) return false;
    // The first video stream is the clip; a second one is ignored.
    if (isVideo && h.video.streamIndex < 0) {
        if (v.streamIndex < 0) return false; // a video stream without a format
        h.video = v;
    }
    return true;
}

bool readHeaders(Bytes hdrl, Headers& h) {
    ChunkWalker walk(hdrl);
    Chunk c;
    int streams = 0;
    while (walk.next(c)) {
        if (c.id == fourcc("avih")) {
            if (!c.body.has(0, 56)) return false;
            h.microSecPerFrame = c.body.u32(0);
            h.totalFrames = c.body.u32(16);
            h.haveMain = true;
        } else if (c.id == fourcc("LIST") && c.listType == fourcc("strl")) {
            if (streams >= 100 || !readStreamList(c.body, streams, h)) return false;
            ++streams;
        }
    }
    return !walk.damaged() && h.haveMain && h.video.streamIndex >= 0;
}

// Uncompressed rows are padded to four bytes.
bool decodeRgb(Bytes src, const VideoFormat& v, QImage& img) {
    const qsizetype stride = (qsizetype(v.width) + 3) & ~qsizetype(3);
    if (!src.has(0, stride * v.height)) return false;
    for (int y = 0; y < v.height; ++y) {
        const int row = v.topDown ? y : v.height - 1 - y;
        std::memcpy(img.scanLine(row), src.data + stride * y, size_t(v.width));
    }
    return true;
}

// RLE8 paints over the previous frame: pixels it does not reach keep their
// value (delta frames). Any write outside the bitmap means the data is damaged.
bool decodeRle8(Bytes src, const VideoFormat& v, QImage& img) {
    qint64 x = 0, y = 0; // y counts from the bottom row
    qsizetype pos = 0;
    auto put = [&](qint64 count, auto&& valueAt) {
        if (y >= v.height || x + count > v.width) return false;
        uchar* line = img.scanLine(int(v.height - 1 - y));
        for (qint64 i = 0; i < count; ++i) line[x + i] = valueAt(i);
        x += count;
        return true;
    };
    while (src.has(pos, 2)) {
        const uchar count = src.data[pos];
        const uchar value = src.data[pos + 1];
        pos += 2;
        if (count > 0) {
            if (!put(count, [value](qint64) { return value; })) return false;
        } else if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // move right and up
            if (!src.has(pos, 2)) return false;
            x += src.data[pos];
            y += src.data[pos + 1];
            pos += 2;
        } else { // a run of literal bytes, padded to an even count
            if (!src.has(pos, value)) return false;
            const uchar* literal = src.data + pos;
            if (!put(value, [literal](qint64 i) { return literal[i]; })) return false;
            pos += value + (value & 1);
        }
    }
    return true; // the end-of-bitmap mark is optional
}

class FrameDecoder {
public:
    explicit FrameDecoder(const VideoFormat& v) : v_(v) {
        const int digits = v.streamIndex;
        const char tens = char('0' + digits / 10), ones = char('0' + digits % 10);
        const char db[5] = {tens, ones, 'd', 'b', 0}, dc[5] = {tens, ones, 'd', 'c', 0};
        idRaw_ = fourcc(db);
        idCompressed_ = fourcc(dc);
    }

    // Walks a movi list (and any 'rec ' lists inside it).
    bool walk(Bytes level) {
        ChunkWalker w(level);
        Chunk c;
        while (w.next(c)) {
            if (c.id == fourcc("LIST") && c.listType == fourcc("rec ")) {
                if (!walk(c.body)) return false;
            } else if (c.id == idRaw_ || c.id == idCompressed_) {
                if (!addFrame(c.body)) return false;
            }
        }
        return !w.damaged();
    }

    QVector<QImage> takeFrames() { return std::move(frames_); }

private:
    bool addFrame(Bytes src) {
        if (frames_.size() >= AviClip::kMaxFrames) return false;
        const qint64 pixels = qint64(v_.width) * v_.height;
        if ((frames_.size() + 1) * pixels > AviClip::kMaxTotalPixels) return false;
        // An empty chunk repeats the frame before it.
        if (src.size == 0) {
            if (frames_.isEmpty()) return false;
            frames_.push_back(frames_.back());
            return true;
        }
        QImage img;
        if (frames_.isEmpty()) {
            img = QImage(v_.width, v_.height, QImage::Format_Indexed8);
            if (img.isNull()) return false;
            img.setColorTable(v_.palette);
            img.fill(0);
        } else {
            img = frames_.back().copy();
            if (img.isNull()) return false;
        }
        const bool ok = v_.compression == kBiRle8 ? decodeRle8(src, v_, img)
                                                  : decodeRgb(src, v_, img);
        if (!ok) return false;
        frames_.push_back(std::move(img));
        return true;
    }

    const VideoFormat& v_;
    quint32 idRaw_ = 0, idCompressed_ = 0;
    QVector<QImage> frames_;
};

int intervalFrom(const Headers& h) {
    double ms = 100.0;
    if (h.video.scale > 0 && h.video.rate > 0)
        ms = 1000.0 * h.video.scale / h.video.rate;
    else if (h.microSecPerFrame > 0)
        ms = h.microSecPerFrame / 1000.0;
    return int(std::clamp(ms, 10.0, 2000.0));
}

} // namespace

class AviParser {
public:
    static std::optional<AviClip> parse(const QByteArray& data) {
        const Bytes file{reinterpret_cast<const uchar*>(data.constData()), data.size()};
        if (!file.has(0, 12) || file.u32(0) != fourcc("RIFF") || file.u32(8) != fourcc("AVI "))
            return std::nullopt;
        // Trust the RIFF size only as far as the bytes go; chunk sizes inside are checked.
        const qsizetype riffEnd = std::min<qsizetype>(8 + qsizetype(file.u32(4)), file.size);
        if (riffEnd < 12) return std::nullopt;

        ChunkWalker top(file.sub(12, riffEnd - 12));
        Chunk c;
        Headers h;
        bool haveHeaders = false;
        Bytes movi;
        bool haveMovi = false;
        while (top.next(c)) {
            if (c.id != fourcc("LIST")) continue; // idx1, JUNK: frames are found in movi
            if (c.listType == fourcc("hdrl") && !haveHeaders) {
                if (!readHeaders(c.body, h)) return std::nullopt;
                haveHeaders = true;
            } else if (c.listType == fourcc("movi") && !haveMovi) {
                movi = c.body;
                haveMovi = true;
            }
        }
        // A damaged chunk after a complete movi list (a cut-off index) costs nothing.
        if (!haveHeaders || !haveMovi) return std::nullopt;

        FrameDecoder decoder(h.video);
        if (!decoder.walk(movi)) return std::nullopt;
        AviClip clip;
        clip.frames_ = decoder.takeFrames();
        const quint32 declared = h.video.length ? h.video.length : h.totalFrames;
        if (clip.frames_.isEmpty() || (declared && quint32(clip.frames_.size()) != declared))
            return std::nullopt;
        clip.size_ = QSize(h.video.width, h.video.height);
        clip.intervalMs_ = intervalFrom(h);
        return clip;
    }
};

std::optional<AviClip> AviClip::fromBytes(const QByteArray& data) { return AviParser::parse(data); }

std::optional<AviClip> AviClip::fromFile(const QString& path) {
    QFile f(path);
    // Clips are small; refuse to read anything that could not be one.
    constexpr qint64 kMaxFileSize = 64LL * 1024 * 1024;
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileSize) return std::nullopt;
    return fromBytes(f.readAll());
}

} // namespace kes
