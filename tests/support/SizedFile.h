#pragma once
// A file of a given size (sparse: only the size is set), for tests that
// scan real trees.
#include <QFile>
#include <QString>
#include <QTest>

namespace kes::test {

inline void WriteSizedFile(const QString& path, qint64 bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QVERIFY(f.resize(bytes));
}

} // namespace kes::test
