// The program's window end to end: "Run Now" on the Folder Size tab and on
// the Search tab, timed from the click until the list holds every row and the
// window has handled everything the run left for it (the busy dialog gone,
// the list shown and painted).
//
//   kes-bench-gui [--runs N] [--folders-only | --search-only]
//                 [--expect-folders ROWS] [--expect-files ROWS] ROOT
//
// Every run opens a fresh main window (settings in a temporary folder, so the
// user's own are neither read nor changed), lets it stand half a second as a
// user would before clicking, puts ROOT into the location list (as the Browse
// button puts a folder there) and clicks the button, inside the application's
// event loop. The search
// uses the pattern "*.*" with the tab's default choices (files only). Prints
// each run (with the processor time the window's own thread spent from the
// click on: a figure a busy machine disturbs less than the time on the clock;
// the processor time, voluntary context switches and disk reads of the whole
// process: reads show a tree the page cache no longer held whole),
// then the medians in a form bench/gui_vs_cli.sh reads:
//   folders median MS rows N
//   search median MS rows N
// With --expect-*, a run whose list holds another number of rows is reported
// and the program exits with 1. Runs offscreen unless QT_QPA_PLATFORM says
// otherwise.
#include "app/frmExplorer.h"
#include "common/mComboItem.h"
#include "platform/MemoryArenas.h"
#include "results/ResultListView.h"
#include "results/ResultModel.h"
#include "scan/FolderSizeTab.h"
#include "search/SearchTab.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPauseBeforeClickMs = 500;

struct Options {
    int runs = 5;
    bool folders = true;
    bool search = true;
    long long expectFolders = -1;
    long long expectFiles = -1;
    QString root;
};

bool ParseArguments(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--runs") {
            const char* v = value();
            if (!v || (o.runs = std::atoi(v)) < 1) return false;
        } else if (a == "--folders-only") {
            o.search = false;
        } else if (a == "--search-only") {
            o.folders = false;
        } else if (a == "--expect-folders") {
            const char* v = value();
            if (!v) return false;
            o.expectFolders = std::atoll(v);
        } else if (a == "--expect-files") {
            const char* v = value();
            if (!v) return false;
            o.expectFiles = std::atoll(v);
        } else if (!a.empty() && a[0] != '-' && o.root.isEmpty()) {
            o.root = QString::fromLocal8Bit(argv[i]);
        } else {
            return false;
        }
    }
    return !o.root.isEmpty() && (o.folders || o.search);
}

// Handles every event waiting, including those the handled ones post
// (layout, paint), until the queue is empty.
void DrainEvents() {
    // Bounded, should a timer keep firing.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents)) break;
    }
}

struct RunResult {
    double ms = 0;
    double clickMs = 0; // until the click's handler returned
    double uiCpuMs = 0; // processor time the UI thread spent meanwhile
    double cpuMs = 0;   // ... and the whole process, all its threads
    long switches = 0;  // context switches the process made of its own accord
    long reads = 0;     // blocks it read from a disk (a warm tree reads none)
    int rows = 0;
};

// Processor time of the calling thread: what the window's own work costs,
// which a busy machine changes less than the time on the clock.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// What the whole process used so far: processor time, switches, disk reads.
struct ProcessUse {
    double cpuMs = 0;
    long switches = 0;
    long reads = 0;
};
ProcessUse ProcessUseSoFar() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return {ms(u.ru_utime) + ms(u.ru_stime), u.ru_nvcsw, u.ru_inblock};
}

