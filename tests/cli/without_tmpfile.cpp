// SPDX-License-Identifier: MIT
// Preloaded into kvadrel-tab: a file system with neither O_TMPFILE nor the flags of renameat2
// (RENAME_EXCHANGE, RENAME_NOREPLACE), as NFS or FAT are, so that the named temporary files and
// the second name of the old file are tested too.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

extern "C" {

int openat(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = va_arg(rest, mode_t);
    va_end(rest);
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    using Open = int (*)(int, const char*, int, ...);
    const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "openat"));
    return real(folder, path, flags, mode);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    if (flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return renameat(fromFolder, from, toFolder, to);
}

}  // extern "C"
