#pragma once
// Helpers for GoogleTest programs that use widgets.
#include <QApplication>
#include <QComboBox>
#include <QStringList>

namespace kes::test {

// Makes the application object widgets need, once per test program; it
// lives until the process ends.
inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "kestrane-test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

// The entries of a combo box, top first.
inline QStringList Entries(const QComboBox& combo) {
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
    return entries;
}

} // namespace kes::test
