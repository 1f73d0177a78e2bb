// Google Benchmark of the settings store on valid settings files of 1, 4 and
// 20 MB: opening a file the store has not seen and reading every value the
// window reads at start-up, the same reads once the file is known, the save
// of the window's values at close, and the parser and writer alone.
//   build/bin/bench_settings [--benchmark_...]
// The files are generated into a fresh folder below $KES_BENCH_DIR (default
// /tmp), which the store is pointed at through XDG_CONFIG_HOME; the folder is
// removed at the end.
#include "common/mRegistry.h"
#include "platform/RegText.h"
#include "platform/RegistryStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace store = kes::platform::RegistryStore;
using kes::mRegistry::ProgramKey;
using kes::mRegistry::Root;

std::string gFolder; // XDG_CONFIG_HOME of the run

std::string HiveFile() {
    return gFolder + "/kestrane-explorer/HKEY_CURRENT_USER.reg";
}

std::string Hex8(unsigned v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// A valid settings file of at least `bytes` bytes: the window's values, 300
// defined areas of each kind, and then keys of twenty values each (text,
// numbers and hex data, as a long-used settings file might hold). `mark`
// goes into one value, so that files of different marks differ in content
// but not in size.
std::string SettingsText(size_t bytes, unsigned mark) {
    const std::string program = "[HKEY_CURRENT_USER\\" + ProgramKey;
    std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE]\r\n\r\n"
                       "[HKEY_CURRENT_USER\\SOFTWARE\\Halvorn Technologies]\r\n\r\n" +
                       program + "]\r\n";
    text += "\"VERSION\"=\"1.0.0\"\r\n\"CATALOG VIEW\"=dword:00000001\r\n"
            "\"TOOLBARS\"=dword:00000003\r\n\"TOOLSIZE\"=\"Large\"\r\n"
            "\"STATUS\"=dword:00000001\r\n\"STATE\"=dword:00000000\r\n"
            "\"WIDTH\"=dword:0000257d\r\n\"HEIGHT\"=dword:00001f68\r\n"
            "\"TOP\"=dword:00000258\r\n\"LEFT\"=dword:00000258\r\n\"TIPS\"=dword:00000000\r\n"
            "\"MARK\"=dword:" + Hex8(mark) + "\r\n";
    for (const char* kind : {"DSA", "DAA", "DDA"}) {
        text += "\r\n" + program + "\\" + kind + "]\r\n";
        for (int i = 0; i < 300; ++i)
            text += "\"" + std::string(kind) + " area " + std::to_string(i) +
                    "\"=\"/srv/storage/" + kind + "/area " + std::to_string(i) + "/\\\\\"\r\n";
    }
    text += "\r\n" + program + "\\JOBPATH]\r\n\"PATH\"=\"/home/user/Documents/Kestrane/Jobs/\"\r\n";
    text += "\r\n" + program + "\\LOGPATH]\r\n\"PATH\"=\"/home/user/Documents/Kestrane/Logs/\"\r\n";
    for (unsigned k = 0; text.size() < bytes; ++k) {
        text += "\r\n" + program + "\\History\\Run " + std::to_string(k) + "]\r\n";
        for (unsigned v = 0; v < 20; ++v) {
            const std::string name = "\"Item " + std::to_string(v) + "\"=";
            switch (v % 4) {
            case 0:
                text += name + "\"/home/user/projects/run " + std::to_string(k) + "/file " +
                        std::to_string(v) + ".dat\"\r\n";
                break;
            case 1:
                text += name + "dword:" + Hex8(k * 20 + v) + "\r\n";
                break;
            case 2:
                text += name + "hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10\r\n";
                break;
            default:
                text += name + "\"a \\\"quoted\\\" text with a \\\\ backslash\"\r\n";
                break;
            }
        }
    }
    return text;
}

// Two files of the same size whose content differs; putting them at the
// settings file's place in turn makes the store meet a changed file each time.
struct FilePair {
    std::string a;
    std::string b;
    size_t size = 0;
};

const FilePair& Files(size_t megabytes) {
    static std::map<size_t, FilePair> made;
    FilePair& pair = made[megabytes];
    if (pair.a.empty()) {
        pair.a = gFolder + "/a-" + std::to_string(megabytes) + ".reg";
        pair.b = gFolder + "/b-" + std::to_string(megabytes) + ".reg";
        const std::string textA = SettingsText(megabytes << 20, 1);
        std::ofstream(pair.a, std::ios::binary) << textA;
        std::ofstream(pair.b, std::ios::binary) << SettingsText(megabytes << 20, 2);
        pair.size = textA.size();
    }
    return pair;
}

// Puts a copy (a new link, so a new name for the same inode) of `file` at the
// settings file's place.
void PutInPlace(const std::string& file) {
    const std::string temp = HiveFile() + ".bench";
    fs::remove(temp);
    fs::create_hard_link(file, temp);
    fs::rename(temp, HiveFile());
}

