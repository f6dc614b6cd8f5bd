// SPDX-License-Identifier: MIT
// Preloaded into kvadrel-tab: a file system with neither O_TMPFILE nor the flags of renameat2
// (RENAME_EXCHANGE, RENAME_NOREPLACE), as NFS or FAT are, so that the named temporary files and
// the second name of the old file are tested too. Built without large-file offsets, so that it
// takes both openat and openat64: a 32-bit kvadrel-tab, built with them, calls the second.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace {

int Open(const char* real, int folder, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    using Call = int (*)(int, const char*, int, ...);
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, real))(folder, path, flags, mode);
}

mode_t ModeOf(va_list rest) {
    return va_arg(rest, mode_t);
}

}  // namespace

extern "C" {

int openat(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = ModeOf(rest);
    va_end(rest);
    return Open("openat", folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = ModeOf(rest);
    va_end(rest);
    return Open("openat64", folder, path, flags, mode);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    if (flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return renameat(fromFolder, from, toFolder, to);
}

}  // extern "C"
