#pragma once
// The live progress line on standard error, shown only when standard error
// is a terminal; each text replaces the one before on the same line.
#include <QString>

#include <chrono>
#include <string_view>

namespace kes::cli {

class ProgressLine {
public:
    ProgressLine();
    ~ProgressLine(); // clears the line
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(const QString& text);
    // An engine's status line (paths as raw bytes), escaped for the terminal;
    // a few a second are shown, enough for a person to follow.
    void ShowStatus(std::string_view text);
    void Clear();

private:
    bool terminal_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point lastStatus_{};
};

} // namespace kes::cli
