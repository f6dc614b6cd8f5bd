/*
 * Prints messages and one progress line, redrawn in place, on standard error. Progress stores the
 * latest counts and lets Draw repaint only when enough time has passed; Message erases the line,
 * prints its text and repaints, so the two never share a line. drawn_ tells whether the line is on
 * the screen: Clear does nothing without it, and SetProgressShown is kept in step with it.
 */
#include "console.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "interrupt.h"
#include "text.h"

namespace kvadrel::tab {

namespace {

using namespace std::chrono_literals;

// Runs shorter than this show no bar at all; after it, the bar is redrawn at this pace.
constexpr auto kMoment = 500ms;
constexpr auto kRedraw = 200ms;

// A write may take only part of the bytes, so the loop goes on with what is left.
void WriteToStandardError(const std::string& bytes) {
    std::string_view rest(bytes);
    while (!rest.empty()) {
        const ssize_t written = write(STDERR_FILENO, rest.data(), rest.size());
        if (written <= 0) return;  // nowhere to report it
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Falls back to 80 columns when standard error is no terminal or reports a width of zero.
int TerminalColumns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

// Rounds up, so that a remaining 0.2 s reads 0:01 and not 0:00. 65 s gives 1:05, and 3725 s gives
// 1:02:05.
QString Duration(double seconds) {
    const auto total = static_cast<long long>(std::ceil(seconds));
    const long long h = total / 3600;
    const long long m = total / 60 % 60;
    const long long s = total % 60;
    if (h > 0) return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

// Characters, as a terminal counts them, not UTF-16 units.
qsizetype Characters(const QString& text) {
    return static_cast<qsizetype>(
        std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isLowSurrogate(); }));
}

// Device and inode together identify a file; if either descriptor can't be examined, the two count
// as different.
bool SameFile(int a, int b) {
    struct stat first {};
    struct stat second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

Console::Console(bool showProgress) : enabled_(showProgress), start_(Clock::now()) {}

// Restarts the clock, so that kMoment is counted from here and not from construction.
void Console::ShowProgress(bool show) {
    enabled_ = show;
    start_ = Clock::now();
}

// On a terminal that also receives the table, the rows and the progress line would overwrite each
// other.
bool Console::ProgressWanted(bool tableOnStandardOutput) {
    if (!isatty(STDERR_FILENO)) return false;
    return !(tableOnStandardOutput && isatty(STDOUT_FILENO) && SameFile(STDOUT_FILENO, STDERR_FILENO));
}

void Console::Message(const QString& message) {
    Clear();
    WriteToStandardError((QStringLiteral("kvadrel-tab: ") + message + QLatin1Char('\n')).toStdString());
    if (enabled_ && rows_ > 0) Draw();
}

void Console::Progress(std::uint64_t rows, std::optional<double> fraction) {
    rows_ = rows;
    fraction_ = fraction;
    const Clock::time_point now = Clock::now();
    // A skipped call loses nothing, as the counts are already stored for the next Draw.
    if (!enabled_ || now - start_ < kMoment || (drawn_ && now - lastDraw_ < kRedraw)) return;
    Draw();
}

void Console::Done() {
    Clear();
    enabled_ = false;
}

void Console::Draw() {
    lastDraw_ = Clock::now();
    const double elapsed = std::chrono::duration<double>(lastDraw_ - start_).count();
    // A line as wide as the terminal would wrap, and "\r" would no longer return to its start:
    // the bar narrows, then the parts go, least useful first.
    const qsizetype room = TerminalColumns() - 1;
    const QString rows = Text::tr("%1 rows").arg(rows_);
    std::vector<QString> lines;
    if (fraction_) {
        // The clamp keeps the bar's length between 0 and its width. The time left assumes a steady
        // pace: 10 s spent on 0.25 of the table gives 10 * 0.75 / 0.25 = 30 s.
        const double done = std::clamp(*fraction_, 0.0, 1.0);
        // The estimate needs a little of the table behind it.
        const QString left =
            done >= 0.01 ? Text::tr("%1 left").arg(Duration(elapsed * (1 - done) / done)) : Text::tr("time left: …");
        const QString percent = QStringLiteral("%1%").arg(static_cast<int>(done * 100), 3);
        const QString counts = rows + QStringLiteral(", ") + left;
        // The 4 is for " [" and "] " around the bar. With room for 79 and 28 characters of text,
        // the bar gets 47.
        const qsizetype width = std::min<qsizetype>(room - Characters(percent + counts) - 4, 50);
        if (width >= 10) {
            const auto full = static_cast<qsizetype>(done * static_cast<double>(width));
            lines.push_back(percent + QStringLiteral(" [") + QString(full, QLatin1Char('#')) +
                            QString(width - full, QLatin1Char('.')) + QStringLiteral("] ") + counts);
        }
        lines.insert(lines.end(), {percent + QLatin1Char(' ') + counts, percent + QLatin1Char(' ') + left, percent});
    } else {
        lines = {rows + QStringLiteral(", ") + Duration(elapsed), rows};
    }
    // The candidates run from the fullest to the barest, so the first that fits tells the most.
    const auto fitting =
        std::find_if(lines.begin(), lines.end(), [room](const QString& line) { return Characters(line) <= room; });
    if (fitting == lines.end()) {  // too narrow to be of use
        Clear();
        return;
    }
    std::string bytes = "\r";
    bytes += fitting->toStdString();
    bytes += "\x1b[K";  // clears what a longer line left
    // Set before the bytes go out, while Clear resets it only after erasing, so the flag covers
    // the whole time the line is visible.
    SetProgressShown(true);
    WriteToStandardError(bytes);
    drawn_ = true;
}

void Console::Clear() {
    if (!drawn_) return;
    WriteToStandardError("\r\x1b[K");
    drawn_ = false;
    SetProgressShown(false);
}

}  // namespace kvadrel::tab
