#pragma once
// The small generated tree the Google Benchmarks share: 20,000 files in 2,000
// folders, made once into $KES_BENCH_DIR (default /tmp/kes-bench)/gbench-20k
// by bench/gen_tree.py and reused.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kes::bench {

inline std::string SmallTree() {
    static const std::string root = [] {
        const char* dir = std::getenv("KES_BENCH_DIR");
        const std::string path = std::string(dir ? dir : "/tmp/kes-bench") + "/gbench-20k";
        if (!std::filesystem::exists(path + ".params")) {
            const std::string cmd = std::string("python3 '") + KES_GEN_TREE_SCRIPT +
                                    "' --force --files 20000 --folders 2000 --seed 7 '" + path +
                                    "' >/dev/null";
            if (std::system(cmd.c_str()) != 0) std::abort();
        }
        return path;
    }();
    return root;
}

} // namespace kes::bench
