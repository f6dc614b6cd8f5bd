// SPDX-License-Identifier: MIT
// Where the bytes of the table and of the plot go, with the reason of a failure as the platform's
// error number (see SystemErrorText).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace kvadrel::platform {

// What a target is, whatever path led to it: two targets are one when these are equal. A file
// that is there is its device and inode (a stream's too), a file still to be made its folder's and
// its name.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string name;
    bool stream = false;  // a pipe, a device or a descriptor, not a file that is replaced
    // What could not be learnt is the same as nothing else.
    bool Known() const { return device != 0 || inode != 0 || !name.empty(); }
    friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
        return a.Known() && a.device == b.device && a.inode == b.inode && a.name == b.name;
    }
};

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
    // Writes out what was written. False on failure. A file then waits for CommitTogether().
    virtual bool Finish() = 0;
    int Error() const { return error_; }
    const FileIdentity& Identity() const { return identity_; }

    // The steps of CommitTogether(), for a file that replaces another: Move() puts the new file
    // in place and keeps the old one aside, Restore() puts the old one back, Release() lets it go.
    // A writer destroyed unmoved leaves nothing behind.
    virtual bool Move() { return true; }
    virtual void Restore() {}
    virtual void Release() {}
    // CommitTogether() of this one alone.
    bool Commit();

protected:
    int error_ = 0;
    FileIdentity identity_;
};

// Within UnlessInterrupted, after Finish(): every file appears under its name, or none does and
// the old ones are as they were. The writer that failed (its Error() says why), or nullptr.
FileWriter* CommitTogether(std::span<FileWriter* const> writers);

// Standard output (not closed by the writer).
std::unique_ptr<FileWriter> StandardOutputWriter();

// Thrown where the folder of the target, not the target, refuses: it lets no file be made or
// none of its files be replaced by this user. `Folder()` is its path as the user's names lead
// to it.
class FolderRefusal : public std::system_error {
public:
    FolderRefusal(std::error_code code, std::string folder) : std::system_error(code), folder_(std::move(folder)) {}
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
};

// The target is found once, before any work, by what the names lead to, and held by its folder:
// what was checked is what is written.
//   A regular file (new or old) is written to an unnamed file in its folder (a temporary name
//   where the file system has none) and put in place by CommitTogether(), keeping the old file's
//   mode, owner and group where the user may set them, its ACLs and extended attributes (on
//   Windows: its hidden, system and not-indexed attributes). Another name of the old file (a
//   hard link) keeps the old content. Whether that can be done is learnt here, and refused with
//   the reason of what refuses: an old file that the shell's > would not open, a folder that
//   lets no file be made or (sticky) none be replaced, a file that is a mount point or (Windows)
//   that another program holds open.
//   A named pipe or a device is written to directly.
//   A name for one of the program's descriptors (/dev/stdout, /dev/fd/N) is the caller's stream
//   only if the program was given it: it is written where the shell's own writes go; a standard
//   stream that was closed throws ClosedStream, any other descriptor EBADF.
//   A symbolic link is followed: what it points to is written, and it stays a link; a loop of
//   links is refused.
// FileTarget::Seekable takes only the regular file, written through its temporary file, that
// WriteAt() can go back in: for any other target (a pipe, a device, a descriptor of the program's)
// it returns nothing, and opens nothing; a folder is refused as the shell refuses it.
// `path` is bytes (UTF-8 on Windows). Throws std::system_error with the platform's error number.
enum class FileTarget { Any, Seekable };
std::unique_ptr<FileWriter> OpenFileWriter(const std::string& path, FileTarget target = FileTarget::Any);

// What `path` leads to, found as OpenFileWriter finds it but with nothing opened or checked, so
// that two targets are compared before either is refused for another reason. Not Known() where
// it cannot be found.
FileIdentity TargetIdentity(const std::string& path);
FileIdentity StandardOutputIdentity();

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

// The name of the program's own files beside a target: ".kvadrel-tab.<process>.<six letters>",
// short whatever the length of the target's name. The process tells a leftover of a run that
// has ended from a file that a run still under way is about to move.
std::string TemporaryName();
// The process of a name of TemporaryName()'s, or 0 for any other name.
long TemporaryNameProcess(std::string_view name);
// How much of `bytes` to write in one piece: whole lines up to `limit` bytes, or one longer line.
std::size_t WholeLines(std::string_view bytes, std::size_t limit);

}  // namespace detail

}  // namespace kvadrel::platform
