/*
 * Keeps one rewritable status line on standard error, but only when standard error is a terminal;
 * otherwise every call does nothing. Show marks the line as shown, and Clear erases it before
 * other output and again in the destructor.
 */
#include "cli/ProgressLine.h"

#include "cli/TerminalText.h"

#include <cstdio>
#include <unistd.h>

namespace kes::cli {

ProgressLine::ProgressLine() : terminal_(::isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine() {
    Clear();
}

void ProgressLine::ShowStatus(std::string_view text) {
    if (!terminal_) return;
    const auto now = std::chrono::steady_clock::now();
    // A status arriving within 100 ms of the last shown one is dropped rather than queued, so a
    // fast job does not flood the terminal.
    if (now - lastStatus_ < std::chrono::milliseconds(100)) return;
    lastStatus_ = now;
    const std::string shown = EscapeForTerminal(text);
    Show(QString::fromUtf8(shown.data(), qsizetype(shown.size())));
}

void ProgressLine::Show(const QString& text) {
    if (!terminal_) return;
    // Carriage return, the text, then erase what a longer text left behind.
    std::fprintf(stderr, "\r%s\033[K", text.toUtf8().constData());
    std::fflush(stderr);
    shown_ = true;
}

void ProgressLine::Clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

} // namespace kes::cli
