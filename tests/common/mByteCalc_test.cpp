#include "results/PrintQString.h"
#include "common/mByteCalc.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using kes::mByteCalc::FormatByteCount;
using kes::mByteCalc::FormatByteSize;
using kes::mByteCalc::FormatCount;

namespace {

struct SizeCase {
    std::uint64_t bytes;
    bool withUnit;
    bool withBytes;
    bool kbOnly;
    const char* expected;
};

// Pins the C locale (",", ".") for one test, whatever the environment says.
class ByteCalc : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

constexpr std::uint64_t k2p40 = 1ULL << 40;
constexpr std::uint64_t k2p50 = 1ULL << 50;

const SizeCase kCases[] = {
    // withUnit only: the value table.
    {0, true, false, false, "0 bytes"},
    {1, true, false, false, "1 byte"},
    {1023, true, false, false, "1,023 bytes"},
    {1024, true, false, false, "1.00 KB"},
    {10240, true, false, false, "10.0 KB"},
    {102400, true, false, false, "100 KB"},
    {1048575, true, false, false, "1024 KB"},
    {1048576, true, false, false, "1.00 MB"},
    {k2p40, true, false, false, "1.00 TB"},
    {k2p50, true, false, false, "1024 TB"},
    // The byte count is appended from 1,024 up.
    {1024, true, true, false, "1.00 KB (1,024 bytes)"},
    {1000, true, true, false, "1,000 bytes"},
    // Whole kilobytes, never a byte unit.
    {1, true, false, true, "0 KB"},
    {1536, true, false, true, "2 KB"},
    {511, true, false, true, "0 KB"},
    {512, true, false, true, "1 KB"},
    // The two combinations the program uses.
    {1234567890, true, false, true, "1,205,633 KB"},
    {1234567890, true, true, false, "1.15 GB (1,234,567,890 bytes)"},
    // No unit at all.
    {500, false, false, false, "500"},
    {5000, false, false, false, "4.88"},
    // The decimals are chosen on the four-decimal value, then rounded:
    // 10,239 / 1,024 = 9.99902 -> 9.9990 -> "0.00" -> 10.00.
    {10239, true, false, false, "10.00 KB"},
    {102399, true, false, false, "100.0 KB"},
    // Large sizes: a 5 GiB file, 2^63 and the largest 64-bit count.
    {5368709120ULL, true, true, false, "5.00 GB (5,368,709,120 bytes)"},
    {5368709120ULL, true, false, true, "5,242,880 KB"},
    {1ULL << 63, true, false, false, "8388608 TB"},
    {UINT64_MAX, true, true, false, "16777216 TB (18,446,744,073,709,551,615 bytes)"},
    {UINT64_MAX, true, false, true, "18,014,398,509,481,984 KB"},
};

} // namespace

TEST_F(ByteCalc, TableOfSizesAgreesInEveryForm) {
    for (const SizeCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " unit=" + std::to_string(c.withUnit) +
                     " bytes=" + std::to_string(c.withBytes) + " kb=" + std::to_string(c.kbOnly));
        const QString text = QString::number(c.bytes);
        EXPECT_EQ(FormatByteCount(c.bytes, c.withUnit, c.withBytes, c.kbOnly).toStdString(),
                  c.expected);
        EXPECT_EQ(FormatByteSize(text, c.withUnit, c.withBytes, c.kbOnly).toStdString(),
                  c.expected);
        // Doubles carry 53 bits: compare only where the count is exact in a double.
        if (c.bytes <= (1ULL << 53) || c.bytes == (1ULL << 63)) {
            EXPECT_EQ(
                FormatByteSize(static_cast<double>(c.bytes), c.withUnit, c.withBytes, c.kbOnly)
                    .toStdString(),
                c.expected);
        }
    }
}

