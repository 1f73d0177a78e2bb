#pragma once
// Files written whole for tests: one of a given size (sparse: only the size
// is set), for tests that scan real trees, and one of given bytes.
#include <QFile>
#include <QString>
#include <QTest>

namespace kes::test {

inline void WriteSizedFile(const QString& path, qint64 bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QVERIFY(f.resize(bytes));
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

} // namespace kes::test
