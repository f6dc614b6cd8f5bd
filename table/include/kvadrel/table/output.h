// SPDX-License-Identifier: MIT
// Where the table or the plot goes: standard output, a file that appears under its name only
// when it is complete, or nowhere (a plot alone).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kvadrel/platform/file_writer.h"
#include "kvadrel/table/text.h"

namespace kvadrel::tab {

class Output {
public:
    using Result = platform::FileWriter::Result;

    // writer: nothing for no output at all. name: for the messages.
    Output(std::unique_ptr<platform::FileWriter> writer, std::string name);

    Result Write(std::string_view bytes);
    // Over bytes written before, in a file opened seekable (see FileOutput).
    Result WriteAt(std::uint64_t offset, std::string_view bytes);
    // All written out; a file named with -o or --plot is complete but not yet in place. False on
    // failure.
    bool Finish();
    std::string ErrorText() const;
    const std::string& Name() const { return name_; }
    // What the bytes go to; nullptr for no output at all.
    const platform::FileIdentity* Identity() const { return writer_ ? &writer_->Identity() : nullptr; }

private:
    friend const Output* CommitTogether(Output& table, Output* plot);

    std::unique_ptr<platform::FileWriter> writer_;
    std::string name_;
};

// After Finish(), within UnlessInterrupted: both files appear under their names, or neither does
// and the old ones are as they were. The output that failed, or nullptr. An output destroyed
// uncommitted leaves nothing behind.
const Output* CommitTogether(Output& table, Output* plot);

// "cannot write NAME: REASON", the reason the platform's error number's text.
std::string CannotWrite(const std::string& name, int error);

// "standard input is closed" and so on, for fd 0, 1 or 2.
Message StreamClosed(int fd);

// Throws FileError when standard output was closed at start.
std::unique_ptr<Output> StandardOutput();
std::unique_ptr<Output> NoOutput();
// See OpenFileWriter. `path` is bytes, as the system takes them. Throws FileError. With
// `seekable`, nothing where the target is no file that WriteAt can go back in (a pipe, a device).
std::unique_ptr<Output> FileOutput(const std::string& path, bool seekable = false);

}  // namespace kvadrel::tab
