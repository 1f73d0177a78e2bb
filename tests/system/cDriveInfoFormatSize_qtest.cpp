// cDriveInfo's size texts: the size text with its unit, and with the long
// display the exact byte count from 1,024 up; a size that is no number is
// an error, not a text.
#include "system/cDriveInfo.h"

#include <QtTest>

using namespace kes;

namespace {

class NoVolumes : public VolumeServices {
public:
    QString CurrentDriveRoot() override { return QStringLiteral("/"); }
    int DriveType(const QString&) override { return platform::DRIVE_UNKNOWN; }
    std::optional<platform::SpaceFigures> DiskFreeSpace(const QString&) override {
        return std::nullopt;
    }
    std::optional<platform::VolumeFacts> VolumeInformation(const QString&) override {
        return std::nullopt;
    }
    bool SetVolumeLabel(const QString&, const QString*) override { return false; }
};

} // namespace

class cDriveInfoFormatSizeTest : public QObject {
    Q_OBJECT
private slots:
    // Making the C locale the default for the whole run keeps a locale-dependent formatting step
    // from changing the expected texts from machine to machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void counts_data() {
        QTest::addColumn<quint64>("size");
        QTest::addColumn<bool>("longDisplay");
        QTest::addColumn<QString>("text");
        // Only a size of exactly 1 takes the singular "byte"; 0 and 1023 both read "bytes".
        QTest::newRow("0") << quint64(0) << true << "0 bytes";
        QTest::newRow("1") << quint64(1) << true << "1 byte";
        QTest::newRow("1023") << quint64(1023) << true << "1,023 bytes";
        // 1,024 is the first size shown in a unit; from here on the long display adds the exact
        // count in brackets, while below it the count alone is the text.
        QTest::newRow("1024 long") << quint64(1024) << true << "1.00 KB (1,024 bytes)";
        QTest::newRow("1024 short") << quint64(1024) << false << "1.00 KB";
        // 1,234,567,890 / 2^30 = 1.1498, which rounds to 1.15 GB.
        QTest::newRow("1,234,567,890")
            << quint64(1234567890) << true << "1.15 GB (1,234,567,890 bytes)";
        QTest::newRow("2^40") << (quint64(1) << 40) << true << "1.00 TB (1,099,511,627,776 bytes)";
        // TB is the largest unit reached, so the largest value stays in TB: (2^64 - 1) / 2^40 is
        // just under 2^24 and rounds to 16777216, shown with no decimals.
        QTest::newRow("2^64-1") << ~quint64(0) << true
                                << "16777216 TB (18,446,744,073,709,551,615 bytes)";
    }
    void counts() {
        QFETCH(quint64, size);
        QFETCH(bool, longDisplay);
        QFETCH(QString, text);
        NoVolumes v;
        cDriveInfo d(v);
        QCOMPARE(d.FormatSize(size, longDisplay), text);
        // Every row also runs through the text overload, which must give the same text wrapped in
        // an optional.
        QCOMPARE(d.FormatSize(QString::number(size), longDisplay), std::optional<QString>(text));
    }

    void textThatIsNoNumberIsAnError() {
        NoVolumes v;
        cDriveInfo d(v);
        // Each of these fails to parse, including a text in the function's own output form and the
        // words for NaN and infinity.
        for (const char* t : {"", "abc", "12abc", "1,024 bytes", "nan", "inf"})
            QVERIFY2(!d.FormatSize(QString(t), true).has_value(), t);
        // Spaces around a number are still accepted.
        QCOMPARE(d.FormatSize(QStringLiteral(" 2048 "), true),
                 std::optional<QString>("2.00 KB (2,048 bytes)"));
        // Exponent notation parses: 1e3 is 1000, which is below 1,024 and so gives only the count.
        QCOMPARE(d.FormatSize(QStringLiteral("1e3"), true), std::optional<QString>("1,000 bytes"));
    }
};

QTEST_MAIN(cDriveInfoFormatSizeTest)
#include "cDriveInfoFormatSize_qtest.moc"
