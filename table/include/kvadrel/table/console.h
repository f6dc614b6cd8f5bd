// SPDX-License-Identifier: MIT
// Standard error: one line per message, and a progress bar with the time left that only a
// terminal sees, and only once a run has taken longer than a moment.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kvadrel::tab {

class Console {
public:
    // showProgress: whether the bar may be drawn at all (see ProgressWanted).
    explicit Console(bool showProgress);
    // The run starts now: the clock of the time left starts, with the bar allowed or not.
    void StartRun(bool showProgress);

    // Whether standard error is a terminal that a table written to standard output does not
    // share: the bar would otherwise be drawn between the rows.
    static bool ProgressWanted(bool tableOnStandardOutput);

    // "kvadrel-tab: <message>" on a line of its own, the bar drawn again below it.
    void Message(const std::string& message);
    // fraction: of the whole table, when it can be told.
    void Progress(std::uint64_t rows, std::optional<double> fraction);
    // Takes the bar away for good.
    void Done();

private:
    void Draw();
    void Clear();

    using Clock = std::chrono::steady_clock;
    bool enabled_;
    bool drawn_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
    std::uint64_t rows_ = 0;
    std::optional<double> fraction_;
};

}  // namespace kvadrel::tab
