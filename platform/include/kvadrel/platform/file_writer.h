// SPDX-License-Identifier: MIT
// Where the bytes of the table and of the plot go, with the reason of a failure as the platform's
// error number (see SystemErrorText).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kvadrel::platform {

class FileWriter {
public:
    virtual ~FileWriter() = default;

    enum class Result {
        Written,
        Closed,  // the reader has gone (a closed pipe)
        Failed,  // Error() says why
    };
    // Writes all of `bytes`, or fails. On a pipe, whole lines at a time.
    virtual Result Write(std::string_view bytes) = 0;
    // Writes `bytes` over those written from `offset` on; Write() goes on at the end. Only a
    // writer opened for a seekable target (see OpenFileWriter) takes it, before Finish().
    virtual Result WriteAt(std::uint64_t /*offset*/, std::string_view /*bytes*/) { return Result::Failed; }
    // Writes out and closes what was written. False on failure. A file then waits for Commit().
    virtual bool Finish() = 0;
    // After Finish(), within UnlessInterrupted: a file appears under its name. False on failure.
    // A writer destroyed uncommitted leaves nothing behind.
    virtual bool Commit() { return true; }
    int Error() const { return error_; }

protected:
    int error_ = 0;
};

// Standard output (not closed by the writer).
std::unique_ptr<FileWriter> StandardOutputWriter();

// A regular file (new or old) is written to a new temporary file in its folder and renamed over
// it by Commit(), keeping an old file's permissions; an old file that cannot be opened for
// writing is refused, as the shell's > refuses it. A named pipe or a device is written to
// directly, and so is a file that names one of the program's own descriptors (/dev/stdout). A
// symbolic link is followed: what it points to is written, and it stays a link; a loop of links
// is refused. `path` is bytes (UTF-8 on Windows). Throws std::system_error with the platform's
// error number.
// FileTarget::Seekable takes only the regular file, written through its temporary file, that
// WriteAt() can go back in: for any other target (a pipe, a device, a descriptor of the program's)
// it returns nothing, and opens nothing.
enum class FileTarget { Any, Seekable };
std::unique_ptr<FileWriter> OpenFileWriter(const std::string& path, FileTarget target = FileTarget::Any);

namespace detail {

// A file, pipe or device written straight through, in chunks of whole lines of at most `limit`
// bytes; each system writes a chunk and closes the handle its own way.
class ChunkedWriter : public FileWriter {
public:
    Result Write(std::string_view bytes) final;
    bool Finish() final;

protected:
    ChunkedWriter(bool owned, std::size_t limit) : owned_(owned), limit_(limit) {}
    // Each sets error_ where it fails.
    virtual bool WriteChunk(std::string_view chunk) = 0;
    virtual bool Close() = 0;
    // Whether error_ says the reader has gone.
    virtual bool ReaderGone() const = 0;
    bool owned_;  // closed by Finish() or else by the destructor

private:
    std::size_t limit_;
};

// What both platforms' writers share. A new name in the folder of `target` for its temporary
// file, short whatever the length of the target's name.
std::string TemporaryName(const std::string& target);
// How much of `bytes` to write in one piece: whole lines up to `limit` bytes, or one longer line.
std::size_t WholeLines(std::string_view bytes, std::size_t limit);

}  // namespace detail

}  // namespace kvadrel::platform
