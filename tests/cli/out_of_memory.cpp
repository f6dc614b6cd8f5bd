// SPDX-License-Identifier: MIT
// Preloaded into kvadrel-tab: a system that has no memory to open any file whose name starts with
// "enomem", as a kernel short of memory answers any call.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

// Stands in front of the C library's four ways to open a file and fails with ENOMEM when the last
// part of the path starts with "enomem"; other calls go on to the real function. So
// "out/enomem.tsv" is refused and "enomem/out.tsv" is not. C linkage keeps the names as the
// dynamic linker looks them up.
bool Refused(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return std::strncmp(slash != nullptr ? slash + 1 : path, "enomem", 6) == 0;
}

// RTLD_NEXT finds the definition after this library's own; calling the function by its plain name
// would come back here without end.
template <typename Open>
Open Next(const char* name) {
    return reinterpret_cast<Open>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = va_arg(rest, mode_t);
    va_end(rest);
    // Checked before the real call, so a refused file is neither created nor truncated.
    if (Refused(path)) {
        errno = ENOMEM;
        return -1;
    }
    return Next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = va_arg(rest, mode_t);
    va_end(rest);
    if (Refused(path)) {
        errno = ENOMEM;
        return -1;
    }
    return Next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = va_arg(rest, mode_t);
    va_end(rest);
    if (Refused(path)) {
        errno = ENOMEM;
        return -1;
    }
    return Next<int (*)(int, const char*, int, ...)>("openat")(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = va_arg(rest, mode_t);
    va_end(rest);
    if (Refused(path)) {
        errno = ENOMEM;
        return -1;
    }
    return Next<int (*)(int, const char*, int, ...)>("openat64")(folder, path, flags, mode);
}

}  // extern "C"
