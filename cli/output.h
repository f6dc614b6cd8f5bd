// Where the table goes: standard output, a file that appears under its name only when it is
// complete, or nowhere (a plot alone).
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <string_view>

namespace kvadrel::tab {

class Output {
public:
    virtual ~Output() = default;

    enum class Result {
        Written,
        Closed,  // the reader has gone (a closed pipe)
        Failed,  // ErrorText() says why
    };
    // Writes all of `bytes`, or fails.
    virtual Result Write(std::string_view bytes) = 0;
    // Makes the output final: a file named with -o appears under its name. False on failure.
    // An output destroyed unfinished leaves nothing behind.
    virtual bool Finish() = 0;
    virtual QString ErrorText() const = 0;
};

std::unique_ptr<Output> StandardOutput();
std::unique_ptr<Output> NoOutput();
// A regular file (new or old) is written to a temporary file in its folder and renamed over it
// by Finish(); anything else that exists (a device, a named pipe) is written to directly.
// `path` is bytes, as the system takes them. Throws FileError.
std::unique_ptr<Output> FileOutput(const std::string& path);

}  // namespace kvadrel::tab