TEST_F(ByteCalc, TextThatIsNotANumberComesBackUnchanged) {
    for (const char* s : {"", "abc", "12 KB", "1,234", "0x10", " ", "nan", "inf", "1e400"}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(FormatByteSize(QString::fromLatin1(s), true, true, true), QString::fromLatin1(s));
        EXPECT_EQ(FormatByteSize(QString::fromLatin1(s), true, false, false),
                  QString::fromLatin1(s));
    }
}

TEST_F(ByteCalc, NumberTextsBeyondWholeCountsStillFormat) {
    // Surrounding spaces, a fraction or an exponent are still numbers.
    EXPECT_EQ(FormatByteSize(QStringLiteral(" 2048 "), true, false, false),
              QStringLiteral("2.00 KB"));
    EXPECT_EQ(FormatByteSize(QStringLiteral("2.5e2"), true, false, false),
              QStringLiteral("250 bytes"));
    EXPECT_EQ(FormatByteSize(QStringLiteral("1.5e3"), true, false, false),
              QStringLiteral("1.46 KB"));
    // Larger than 64 bits: formatted from the double value.
    EXPECT_EQ(FormatByteSize(QStringLiteral("36893488147419103232"), true, false, false),
              QStringLiteral("33554432 TB"));
}

TEST_F(ByteCalc, ValuesBeyondTheFixedPointRangeComeBackAsTheirOwnText) {
    // 1e30 bytes is 9.1e17 TB: too large for four fixed decimals in 64 bits.
    EXPECT_EQ(FormatByteSize(1e30, true, false, false), QStringLiteral("1e+30"));
    EXPECT_EQ(FormatByteSize(QStringLiteral("1e30"), true, false, false), QStringLiteral("1e30"));
    // kbOnly has no such limit.
    EXPECT_EQ(FormatByteSize(1024e18, true, false, true),
              QStringLiteral("1,000,000,000,000,000,000 KB"));
}

TEST_F(ByteCalc, CountTexts) {
    EXPECT_EQ(FormatCount(0, false), QStringLiteral("0"));
    EXPECT_EQ(FormatCount(1234567, false), QStringLiteral("1,234,567"));
    EXPECT_EQ(FormatCount(999.5, false), QStringLiteral("1,000"));
    EXPECT_EQ(FormatCount(1234.5, true), QStringLiteral("1,234.50"));
    EXPECT_EQ(FormatCount(0.004, true), QStringLiteral("0.00"));
    EXPECT_EQ(FormatCount(12.345678, true), QStringLiteral("12.35"));
    EXPECT_EQ(FormatCount(-1234.5, true), QStringLiteral("-1,234.50"));
    EXPECT_EQ(FormatCount(1e20, false), QStringLiteral("100,000,000,000,000,000,000"));
}

TEST_F(ByteCalc, SeparatorsFollowTheLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatByteSize(1234567890.0, true, true, false),
              QStringLiteral("1,15 GB (1.234.567.890 bytes)"));
    EXPECT_EQ(FormatByteCount(1234567890, true, false, true), QStringLiteral("1.205.633 KB"));
    EXPECT_EQ(FormatByteCount(1048575, true, false, false), QStringLiteral("1024 KB"));
    EXPECT_EQ(FormatCount(1234.5, true), QStringLiteral("1.234,50"));
}

TEST(ByteCalcKilobytes, WholeKilobytesMatchesTheShownFigure) {
    // The sort key of the Size column must never disagree with the text.
    QLocale::setDefault(QLocale::c());
    for (std::uint64_t b : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{511},
                            std::uint64_t{512}, std::uint64_t{1023}, std::uint64_t{1535},
                            std::uint64_t{1536}, std::uint64_t{1234567890}, UINT64_MAX}) {
        SCOPED_TRACE(b);
        QString shown = FormatByteCount(b, false, false, true);
        EXPECT_EQ(shown.remove(QLatin1Char(',')).toULongLong(), kes::mByteCalc::WholeKilobytes(b));
    }
    QLocale::setDefault(QLocale::system());
}
