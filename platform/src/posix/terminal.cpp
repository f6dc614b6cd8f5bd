// SPDX-License-Identifier: MIT
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "kvadrel/platform/locale_charset.h"
#include "kvadrel/platform/terminal.h"

namespace kvadrel::platform {

namespace {

// Writes messages in the locale's character set and keeps a progress line redrawn in place on
// standard error. Text for standard error is best effort: WriteAll stops at the first write that
// fails and tells no one. WriteTextToStandardOutput reports the failure to its caller instead.
void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool SameFile(int a, int b) {
    struct stat first {};
    struct stat second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

// Messages, the help and the progress bar come in the locale's character set; tables never come here.
void WriteToStandardError(std::string_view text) {
    WriteAll(STDERR_FILENO, InLocaleCharset(text));
}

FileWriter::Result WriteTextToStandardOutput(std::string_view utf8, int& error) {
    const std::string bytes = InLocaleCharset(utf8);
    std::string_view text = bytes;
    while (!text.empty()) {
        const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            // write returns EPIPE only while SIGPIPE does not end the process; a reader that has
            // gone is told apart from a real failure.
            return error == EPIPE ? FileWriter::Result::Closed : FileWriter::Result::Failed;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return FileWriter::Result::Written;
}

bool StandardErrorIsOwnTerminal(bool tableOnStandardOutput) {
    if (!isatty(STDERR_FILENO)) return false;
    // With the table on the same terminal, standard error is not its own; two different terminals
    // compare unequal by device and inode.
    return !(tableOnStandardOutput && isatty(STDOUT_FILENO) && SameFile(STDOUT_FILENO, STDERR_FILENO));
}

int TerminalColumns() {
    winsize size{};
    // A terminal that does not know its size reports 0 columns, which counts as no answer.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

void DrawProgressLine(std::string_view text) {
    std::string bytes = "\r";
    bytes += InLocaleCharset(text);
    bytes += "\x1b[K";  // clears what a longer line left
    WriteAll(STDERR_FILENO, bytes);
}

void ClearProgressLine() {
    WriteAll(STDERR_FILENO, "\r\x1b[K");
}

}  // namespace kvadrel::platform
