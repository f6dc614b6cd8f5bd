// SPDX-License-Identifier: MIT
// A file is replaced as GNU sed -i replaces it: a new file in its folder, with the old one's
// mode, owner, group and extended attributes, renamed over it. The new file has no name until
// the end (O_TMPFILE), so that even SIGKILL during the work leaves nothing.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "kvadrel/platform/file_writer.h"
#include "kvadrel/platform/interrupt.h"
#include "kvadrel/platform/standard_streams.h"
#include "target.h"

namespace kvadrel::platform {

namespace {

using detail::Descriptor;
using detail::Target;

[[noreturn]] void Fail(int error) {
    throw std::system_error(error, std::generic_category());
}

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

FileIdentity StreamIdentity(int fd) {
    struct stat status {};
    FileIdentity identity;
    identity.stream = true;
    if (fstat(fd, &status) == 0) {
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
    }
    return identity;
}

// A pipe takes up to PIPE_BUF bytes in one piece: in chunks of whole lines no longer than that,
// a run ended by a signal while the pipe is full leaves no line cut.
class DescriptorWriter : public detail::ChunkedWriter {
public:
    DescriptorWriter(int fd, bool owned, FileIdentity identity) : ChunkedWriter(owned, PIPE_BUF), fd_(fd) {
        identity_ = std::move(identity);
    }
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

// A file that is there is itself, one to be made its folder and its name.
FileIdentity IdentityOf(const Target& target) {
    if (target.descriptor >= 0) return StreamIdentity(target.descriptor);
    FileIdentity identity;
    if (target.status) {
        identity.device = target.status->st_dev;
        identity.inode = target.status->st_ino;
        identity.stream = !S_ISREG(target.status->st_mode);
        return identity;
    }
    struct stat place {};
    if (fstat(target.folder.Get(), &place) != 0) return identity;
    identity.device = place.st_dev;
    identity.inode = place.st_ino;
    identity.name = target.name;
    return identity;
}

bool SameMount(int folder, const std::string& name) {
    struct statx file {};
    struct statx place {};
    if (statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &file) == 0 &&
        statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &place) == 0 && (file.stx_mask & STATX_MNT_ID) != 0 &&
        (place.stx_mask & STATX_MNT_ID) != 0) {
        return file.stx_mnt_id == place.stx_mnt_id;
    }
    struct stat a {};
    struct stat b {};
    return fstatat(folder, name.c_str(), &a, AT_SYMLINK_NOFOLLOW) != 0 || fstat(folder, &b) != 0 ||
           a.st_dev == b.st_dev;
}

std::vector<std::string> AttributeNames(int fd) {
    std::vector<std::string> names;
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size <= 0) return names;
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = flistxattr(fd, list.data(), list.size());
    if (got <= 0) return names;
    list.resize(static_cast<std::size_t>(got));
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find('\0', at);
        names.push_back(list.substr(at, end - at));
        at = end == std::string::npos ? list.size() : end + 1;
    }
    return names;
}

// The ACLs are the attributes system.posix_acl_access and _default, so that a copy of every
// attribute keeps them as they were, mask and all, with no library: gnulib's qcopy_acl, which
// sed -i uses, keeps only the ACL. What the user may not set (security.*, trusted.*) is left.
void CopyAttributes(int from, int to) {
    const std::vector<std::string> kept = AttributeNames(from);
    // What the folder's default ACL gave the new file, the old one did not have.
    for (const std::string& name : AttributeNames(to)) {
        if (std::find(kept.begin(), kept.end(), name) == kept.end()) fremovexattr(to, name.c_str());
    }
    for (const std::string& name : kept) {
        const ssize_t size = fgetxattr(from, name.c_str(), nullptr, 0);
        if (size < 0) continue;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = fgetxattr(from, name.c_str(), value.data(), value.size());
        if (got >= 0) fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0);
    }
}

// What a run that ended without its clean-up (SIGKILL, a power cut at the instant of a move)
// left: a name of TemporaryName()'s whose process is gone.
void RemoveLeftovers(int folder) {
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* const entries = fdopendir(listed);
    if (entries == nullptr) {
        close(listed);
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        const long process = detail::TemporaryNameProcess(entry->d_name);
        if (process <= 0 || process == static_cast<long>(getpid())) continue;
        if (kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH) continue;
        struct stat status {};
        if (fstatat(listed, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)) {
            unlinkat(listed, entry->d_name, 0);
        }
    }
    closedir(entries);
}

