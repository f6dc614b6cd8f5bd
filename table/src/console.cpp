// SPDX-License-Identifier: MIT
#include "kvadrel/table/console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kvadrel/platform/interrupt.h"
#include "kvadrel/platform/terminal.h"
#include "kvadrel/table/text.h"
#include "kvadrel/utf8.h"

namespace kvadrel::tab {

namespace {

using namespace std::chrono_literals;

// Runs shorter than this show no bar at all; after it, the bar is redrawn at this pace.
constexpr auto kMoment = 500ms;
constexpr auto kRedraw = 200ms;

Message Duration(double seconds) {
    // Rounded up, so that a part of a second shows as 0:01 and not 0:00. 3725.4 seconds become
    // 3726: 1 hour, 62 % 60 = 2 minutes and 6 seconds, shown as 1:02:06.
    const auto total = static_cast<long long>(std::ceil(seconds));
    const long long h = total / 3600;
    const long long m = total / 60 % 60;
    const long long s = total % 60;
    char text[64];
    if (h > 0) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, s);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", m, s);
    }
    return text;
}

Message Percent(double done) {
    char text[16];
    // The cast cuts off, so 0.999 shows as 99% and not 100%. The width of 3 keeps the length the
    // same as the digits grow.
    std::snprintf(text, sizeof text, "%3d%%", static_cast<int>(done * 100));
    return text;
}

}  // namespace

Console::Console(bool showProgress) : enabled_(showProgress), start_(Clock::now()) {}

void Console::StartRun(bool showProgress) {
    enabled_ = showProgress;
    start_ = Clock::now();
}

bool Console::ProgressWanted(bool tableOnStandardOutput) {
    return platform::StandardErrorIsOwnTerminal(tableOnStandardOutput);
}

void Console::Message(const std::string& message) {
    Clear();
    platform::WriteToStandardError("kvadrel-tab: " + message + '\n');
    // rows_ is 0 until Progress has reported rows, so a message from before that brings up no bar.
    if (enabled_ && rows_ > 0) Draw();
}

void Console::Progress(std::uint64_t rows, std::optional<double> fraction) {
    // Stored even when the call returns early below, so that a bar redrawn by Message shows the
    // latest counts.
    rows_ = rows;
    fraction_ = fraction;
    const Clock::time_point now = Clock::now();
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
    const auto room = static_cast<std::size_t>(std::max(platform::TerminalColumns() - 1, 0));
    const std::string rows = Fill(Text::tr("%1 rows"), {rows_});
    std::vector<std::string> lines;
    if (fraction_) {
        // Past 1, full would exceed width and the unsigned count of dots would wrap. With 30
        // seconds gone and 0.25 done, the time left is 30 * 0.75 / 0.25 = 90 seconds, shown as
        // 1:30.
        const double done = std::clamp(*fraction_, 0.0, 1.0);
        // The estimate needs a little of the table behind it.
        const std::string left = done >= 0.01 ? Fill(Text::tr("%1 left"), {Duration(elapsed * (1 - done) / done)})
                                              : Text::tr("time left: …");
        const std::string percent = Percent(done);
        const std::string counts = rows + ", " + left;
        // The 4 is for the brackets and their two spaces. Signed, so that a narrow terminal gives
        // a negative width, which fails the test below, instead of a huge one.
        const auto used = static_cast<long long>(CountCharacters(percent + counts)) + 4;
        const long long width = std::min<long long>(static_cast<long long>(room) - used, 50);
        if (width >= 10) {
            const auto full = static_cast<std::size_t>(done * static_cast<double>(width));
            lines.push_back(percent + " [" + std::string(full, '#') +
                            std::string(static_cast<std::size_t>(width) - full, '.') + "] " + counts);
        }
        // Widest first, since the search below takes the first line that fits.
        lines.insert(lines.end(), {percent + ' ' + counts, percent + ' ' + left, percent});
    } else {
        lines = {rows + ", " + Duration(elapsed), rows};
    }
    const auto fitting = std::find_if(lines.begin(), lines.end(),
                                      [room](const std::string& line) { return CountCharacters(line) <= room; });
    if (fitting == lines.end()) {  // too narrow to be of use
        // A bar drawn while the terminal was wider must not stay behind.
        Clear();
        return;
    }
    // Set before the line is drawn and, in Clear, reset after it is gone, so the flag covers the
    // whole time a bar is on screen.
    platform::SetProgressShown(true);
    platform::DrawProgressLine(*fitting);
    drawn_ = true;
}

void Console::Clear() {
    if (!drawn_) return;
    platform::ClearProgressLine();
    drawn_ = false;
    platform::SetProgressShown(false);
}

}  // namespace kvadrel::tab
