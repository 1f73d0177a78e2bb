#pragma once
// The live progress line on standard error, shown only when standard error
// is a terminal; each text replaces the one before on the same line.
#include <QString>

namespace kes::cli {

class ProgressLine {
public:
    ProgressLine();
    ~ProgressLine(); // clears the line
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(const QString& text);
    void Clear();

private:
    bool terminal_;
    bool shown_ = false;
};

} // namespace kes::cli
