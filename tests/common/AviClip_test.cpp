/*
 * Tests the AVI clip decoder against two kinds of input: small AVI files built in memory with
 * known palette-indexed pixels, and the animation clips shipped beside the test program. The
 * helpers write little-endian RIFF chunks and lists, and buildAvi nests the main header, the
 * stream header and the bitmap format with its palette into hdrl, followed by a movi list with one
 * chunk per frame and an empty idx1. The tests check decoded rows, RLE8 frames that paint over the
 * previous frame, frame timing, refusal of inconsistent or oversized input, and behaviour on cut,
 * flipped or random bytes. Reading shipped clips first creates a QCoreApplication if none exists,
 * because clips are located relative to the program.
 */
#include "common/AviClip.h"
#include "common/BusyAnimations.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace kes;

namespace {

// A small AVI writer for fixtures with known pixels.
QByteArray le32(quint32 v) {
    // Least significant byte first, so 0x10 becomes 10 00 00 00.
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}
// The low two bytes of the 32-bit encoding are the 16-bit little-endian form.
QByteArray le16(quint16 v) { return le32(v).left(2); }

QByteArray chunk(const char* id, const QByteArray& body) {
    // The size field holds the unpadded body length.
    QByteArray c = QByteArray(id, 4) + le32(quint32(body.size())) + body;
    // An odd body gets one pad byte so the next chunk starts at an even offset; a 3-byte body
    // takes 8 + 3 + 1 = 12 bytes.
    if (body.size() % 2) c += '\0';
    return c;
}

QByteArray list(const char* kind, const char* type, const QByteArray& body) {
    // A list's size counts its 4-byte type plus the body, but not its own id and size field.
    return QByteArray(kind, 4) + le32(quint32(body.size() + 4)) + QByteArray(type, 4) + body;
}

// The defaults describe a 5x3, 8-bit, uncompressed clip with a four-colour palette at 10 frames
// per second.
struct AviSpec {
    int width = 5;
    // Only the bitmap format gets the signed height; the main header gets its absolute value.
    int height = 3; // negative: top-down rows
    quint32 compression = 0;
    quint16 bitCount = 8;
    QVector<QRgb> palette{qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    QList<QByteArray> frames;
    qint64 declaredFrames = -1; // -1: the number of frames
    quint32 scale = 1, rate = 10;
    const char* frameId = "00dc";
};

QByteArray buildAvi(const AviSpec& s) {
    const quint32 declared =
        s.declaredFrames < 0 ? quint32(s.frames.size()) : quint32(s.declaredFrames);
    // Main header: the total frame count sits at body offset 16, followed by stream count, width
    // and height.
    QByteArray avih = le32(100000) + le32(0) + le32(0) + le32(0x10) + le32(declared) + le32(0) +
                      le32(1) + le32(0) + le32(quint32(s.width)) +
                      le32(quint32(std::abs(s.height))) + QByteArray(16, '\0');
    // Stream header: scale at body offset 20, rate at 24 and length at 32, which the huge-size
    // test patches.
    QByteArray strh = QByteArray("vids") + QByteArray(4, '\0') + le32(0) + le16(0) + le16(0) +
                      le32(0) + le32(s.scale) + le32(s.rate) + le32(0) + le32(declared) +
                      le32(0) + le32(0) + le32(0) + QByteArray(8, '\0');
    // A 40-byte bitmap header: width at offset 4, height at 8, compression at 16 (0 uncompressed,
    // 1 RLE8, 2 RLE4) and colours used at 32.
    QByteArray strf = le32(40) + le32(quint32(s.width)) + le32(quint32(s.height)) + le16(1) +
                      le16(s.bitCount) + le32(s.compression) + le32(0) + le32(0) + le32(0) +
                      le32(quint32(s.palette.size())) + le32(0);
    // Palette entries are stored blue, green, red and a zero byte.
    for (QRgb c : s.palette) {
        strf += char(qBlue(c));
        strf += char(qGreen(c));
        strf += char(qRed(c));
        strf += '\0';
    }
    QByteArray hdrl = list("LIST", "hdrl",
                           chunk("avih", avih) +
                               list("LIST", "strl", chunk("strh", strh) + chunk("strf", strf)));
    QByteArray movi;
    for (const QByteArray& f : s.frames) movi += chunk(s.frameId, f);
    // idx1 comes after movi, so the truncation test can use its offset as the end of the frame
    // data.
    return list("RIFF", "AVI ", hdrl + list("LIST", "movi", movi) + chunk("idx1", {}));
}

// Each int is narrowed to a char, so values above 127 become their byte value.
QByteArray bytes(std::initializer_list<int> v) {
    QByteArray b;
    for (int x : v) b += char(x);
    return b;
}

// Rows of palette indexes, top row first, as the decoded image holds them.
std::vector<std::vector<int>> pixels(const QImage& img) {
    std::vector<std::vector<int>> rows;
    for (int y = 0; y < img.height(); ++y) {
        rows.emplace_back();
        for (int x = 0; x < img.width(); ++x) rows.back().push_back(img.pixelIndex(x, y));
    }
    return rows;
}
using Rows = std::vector<std::vector<int>>;

// Overwrites four bytes in place; the array keeps its length.
void patch32(QByteArray& data, qsizetype at, quint32 v) { data.replace(at, 4, le32(v)); }

// The clips are looked up beside the program, which needs the application object.
void ensureApplication() {
    // Called from every shipped-clip read, so later calls must return here.
    if (QCoreApplication::instance()) return;
    // These are static because QCoreApplication keeps references to argc and argv, and they must
    // outlive it.
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

QByteArray readShippedClip(const char* fileName) {
    ensureApplication();
    QFile f(FindClipFile(fileName));
    // An unreadable or missing clip yields an empty array, which the callers assert against.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The size field of the first chunk or list with this identifier.
qsizetype sizeFieldOf(const QByteArray& data, const char* id) {
    // Returns the first match anywhere in the bytes; for "LIST" that is the hdrl list, which
    // precedes movi.
    const qsizetype at = data.indexOf(QByteArray(id, 4));
    return at < 0 ? -1 : at + 4;
}

} // namespace

TEST(AviClip, EveryShippedClipDecodesToItsDeclaredFrames) {
    for (int code = 101; code <= 110; ++code) {
        const BusyAnimation* ani = FindBusyAnimation(code);
        ASSERT_NE(ani, nullptr) << code;
        SCOPED_TRACE(ani->clipFile);
        const QByteArray data = readShippedClip(ani->clipFile);
        ASSERT_FALSE(data.isEmpty()) << "clip not found beside the test program; searched "
                                     << ClipFolders().join(", ").toStdString();
        // The declared count, read straight from the main header.
        const qsizetype avih = data.indexOf("avih");
        ASSERT_GT(avih, 0);
        // avih + 8 skips the id and size; offset 16 is the total frame count, of which only the
        // low 16 bits are read.
        const quint32 declared = quint32(uchar(data[avih + 8 + 16])) |
                                 quint32(uchar(data[avih + 8 + 17])) << 8;
        const auto clip = AviClip::fromFile(FindClipFile(ani->clipFile));
        ASSERT_TRUE(clip.has_value());
        EXPECT_GE(declared, 8u);
        EXPECT_EQ(quint32(clip->frameCount()), declared);
        EXPECT_EQ(clip->size(), QSize(272, 60));
        EXPECT_EQ(clip->frameIntervalMs(), 100);
        // It moves: not every frame is the same picture.
        bool changes = false;
        for (int i = 1; i < clip->frameCount(); ++i)
            changes = changes || clip->frame(i) != clip->frame(0);
        EXPECT_TRUE(changes);
    }
}

TEST(AviClip, DecodesUncompressedRowsBottomUpAndTopDown) {
    // Rows of 5 pixels are padded to 8 bytes; file order is bottom row first.
    const QByteArray rows = bytes({1, 1, 1, 1, 1, 9, 9, 9, /**/ 2, 2, 2, 2, 2, 9, 9, 9,
                                   /**/ 3, 0, 1, 2, 3, 9, 9, 9});
    AviSpec s;
    s.frames = {rows};
    auto clip = AviClip::fromBytes(buildAvi(s));
    ASSERT_TRUE(clip.has_value());
    // The last row in the file becomes the top row of the image.
    EXPECT_EQ(pixels(clip->frame(0)), (Rows{{3, 0, 1, 2, 3}, {2, 2, 2, 2, 2}, {1, 1, 1, 1, 1}}));
    EXPECT_EQ(clip->frame(0).color(1), qRgb(255, 0, 0));
    EXPECT_EQ(clip->frame(0).color(3), qRgb(0, 0, 255));

    // A negative height means the rows are stored top-down, so file order is display order; the
    // "00db" frame id is also accepted.
    s.height = -3;
    s.frameId = "00db";
    clip = AviClip::fromBytes(buildAvi(s));
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(pixels(clip->frame(0)), (Rows{{1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {3, 0, 1, 2, 3}}));
}

TEST(AviClip, DecodesRle8RunsLiteralsDeltasAndRepeatedFrames) {
    AviSpec s;
    s.compression = 1;
    // Trace of the first frame: 5,1 is a run of five 1s; 0,0 ends the row; 0,3 starts a literal of
    // 2,3,2 padded to even length by 0; 2,2 is a run of two 2s, giving 2,3,2,2,2; 0,1 ends the
    // bitmap.
    s.frames = {
        // bottom row: run of 5 x 1; middle: literal 3 bytes (padded) + run 2 x 2;
        // top: run 5 x 3; end of bitmap.
        bytes({5, 1, 0, 0, /**/ 0, 3, 2, 3, 2, 0, 2, 2, 0, 0, /**/ 5, 3, 0, 1}),
        // paints over the frame before: move 2 right and 1 up, one pixel of 0.
        bytes({0, 2, 2, 1, 1, 0, 0, 1}),
        QByteArray(), // an empty chunk repeats the last frame
        bytes({2, 2}), // no end-of-bitmap mark
    };
    auto clip = AviClip::fromBytes(buildAvi(s));
    ASSERT_TRUE(clip.has_value());
    ASSERT_EQ(clip->frameCount(), 4);
    EXPECT_EQ(pixels(clip->frame(0)), (Rows{{3, 3, 3, 3, 3}, {2, 3, 2, 2, 2}, {1, 1, 1, 1, 1}}));
    // 0,2,2,1 moves from the bottom-left corner to x=2 on the middle row; 1,0 then paints one
    // pixel of index 0 there.
    EXPECT_EQ(pixels(clip->frame(1)), (Rows{{3, 3, 3, 3, 3}, {2, 3, 0, 2, 2}, {1, 1, 1, 1, 1}}));
    EXPECT_EQ(pixels(clip->frame(2)), pixels(clip->frame(1)));
    // With no end mark, the run 2,2 still starts at the bottom-left of the previous picture.
    EXPECT_EQ(pixels(clip->frame(3)), (Rows{{3, 3, 3, 3, 3}, {2, 3, 0, 2, 2}, {2, 2, 1, 1, 1}}));
}

TEST(AviClip, FrameIntervalComesFromTheStreamRateAndIsBounded) {
    AviSpec s;
    s.frames = {QByteArray(24, '\1')};
    struct Case {
        quint32 scale, rate;
        int ms;
    };
    // These cases show 1000 * scale / rate milliseconds, clamped to 10 at the low end (1/1000000)
    // and 2000 at the high end (100/1), with 0/0 falling back to 100.
    for (const Case c : {Case{1, 10, 100}, Case{1, 25, 40}, Case{1, 1000000, 10},
                         Case{100, 1, 2000}, Case{0, 0, 100}}) {
        s.scale = c.scale;
        s.rate = c.rate;
        const auto clip = AviClip::fromBytes(buildAvi(s));
        ASSERT_TRUE(clip.has_value());
        EXPECT_EQ(clip->frameIntervalMs(), c.ms) << c.scale << "/" << c.rate;
    }
}

TEST(AviClip, RefusesWhatItCannotShowCorrectly) {
    auto refused = [](const AviSpec& s) { return !AviClip::fromBytes(buildAvi(s)).has_value(); };
    AviSpec ok;
    // 24 bytes are three padded rows of 8 bytes each.
    ok.frames = {QByteArray(24, '\1')};
    ASSERT_FALSE(refused(ok));

    AviSpec s = ok;
    s.frames.clear();
    EXPECT_TRUE(refused(s)) << "no frames";
    s.declaredFrames = 0;
    EXPECT_TRUE(refused(s)) << "no frames, none declared";

    s = ok;
    // One frame is present but two are declared.
    s.declaredFrames = 2;
    EXPECT_TRUE(refused(s)) << "fewer frames than declared";

    s = ok;
    s.bitCount = 24;
    EXPECT_TRUE(refused(s)) << "24-bit";
    s = ok;
    s.compression = 2;
    EXPECT_TRUE(refused(s)) << "RLE4";
    s = ok;
    // One byte short of the 24 that three padded rows need.
    s.frames = {QByteArray(23, '\1')};
    EXPECT_TRUE(refused(s)) << "short uncompressed frame";

    s = ok;
    s.compression = 1;
    // A run of 6 does not fit a 5-pixel row.
    s.frames = {bytes({6, 1})};
    EXPECT_TRUE(refused(s)) << "run past the row";
    // Three end-of-row marks leave no row for the run in a 3-row image.
    s.frames = {bytes({0, 0, 0, 0, 0, 0, 1, 1})};
    EXPECT_TRUE(refused(s)) << "row above the top";
    // A delta of 250 to the right leaves the 5-pixel row.
    s.frames = {bytes({0, 2, 250, 0, 1, 1})};
    EXPECT_TRUE(refused(s)) << "delta past the row";
    // The literal announces 9 bytes but only 2 follow.
    s.frames = {bytes({0, 9, 1, 1})};
    EXPECT_TRUE(refused(s)) << "literal run cut short";
    // A delta needs two operand bytes and gets one.
    s.frames = {bytes({0, 2, 1})};
    EXPECT_TRUE(refused(s)) << "delta cut short";

    s = ok;
    s.frames = {QByteArray()};
    EXPECT_TRUE(refused(s)) << "an empty first frame has nothing to repeat";

    s = ok;
    s.palette = QVector<QRgb>(257, qRgb(1, 2, 3));
    EXPECT_TRUE(refused(s)) << "more than 256 colours";

    EXPECT_FALSE(AviClip::fromFile("/nonexistent/CLIP.AVI").has_value());
    EXPECT_FALSE(AviClip::fromBytes({}).has_value());
}

TEST(AviClip, HugeSizeFieldsFailWithoutHugeAllocations) {
    AviSpec s;
    s.frames = {QByteArray(24, '\1')};
    const QByteArray good = buildAvi(s);
    // + 8 skips the strf id and size, giving the start of the bitmap header.
    const qsizetype strf = good.indexOf("strf") + 8;
    struct Case {
        const char* what;
        qsizetype at;
        quint32 value;
    };
    const Case cases[] = {
        {"hdrl list size", sizeFieldOf(good, "LIST"), 0xFFFFFFFF},
        {"avih size", sizeFieldOf(good, "avih"), 0xFFFFFFF0},
        {"strf size", sizeFieldOf(good, "strf"), 0x7FFFFFFF},
        {"frame size", sizeFieldOf(good, "00dc"), 0xFFFFFFFE},
        {"width", strf + 4, 0x7FFFFFFF},
        {"width negative", strf + 4, 0xFFFFFFFF},
        {"height", strf + 8, 0x7FFFFFFF},
        {"height most negative", strf + 8, 0x80000000},
        {"bitmap header size", strf, 0xFFFFFFFF},
        {"colours used", strf + 32, 0xFFFFFFFF},
        {"declared frames", good.indexOf("strh") + 8 + 32, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        ASSERT_GT(c.at, 0) << c.what;
        QByteArray bad = good;
        patch32(bad, c.at, c.value);
        EXPECT_FALSE(AviClip::fromBytes(bad).has_value()) << c.what;
    }

    // An oversized RIFF size alone is tolerated: every chunk inside is whole.
    QByteArray longRiff = good;
    // Offset 4 is the size field of the outer RIFF list.
    patch32(longRiff, 4, 0xFFFFFFFF);
    EXPECT_TRUE(AviClip::fromBytes(longRiff).has_value());
}

TEST(AviClip, DecodedSizeIsCapped) {
    // Each 2-byte frame (end of bitmap) stands for a whole 2048x2048 picture.
    AviSpec s;
    s.compression = 1;
    s.width = s.height = AviClip::kMaxSide;
    // fit is the largest number of frames whose total pixel count stays within kMaxTotalPixels;
    // one frame more must be refused.
    const qint64 fit = AviClip::kMaxTotalPixels / (qint64(s.width) * s.height);
    // 0,1 is an immediate end of bitmap, so each frame is cheap to store yet decodes to a full
    // picture.
    for (qint64 i = 0; i < fit; ++i) s.frames.push_back(bytes({0, 1}));
    EXPECT_TRUE(AviClip::fromBytes(buildAvi(s)).has_value());
    s.frames.push_back(bytes({0, 1}));
    EXPECT_FALSE(AviClip::fromBytes(buildAvi(s)).has_value());

    // One pixel wider than allowed is refused even with a single frame.
    s.width = AviClip::kMaxSide + 1;
    s.frames = {bytes({0, 1})};
    EXPECT_FALSE(AviClip::fromBytes(buildAvi(s)).has_value());
}

TEST(AviClip, TruncatedFileLoadsOnlyWhenAllFramesAreThere) {
    const QByteArray data = readShippedClip("FILEMOVE.AVI");
    ASSERT_FALSE(data.isEmpty());
    const qsizetype moviEnd = data.indexOf("idx1"); // the index follows the frames
    ASSERT_GT(moviEnd, 0);
    // Every prefix is tried; a clip loads exactly when the cut falls at or after the idx1 tag, so
    // only the index may be missing.
    for (qsizetype len = 0; len < data.size(); ++len) {
        const auto clip = AviClip::fromBytes(data.left(len));
        ASSERT_EQ(clip.has_value(), len >= moviEnd) << "length " << len;
        if (clip) {
            EXPECT_EQ(clip->frameCount(), 12);
        }
    }

    // The same through a real file cut short.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile cut(dir.filePath("CUT.AVI"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Drops the last byte before idx1, which belongs to the final frame chunk.
    cut.write(data.left(moviEnd - 1));
    cut.close();
    EXPECT_FALSE(AviClip::fromFile(cut.fileName()).has_value());
}

TEST(AviClip, FlippedBytesAndGarbageNeverCrash) {
    // Refusal is always acceptable here; anything that loads must have at least one frame, and
    // every frame must be the clip's size.
    auto checkSane = [](const QByteArray& bytes, const char* what, qsizetype at) {
        const auto clip = AviClip::fromBytes(bytes);
        if (!clip) return;
        // Whatever loads is whole: the right number of frames of the clip's size.
        ASSERT_GT(clip->frameCount(), 0) << what << at;
        for (int i = 0; i < clip->frameCount(); ++i)
            ASSERT_EQ(clip->frame(i).size(), clip->size()) << what << at;
    };

    AviSpec s;
    s.compression = 1;
    s.frames = {bytes({5, 1, 0, 0, 0, 3, 2, 3, 2, 0, 2, 2, 0, 0, 5, 3, 0, 1}),
                bytes({0, 2, 2, 1, 1, 0, 0, 1})};
    const QByteArray small = buildAvi(s);
    for (qsizetype at = 0; at < small.size(); ++at)
    {
        // Each byte is flipped in three ways: its low bit, its high bit and all of its bits.
        for (char mask : {char(0x01), char(0x80), char(0xFF)}) {
            QByteArray bad = small;
            bad[at] = char(bad[at] ^ mask);
            checkSane(bad, "small clip, byte ", at);
        }
    }

    const QByteArray shipped = readShippedClip("SEARCH.AVI");
    ASSERT_FALSE(shipped.isEmpty());
    // Every fifth byte, which keeps the run over the larger shipped clip short.
    for (qsizetype at = 0; at < shipped.size(); at += 5) {
        QByteArray bad = shipped;
        bad[at] = char(bad[at] ^ 0xFF);
        checkSane(bad, "shipped clip, byte ", at);
    }

    // A fixed seed makes the garbage the same on every run.
    std::mt19937 random(20261212);
    for (int n = 0; n < 200; ++n) {
        QByteArray garbage(qsizetype(random() % 4096), '\0');
        for (char& c : garbage) c = char(random());
        EXPECT_FALSE(AviClip::fromBytes(garbage).has_value());
        // Garbage behind a valid-looking file header.
        garbage.replace(0, std::min<qsizetype>(12, garbage.size()),
                        (QByteArray("RIFF") + le32(quint32(garbage.size())) + "AVI ")
                            .left(garbage.size()));
        EXPECT_FALSE(AviClip::fromBytes(garbage).has_value());
    }
}