// A regular file, new or old.
class ReplacingWriter : public FileWriter {
public:
    explicit ReplacingWriter(Target target) : target_(std::move(target)) {
        const int folder = target_.folder.Get();
        struct stat place {};
        if (fstat(folder, &place) != 0) Fail(errno);
        RemoveLeftovers(folder);
        Descriptor old;
        if (target_.status) {
            // The error that the shell's > would meet, from the file itself.
            old = Descriptor(openat(folder, target_.name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
            if (old.Get() < 0) Fail(errno);
            if (!SameMount(folder, target_.name)) Fail(EBUSY);
            // The sticky rule: only the file's owner, the folder's or the privileged move it.
            const uid_t user = geteuid();
            if ((place.st_mode & S_ISVTX) != 0 && user != 0 && target_.status->st_uid != user && place.st_uid != user) {
                throw FolderRefusal(std::error_code(EPERM, std::generic_category()), target_.folderName);
            }
        }
        identity_ = IdentityOf(target_);
        // Private until its mode is the old file's.
        const mode_t mode = target_.status ? 0600 : 0666;
        fd_ = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) CreateNamed(mode);
        if (fd_ < 0) throw FolderRefusal(std::error_code(errno, std::generic_category()), target_.folderName);
        if (old.Get() >= 0) KeepMetadata(old.Get());
    }
    ~ReplacingWriter() override {
        if (fd_ >= 0) close(fd_);
        if (!temporary_.empty()) UnlessInterrupted([this] { RemoveTemporary(); });
    }
    ReplacingWriter(const ReplacingWriter&) = delete;
    ReplacingWriter& operator=(const ReplacingWriter&) = delete;

    Result Write(std::string_view bytes) override {
        return WriteAll(fd_, bytes, error_) ? Result::Written : Result::Failed;
    }

    Result WriteAt(std::uint64_t offset, std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t written = pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
            if (written < 0) {
                if (errno == EINTR) continue;
                error_ = errno;
                return Result::Failed;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
            offset += static_cast<std::uint64_t>(written);
        }
        return Result::Written;
    }

    bool Finish() override {
        // An unnamed file stays open until it is named.
        if (temporary_.empty()) return true;
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) == 0) return true;
        error_ = errno;
        return false;
    }

    bool Move() override {
        if (temporary_.empty() && !Name()) return false;
        const int folder = target_.folder.Get();
        const char* const name = target_.name.c_str();
        const char* const temporary = temporary_.c_str();
        if (target_.status) {
            // The old file under the temporary name, in the same instant.
            if (renameat2(folder, temporary, folder, name, RENAME_EXCHANGE) == 0) {
                kept_ = Kept::Exchanged;
                return true;
            }
            if (errno == ENOENT) return MoveNew();  // removed meanwhile
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Failed();
            return MoveKeepingBackup();
        }
        return MoveNew();
    }

    void Restore() override {
        const int folder = target_.folder.Get();
        switch (kept_) {
            case Kept::Exchanged:
                renameat2(folder, temporary_.c_str(), folder, target_.name.c_str(), RENAME_EXCHANGE);
                break;
            case Kept::Backup:
                renameat(folder, backup_.c_str(), folder, target_.name.c_str());
                backup_.clear();
                break;
            case Kept::Created:
                unlinkat(folder, target_.name.c_str(), 0);
                break;
            case Kept::Nothing:
                break;
        }
        kept_ = Kept::Nothing;
        Release();
    }

    void Release() override {
        const int folder = target_.folder.Get();
        // After an exchange the temporary name holds the old file.
        if (!temporary_.empty()) RemoveTemporary();
        if (!backup_.empty()) unlinkat(folder, backup_.c_str(), 0);
        backup_.clear();
    }