// One run on a fresh window: `prepare` fills the tab's controls, `button` is
// the one a user clicks, `list` the list that fills.
RunResult TimeOneRun(int tab, const std::function<QPushButton*(kes::frmExplorer&)>& prepare,
                     const std::function<kes::ResultModel&(kes::frmExplorer&)>& list) {
    RunResult r;
    kes::frmExplorer window;
    window.Form_Load();
    window.SelectTab(tab);
    QPushButton* button = prepare(window);
    // A user takes a while to reach the button: the window waits half a
    // second with its event loop running, then is idle when the click comes.
    QEventLoop pause;
    QTimer::singleShot(kPauseBeforeClickMs, &pause, &QEventLoop::quit);
    pause.exec();
    DrainEvents();

    const double cpuStart = ThreadCpuMs();
    const ProcessUse useStart = ProcessUseSoFar();
    const auto start = Clock::now();
    button->click(); // runs the busy dialog's own event loop until the run ends
    const auto clicked = Clock::now();
    DrainEvents();
    const auto end = Clock::now();
    r.uiCpuMs = ThreadCpuMs() - cpuStart;
    const ProcessUse useEnd = ProcessUseSoFar();
    r.cpuMs = useEnd.cpuMs - useStart.cpuMs;
    r.switches = useEnd.switches - useStart.switches;
    r.reads = useEnd.reads - useStart.reads;
    r.ms = std::chrono::duration<double, std::milli>(end - start).count();
    r.clickMs = std::chrono::duration<double, std::milli>(clicked - start).count();
    r.rows = list(window).rowCountAll();
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs `runs` times and prints each run and the median; false when a run's
// row count differs from `expect` (when given).
bool Measure(const char* what, int runs, long long expect, int tab,
             const std::function<QPushButton*(kes::frmExplorer&)>& prepare,
             const std::function<kes::ResultModel&(kes::frmExplorer&)>& list) {
    std::vector<double> times;
    int rows = 0;
    bool ok = true;
    for (int i = 0; i < runs; ++i) {
        const RunResult r = TimeOneRun(tab, prepare, list);
        std::printf("%s run %d: %.1f ms (click handler %.1f ms, UI thread busy %.1f ms, "
                    "process busy %.1f ms, %ld switches, %ld blocks read), %d rows\n",
                    what, i + 1, r.ms, r.clickMs, r.uiCpuMs, r.cpuMs, r.switches, r.reads, r.rows);
        std::fflush(stdout);
        if (expect >= 0 && r.rows != expect) {
            std::printf("%s: %d rows listed, %lld expected\n", what, r.rows, expect);
            ok = false;
        }
        times.push_back(r.ms);
        rows = r.rows;
    }
    std::printf("%s median %.1f rows %d\n", what, Median(times), rows);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArguments(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: kes-bench-gui [--runs N] [--folders-only | --search-only]\n"
                     "                     [--expect-folders ROWS] [--expect-files ROWS] ROOT\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A settings folder of its own: no tip of the day from the user's
    // settings, and nothing of theirs changed.
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());

    kes::platform::LimitMemoryArenas();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrane Explorer");

    int code = 0;
    const QByteArray root = QFile::encodeName(o.root);
    QTimer::singleShot(0, &app, [&] {
        bool ok = true;
        if (o.folders)
            ok = Measure(
                     "folders", o.runs, o.expectFolders, kes::frmExplorer::TabFolders,
                     [&root](kes::frmExplorer& w) {
                         kes::mComboItem::PutPathOnTop(w.foldersTab->cboFldrs[0], root);
                         return w.foldersTab->cmdFldrsCmd[1];
                     },
                     [](kes::frmExplorer& w) -> kes::ResultModel& {
                         return w.foldersTab->lvwFldrs->resultModel();
                     }) &&
                 ok;
        if (o.search)
            ok = Measure(
                     "search", o.runs, o.expectFiles, kes::frmExplorer::TabSearch,
                     [&root](kes::frmExplorer& w) {
                         w.searchTab->cboSrch[0]->setEditText(QStringLiteral("*.*"));
                         kes::mComboItem::PutPathOnTop(w.searchTab->cboSrch[1], root);
                         return w.searchTab->cmdSrch[1];
                     },
                     [](kes::frmExplorer& w) -> kes::ResultModel& {
                         return w.searchTab->Results();
                     }) &&
                 ok;
        code = ok ? 0 : 1;
        QCoreApplication::quit();
    });
    app.exec();
    return code;
}
