// SPDX-License-Identifier: MIT
#include "target.h"

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <system_error>

#include "kvadrel/platform/standard_streams.h"

namespace kvadrel::platform::detail {

namespace {

// Follows a path one link at a time, holding the folder reached so far by an O_PATH descriptor and
// looking up each name relative to it, not by the whole path again. Resolve stops at one of the
// program's own descriptors, at a name that does not exist yet, at something that is no link, or
// at a /proc link whose text is no path. CheckInherited is for afterwards, when Resolve has set a
// descriptor number.
[[noreturn]] void Fail(int error) {
    throw std::system_error(error, std::generic_category());
}

struct Split {
    std::string folder;
    std::string name;
};

Split SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    // "/out" gives "/" and "out", "a/b" gives "a" and "b"; "a/" gives an empty name, which Resolve
    // refuses with EISDIR.
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The folder's text for messages, as the user would write it: where a link leads from `from`.
std::string Joined(const std::string& from, const std::string& folder) {
    if (folder.front() == '/' || from == ".") return folder;
    return from == "/" ? "/" + folder : from + "/" + folder;
}

Descriptor OpenFolder(int at, const std::string& folder) {
    const int fd = openat(at, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail(errno);
    return Descriptor(fd);
}

// Whether `folder` is this program's /proc/self/fd, by what it is: /dev/fd leads there, and so
// does /proc/<its number>/fd.
bool OwnDescriptorFolder(int folder) {
    struct stat given {};
    struct stat own {};
    return fstat(folder, &given) == 0 && stat("/proc/self/fd", &own) == 0 && given.st_dev == own.st_dev &&
           given.st_ino == own.st_ino;
}

// A link of /proc (another program's /proc/<pid>/fd/1) reads "pipe:[...]", which is no path: the
// system opens what it stands for.
bool InProc(int folder) {
    struct statfs system {};
    constexpr long kProcMagic = 0x9fa0;
    return fstatfs(folder, &system) == 0 && system.f_type == kProcMagic;
}

int DescriptorNumber(const std::string& name) {
    // Nine digits at most always fit an int, so stoi cannot throw; -1 means the name is no
    // descriptor number.
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(name);
}

}  // namespace

Descriptor::~Descriptor() {
    if (fd_ >= 0) close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

Target Resolve(const std::string& path) {
    Split split = SplitPath(path);
    Target target;
    target.folder = OpenFolder(AT_FDCWD, split.folder);
    target.folderName = split.folder;
    target.name = split.name;
    // Up to 40 links are followed: the name looked at with hops at 40 may still be a file, but if
    // it is a 41st link the loop ends in ELOOP.
    for (int hops = 0; hops <= 40; ++hops) {
        if (target.name.empty() || target.name == "." || target.name == "..") Fail(EISDIR);
        // Asked before the link is read, since the entries here are links themselves: /dev/stdout
        // leading to /proc/self/fd/1 has to end as descriptor 1, not as the file behind it.
        if (OwnDescriptorFolder(target.folder.Get())) {
            target.descriptor = DescriptorNumber(target.name);
            if (target.descriptor >= 0) return target;
        }
        struct stat status {};
        if (fstatat(target.folder.Get(), target.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) Fail(errno);
            return target;  // a file to be made (a dangling link's too)
        }
        if (!S_ISLNK(status.st_mode)) {
            target.status = status;
            return target;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = readlinkat(target.folder.Get(), target.name.c_str(), link.data(), link.size());
        if (length <= 0) Fail(length < 0 ? errno : ENOENT);
        link.resize(static_cast<std::size_t>(length));
        if (link.front() != '/' && InProc(target.folder.Get())) {
            // Without AT_SYMLINK_NOFOLLOW this gives the status of the pipe or file behind the
            // link.
            if (fstatat(target.folder.Get(), target.name.c_str(), &status, 0) != 0) Fail(errno);
            target.status = status;
            return target;
        }
        split = SplitPath(link);
        // A link such as "b" stays in the same folder. "../x/y" met in "a" opens "../x" from there
        // and is named "a/../x"; for an absolute link openat ignores the old folder.
        if (link.find('/') != std::string::npos) {
            target.folder = OpenFolder(target.folder.Get(), split.folder);
            target.folderName = Joined(target.folderName, split.folder);
        }
        target.name = split.name;
    }
    Fail(ELOOP);
}

void CheckInherited(const Target& target) {
    if (StandardStreamClosed(target.descriptor)) throw ClosedStream(target.descriptor);
    if (!InheritedDescriptor(target.descriptor)) Fail(EBADF);
}

}  // namespace kvadrel::platform::detail
