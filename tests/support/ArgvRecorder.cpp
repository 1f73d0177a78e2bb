/*
 * Writes, into the object's own temporary folder, a shell script that records its working folder
 * and arguments as NUL-ended fields, then reads them back. The constructor writes the script and
 * makes it executable; ran() checks for the output without waiting; wait() polls for it and splits
 * it.
 */
#include "support/ArgvRecorder.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>

namespace kes::test {

ArgvRecorder::ArgvRecorder() {
    if (!dir_.isValid()) return;
    script_ = folder() + "/record-args.sh";
    output_ = folder() + "/args.out";
    std::ofstream s(script_);
    // The output is written under another name and renamed, so wait() never
    // reads half of it.
    s << "#!/bin/sh\n"
      << "{ printf '%s\\0' \"$(pwd)\"; printf '%s\\0' \"$@\"; } > '" << output_ << ".tmp' && mv '"
      << output_ << ".tmp' '" << output_ << "'\n";
    s.close();
    // ok_ stays false if writing, closing or chmod fails, or if the temporary folder was never
    // made.
    ok_ = s && chmod(script_.c_str(), 0755) == 0;
}

std::string ArgvRecorder::folder() const { return dir_.path().toStdString(); }

bool ArgvRecorder::ran() const {
    struct stat st {};
    return stat(output_.c_str(), &st) == 0;
}

std::optional<ArgvRecorder::Run> ArgvRecorder::wait() const {
    // 1000 tries at 20 ms each allow about 20 seconds.
    for (int i = 0; i < 1000; ++i) {
        std::ifstream in(output_, std::ios::binary);
        if (in) {
            const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::vector<std::string> fields;
            size_t start = 0;
            // Text after the last NUL is dropped.
            for (size_t nul; (nul = all.find('\0', start)) != std::string::npos; start = nul + 1)
                fields.push_back(all.substr(start, nul - start));
            if (fields.empty()) return std::nullopt;
            // For example, "/tmp\0a\0b\0" gives workDir "/tmp" and args {"a", "b"}.
            Run run{fields.front(), {fields.begin() + 1, fields.end()}};
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

} // namespace kes::test