private:
    enum class Kept { Nothing, Exchanged, Backup, Created };

    std::string RegisteredName(const std::string& name) const { return target_.folderName + "/" + name; }

    void CreateNamed(mode_t mode) {
        int error = 0;
        UnlessInterrupted([&] {
            for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
                temporary_ = detail::TemporaryName();
                fd_ = openat(target_.folder.Get(), temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
                error = errno;
                if (fd_ < 0 && error != EEXIST) break;
            }
            if (fd_ >= 0) {
                AddTemporaryFile(RegisteredName(temporary_));
            } else {
                temporary_.clear();
            }
        });
        if (fd_ < 0 && !Interrupted()) errno = error;
        if (Interrupted()) throw Interruption();
    }

    // As sed -i: the owner and group where the user may set them, then the mode (which a new
    // owner would take the set-user-ID bit from), then the ACLs and other attributes.
    void KeepMetadata(int old) {
        const struct stat& status = *target_.status;
        if (fchown(fd_, status.st_uid, status.st_gid) != 0) {
            [[maybe_unused]] const int groupOnly = fchown(fd_, static_cast<uid_t>(-1), status.st_gid);
        }
        fchmod(fd_, status.st_mode & 07777);
        CopyAttributes(old, fd_);
    }

    // Within the commit: the unnamed file gets a temporary name, to be renamed over the target.
    bool Name() {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary_ = detail::TemporaryName();
            int made = linkat(AT_FDCWD, self.c_str(), target_.folder.Get(), temporary_.c_str(), AT_SYMLINK_FOLLOW);
            if (made != 0 && errno == ENOENT) {  // no /proc: the call that needs a privilege
                made = linkat(fd_, "", target_.folder.Get(), temporary_.c_str(), AT_EMPTY_PATH);
            }
            if (made == 0) break;
            const int error = errno;
            temporary_.clear();
            if (error != EEXIST) {
                error_ = error;
                return false;
            }
        }
        if (temporary_.empty()) return Failed();
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) return Failed();
        return true;
    }

    // Where the file system cannot exchange: the old file gets a second name first, as a hard link
    // where it can (then the target is never missing), else by a rename.
    bool MoveKeepingBackup() {
        const int folder = target_.folder.Get();
        backup_ = detail::TemporaryName();
        const bool linked = linkat(folder, target_.name.c_str(), folder, backup_.c_str(), 0) == 0;
        if (!linked && renameat(folder, target_.name.c_str(), folder, backup_.c_str()) != 0) {
            backup_.clear();
            return Failed();
        }
        if (renameat(folder, temporary_.c_str(), folder, target_.name.c_str()) != 0) {
            const int error = errno;
            if (linked) {
                unlinkat(folder, backup_.c_str(), 0);
            } else {
                renameat(folder, backup_.c_str(), folder, target_.name.c_str());
            }
            backup_.clear();
            errno = error;
            return Failed();
        }
        kept_ = Kept::Backup;
        Moved();
        return true;
    }

    bool MoveNew() {
        const int folder = target_.folder.Get();
        if (renameat2(folder, temporary_.c_str(), folder, target_.name.c_str(), RENAME_NOREPLACE) == 0) {
            kept_ = Kept::Created;
            Moved();
            return true;
        }
        // EEXIST: another program made it meanwhile, which is not the file that was checked.
        if (errno != EINVAL) return Failed();
        if (renameat(folder, temporary_.c_str(), folder, target_.name.c_str()) != 0) return Failed();
        kept_ = Kept::Created;
        Moved();
        return true;
    }

    bool Failed() {
        error_ = errno;
        if (!temporary_.empty()) RemoveTemporary();
        return false;
    }

    // The temporary name is the target's now.
    void Moved() {
        DropTemporaryFile(RegisteredName(temporary_));
        temporary_.clear();
    }

    void RemoveTemporary() {
        unlinkat(target_.folder.Get(), temporary_.c_str(), 0);
        DropTemporaryFile(RegisteredName(temporary_));
        temporary_.clear();
    }

    Target target_;
    int fd_ = -1;
    std::string temporary_;  // the new file's name, until it is moved; after an exchange, the old one's
    std::string backup_;     // the old file's second name where the system cannot exchange
    Kept kept_ = Kept::Nothing;
};

// A file the program was given open, as the shell opened it: the table goes where the shell's
// own writes go (at the end for >>), and nothing is truncated or replaced.
std::unique_ptr<FileWriter> OwnDescriptorWriter(const Target& target) {
    detail::CheckInherited(target);
    const int flags = fcntl(target.descriptor, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) {
        const int fd = fcntl(target.descriptor, F_DUPFD_CLOEXEC, 3);
        if (fd < 0) Fail(errno);
        return std::make_unique<DescriptorWriter>(fd, true, StreamIdentity(fd));
    }
    // Open for reading only (/dev/stdin): the file it is, opened anew, is added to.
    const int fd = openat(target.folder.Get(), target.name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) Fail(errno);
    return std::make_unique<DescriptorWriter>(fd, true, StreamIdentity(fd));
}

}  // namespace

std::unique_ptr<FileWriter> StandardOutputWriter() {
    return std::make_unique<DescriptorWriter>(STDOUT_FILENO, false, StreamIdentity(STDOUT_FILENO));
}

FileIdentity StandardOutputIdentity() {
    return StreamIdentity(STDOUT_FILENO);
}

FileIdentity TargetIdentity(const std::string& path) {
    try {
        const Target target = detail::Resolve(path);
        if (target.descriptor >= 0 && !InheritedDescriptor(target.descriptor)) return {};
        return IdentityOf(target);
    } catch (const std::system_error&) {
        return {};
    }
}

std::unique_ptr<FileWriter> OpenFileWriter(const std::string& path, FileTarget kind) {
    Target target = detail::Resolve(path);
    const bool seekable = kind == FileTarget::Seekable;
    if (target.descriptor >= 0) return seekable ? nullptr : OwnDescriptorWriter(target);
    if (!target.status || S_ISREG(target.status->st_mode)) return std::make_unique<ReplacingWriter>(std::move(target));
    if (seekable && !S_ISDIR(target.status->st_mode)) return nullptr;  // a folder is refused as the shell refuses it
    // A pipe or a device, as it is; a folder is refused here.
    const int fd = openat(target.folder.Get(), target.name.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) Fail(errno);
    return std::make_unique<DescriptorWriter>(fd, true, StreamIdentity(fd));
}

}  // namespace kvadrel::platform
