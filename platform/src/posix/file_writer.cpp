// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>
#include <system_error>

#include "atomic_file_writer.h"
#include "kvadrel/platform/file_writer.h"

namespace kvadrel::platform {

namespace {

// Written with write(2), so that a closed pipe is told from a full disk.
bool WriteAll(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A pipe takes up to PIPE_BUF bytes in one piece: in chunks of whole lines no longer than that,
// a run ended by a signal while the pipe is full leaves no line cut.
class DescriptorWriter : public detail::ChunkedWriter {
public:
    DescriptorWriter(int fd, bool owned) : ChunkedWriter(owned, PIPE_BUF), fd_(fd) {}
    ~DescriptorWriter() override {
        if (owned_) close(fd_);
    }
    DescriptorWriter(const DescriptorWriter&) = delete;
    DescriptorWriter& operator=(const DescriptorWriter&) = delete;

private:
    bool WriteChunk(std::string_view chunk) override { return WriteAll(fd_, chunk, error_); }
    bool Close() override {
        if (close(fd_) == 0) return true;
        error_ = errno;
        return false;
    }
    bool ReaderGone() const override { return error_ == EPIPE; }

    int fd_;
};

// The atomic writer's calls on POSIX.
struct Posix {
    using Handle = int;
    static constexpr Handle kNoHandle = -1;
    static const std::error_category& Category() { return std::generic_category(); }
    static Handle CreateNew(const std::string& path, int& error) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        error = fd < 0 ? errno : 0;
        return fd;
    }
    static bool Exists(int error) { return error == EEXIST; }
    static bool WriteAll(Handle fd, std::string_view bytes, int& error) { return platform::WriteAll(fd, bytes, error); }
    static bool WriteAt(Handle fd, std::uint64_t offset, std::string_view bytes, int& error) {
        while (!bytes.empty()) {
            const ssize_t written = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
            if (written < 0) {
                if (errno == EINTR) continue;
                error = errno;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
            offset += static_cast<std::uint64_t>(written);
        }
        return true;
    }
    static bool Close(Handle fd, int& error) {
        if (close(fd) == 0) return true;
        error = errno;
        return false;
    }
    static bool MoveOver(const std::string& from, const std::string& to, int& error) {
        if (rename(from.c_str(), to.c_str()) == 0) return true;
        error = errno;
        return false;
    }
};

// mode: an old file's, which the new one keeps.
std::unique_ptr<FileWriter> NewFileWriter(const std::string& target, std::optional<mode_t> mode) {
    auto writer = std::make_unique<detail::AtomicFileWriter<Posix>>(target);
    if (mode) fchmod(writer->OpenHandle(), *mode & 07777);
    return writer;
}

// Whether `link` is a link of /proc/self/fd (/dev/stdout leads there): which of this
// program's descriptors it stands for, or -1.
int OwnDescriptor(const std::string& link) {
    const std::size_t slash = link.rfind('/');
    const std::string number = link.substr(slash == std::string::npos ? 0 : slash + 1);
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) return -1;
    // The same link, whichever way the path took to it (/dev/fd/1, /proc/<pid>/fd/1).
    struct stat given {};
    struct stat own {};
    if (lstat(link.c_str(), &given) != 0 || lstat(("/proc/self/fd/" + number).c_str(), &own) != 0) return -1;
    return given.st_dev == own.st_dev && given.st_ino == own.st_ino ? std::stoi(number) : -1;
}

struct Followed {
    std::string path;  // what the links lead to; a dangling link names the file to make
    int descriptor;    // of this program's, when a link stands for one; else -1
};

// Throws ELOOP for a loop of links.
Followed FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return {path, -1};
        const int descriptor = OwnDescriptor(path);
        if (descriptor >= 0) return {path, descriptor};
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0) return {path, -1};
        target.resize(static_cast<std::size_t>(length));
        const std::size_t slash = path.rfind('/');
        if (target.front() == '/' || slash == std::string::npos) {
            path = std::move(target);
        } else {
            path.resize(slash + 1);
            path += target;
        }
    }
    throw std::system_error(ELOOP, std::generic_category());
}

// A file the program has open already, as the shell opened it: the table goes where the shell's
// own writes go (at the end for >>), and nothing is truncated or replaced.
std::unique_ptr<FileWriter> OwnDescriptorWriter(const Followed& followed) {
    const int flags = fcntl(followed.descriptor, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) {
        const int fd = fcntl(followed.descriptor, F_DUPFD_CLOEXEC, 3);
        if (fd < 0) throw std::system_error(errno, std::generic_category());
        return std::make_unique<DescriptorWriter>(fd, true);
    }
    // Open for reading only (/dev/stdin): the file it is, opened anew, is added to.
    const int fd = open(followed.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category());
    return std::make_unique<DescriptorWriter>(fd, true);
}

// Opened for writing and closed again, untouched: the error that the shell's > would meet.
void CheckWritable(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category());
    close(fd);
}

}  // namespace

std::unique_ptr<FileWriter> StandardOutputWriter() {
    return std::make_unique<DescriptorWriter>(STDOUT_FILENO, false);
}

std::unique_ptr<FileWriter> OpenFileWriter(const std::string& path, FileTarget target) {
    const Followed followed = FollowLinks(path);
    const bool seekable = target == FileTarget::Seekable;
    if (followed.descriptor >= 0) return seekable ? nullptr : OwnDescriptorWriter(followed);
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) throw std::system_error(errno, std::generic_category());
    if (!exists || S_ISREG(status.st_mode)) {
        if (exists) CheckWritable(followed.path);
        return NewFileWriter(followed.path, exists ? std::optional(status.st_mode) : std::nullopt);
    }
    if (seekable && !S_ISDIR(status.st_mode)) return nullptr;  // a folder is refused as the shell refuses it
    // Opened by the name given: a link such as /proc/<pid>/fd/1 reads "pipe:[...]", which is no path.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category());
    return std::make_unique<DescriptorWriter>(fd, true);
}

}  // namespace kvadrel::platform
