// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <system_error>

#include "kvadrel/platform/file_writer.h"
#include "kvadrel/platform/interrupt.h"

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

class AtomicFileWriter : public FileWriter {
public:
    // mode: an old file's, which the new one keeps.
    AtomicFileWriter(std::string target, std::optional<mode_t> mode) : target_(std::move(target)) {
        const bool made = UnlessInterrupted([this] {
            for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
                temporary_ = detail::TemporaryName(target_);
                fd_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                error_ = fd_ < 0 ? errno : 0;
                if (error_ != EEXIST) break;
            }
            if (fd_ >= 0) AddTemporaryFile(temporary_);
        });
        if (!made) EndByInterruption();
        if (fd_ < 0) throw std::system_error(error_, std::generic_category());
        if (mode) fchmod(fd_, *mode & 07777);
    }
    ~AtomicFileWriter() override {
        if (fd_ >= 0) close(fd_);
        if (!temporary_.empty()) UnlessInterrupted([this] { Remove(); });
    }
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    Result Write(std::string_view bytes) override {
        return WriteAll(fd_, bytes, error_) ? Result::Written : Result::Failed;
    }

    bool Finish() override {
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) {
            error_ = errno;
            return false;
        }
        bool renamed = false;
        if (!UnlessInterrupted([&] {
                renamed = rename(temporary_.c_str(), target_.c_str()) == 0;
                error_ = renamed ? 0 : errno;
                if (!renamed) unlink(temporary_.c_str());
                DropTemporaryFile(temporary_);
                temporary_.clear();
            })) {
            EndByInterruption();
        }
        return renamed;
    }

private:
    void Remove() {
        unlink(temporary_.c_str());
        DropTemporaryFile(temporary_);
        temporary_.clear();
    }

    std::string target_;
    std::string temporary_;  // empty once renamed or removed
    int fd_ = -1;
};

// What `path` names once symbolic links are followed; a dangling link names the file to make.
std::string Resolved(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0) return path;
        target.resize(static_cast<std::size_t>(length));
        const std::size_t slash = path.rfind('/');
        if (target.front() == '/' || slash == std::string::npos) {
            path = std::move(target);
        } else {
            path.resize(slash + 1);
            path += target;
        }
    }
    return path;  // open() then says ELOOP
}

}  // namespace

std::unique_ptr<FileWriter> StandardOutputWriter() {
    return std::make_unique<DescriptorWriter>(STDOUT_FILENO, false);
}

std::unique_ptr<FileWriter> OpenFileWriter(const std::string& path) {
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    if (!exists || S_ISREG(status.st_mode)) {
        return std::make_unique<AtomicFileWriter>(Resolved(path),
                                                  exists ? std::optional(status.st_mode) : std::nullopt);
    }
    // Opened by the name given: a link such as /dev/stdout reads "pipe:[...]", which is no path.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category());
    return std::make_unique<DescriptorWriter>(fd, true);
}

}  // namespace kvadrel::platform
