// SPDX-License-Identifier: MIT
// Where the table or the plot goes: standard output, a file that appears under its name only
// when it is complete, or nowhere (a plot alone).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kvadrel/platform/file_writer.h"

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
    // After Finish(), within UnlessInterrupted: the file appears under its name. False on
    // failure. An output destroyed uncommitted leaves nothing behind.
    bool Commit();
    std::string ErrorText() const;
    const std::string& Name() const { return name_; }

private:
    std::unique_ptr<platform::FileWriter> writer_;
    std::string name_;
};

// "cannot write NAME: REASON", the reason the platform's error number's text.
std::string CannotWrite(const std::string& name, int error);

// Throws FileError when standard output was closed at start.
std::unique_ptr<Output> StandardOutput();
std::unique_ptr<Output> NoOutput();
// See OpenFileWriter. `path` is bytes, as the system takes them. Throws FileError. With
// `seekable`, nothing where the target is no file that WriteAt can go back in (a pipe, a device).
std::unique_ptr<Output> FileOutput(const std::string& path, bool seekable = false);

}  // namespace kvadrel::tab
