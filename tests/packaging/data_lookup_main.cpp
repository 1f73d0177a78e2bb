// kes-data-lookup: prints where the program's data lookup finds the tip file,
// a busy dialog clip and the help folder, one per line (empty when not
// found). The install test copies it beside the installed programs to see
// the lookup work from share/kestrane-explorer/.
#include "common/BusyAnimations.h"
#include "common/ProgramData.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString lines[] = {kes::FindDataFile("TIPOFDAY.TXT"), kes::FindClipFile("SEARCH.AVI"),
                             kes::FindDataFolder("videos")};
    for (const QString& line : lines)
        std::printf("%s\n", line.toLocal8Bit().constData());
    return 0;
}