// What the window reads at start-up: its nine values in order, the tip
// setting, and the defined areas of the two location lists.
size_t ReadStartUpValues() {
    size_t found = 0;
    for (const char* name : {"WIDTH", "HEIGHT", "TOP", "LEFT", "STATE", "TOOLSIZE", "TOOLBARS",
                             "STATUS", "CATALOG VIEW", "TIPS"})
        found += kes::mRegistry::QueryValue(Root::CurrentUser, ProgramKey, name).found;
    for (int list = 0; list < 2; ++list) {
        for (const char* kind : {"DDA", "DAA", "DSA"}) {
            kes::mRegistry::ValueTable table;
            kes::mRegistry::EnumValues(Root::CurrentUser, ProgramKey + "\\" + kind, table);
            found += table.size();
        }
    }
    return found;
}

void SetBytes(benchmark::State& st, size_t size) {
    st.counters["file_MB"] = static_cast<double>(size) / (1 << 20);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(size));
}

// Start-up with a settings file the store has not parsed yet.
void BM_OpenAndReadStartUpValues(benchmark::State& st) {
    const FilePair& files = Files(static_cast<size_t>(st.range(0)));
    const unsigned long parsesBefore = store::ParseCount();
    for (auto _ : st) {
        st.PauseTiming();
        // Whichever of the two is not in place now (also across the runs
        // the library makes of this function).
        std::error_code ec;
        PutInPlace(fs::equivalent(HiveFile(), files.a, ec) ? files.b : files.a);
        st.ResumeTiming();
        benchmark::DoNotOptimize(ReadStartUpValues());
    }
    st.counters["parses_per_start"] =
        static_cast<double>(store::ParseCount() - parsesBefore) / static_cast<double>(st.iterations());
    SetBytes(st, files.size);
}
BENCHMARK(BM_OpenAndReadStartUpValues)->Arg(1)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same reads of a file the store already knows.
void BM_ReadStartUpValuesAgain(benchmark::State& st) {
    const FilePair& files = Files(static_cast<size_t>(st.range(0)));
    PutInPlace(files.a);
    ReadStartUpValues();
    for (auto _ : st)
        benchmark::DoNotOptimize(ReadStartUpValues());
    st.counters["file_MB"] = static_cast<double>(files.size) / (1 << 20);
}
BENCHMARK(BM_ReadStartUpValuesAgain)->Arg(1)->Arg(4)->Arg(20)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The save at close: every window value in one locked write of the whole
// file (read again and compared, formatted, written, synced, renamed).
void BM_SaveWindowSettings(benchmark::State& st) {
    const FilePair& files = Files(static_cast<size_t>(st.range(0)));
    PutInPlace(files.a);
    ReadStartUpValues();
    long width = 9000;
    for (auto _ : st) {
        ++width; // a value that changes, so that every save writes
        const std::vector<kes::mRegistry::ProgramValue> values = {
            {"VERSION", "1.0.0", kes::mRegistry::REG_SZ},
            {"CATALOG VIEW", "1", kes::mRegistry::REG_DWORD},
            {"TOOLBARS", "3", kes::mRegistry::REG_DWORD},
            {"TOOLSIZE", "Large", kes::mRegistry::REG_SZ},
            {"STATUS", "1", kes::mRegistry::REG_DWORD},
            {"STATE", "0", kes::mRegistry::REG_DWORD},
            {"WIDTH", std::to_string(width), kes::mRegistry::REG_DWORD},
            {"HEIGHT", "8040", kes::mRegistry::REG_DWORD},
            {"TOP", "600", kes::mRegistry::REG_DWORD},
            {"LEFT", "600", kes::mRegistry::REG_DWORD},
            {"STATE", "0", kes::mRegistry::REG_DWORD},
        };
        if (kes::mRegistry::WriteProgramValues(values) != kes::mRegistry::SaveResult::Saved)
            st.SkipWithError("the save failed");
    }
    SetBytes(st, files.size);
}
BENCHMARK(BM_SaveWindowSettings)->Arg(1)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parser alone, on the text in memory.
void BM_ParseText(benchmark::State& st) {
    const FilePair& files = Files(static_cast<size_t>(st.range(0)));
    std::ifstream in(files.a, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : st) {
        auto tree = kes::platform::ParseRegText(text, "HKEY_CURRENT_USER");
        if (!tree) st.SkipWithError("not parsed");
        benchmark::DoNotOptimize(tree);
    }
    SetBytes(st, text.size());
}
BENCHMARK(BM_ParseText)->Arg(1)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The writer alone, into memory.
void BM_FormatText(benchmark::State& st) {
    const FilePair& files = Files(static_cast<size_t>(st.range(0)));
    std::ifstream in(files.a, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto tree = kes::platform::ParseRegText(text, "HKEY_CURRENT_USER");
    size_t size = 0;
    for (auto _ : st) {
        const std::string out = kes::platform::FormatRegText(*tree, "HKEY_CURRENT_USER");
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(st, size);
}
BENCHMARK(BM_FormatText)->Arg(1)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const char* base = std::getenv("KES_BENCH_DIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kes-bench-settings-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    gFolder = pattern;
    ::setenv("XDG_CONFIG_HOME", gFolder.c_str(), 1);
    fs::create_directories(gFolder + "/kestrane-explorer");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(gFolder, ec);
    return 0;
}
