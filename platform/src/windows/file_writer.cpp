// SPDX-License-Identifier: MIT
// Handles are written with WriteFile, raw bytes and no text mode, so that a table's bytes are
// those of the Linux build; a console alone gets UTF-16.
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <system_error>

#include "atomic_file_writer.h"
#include "console.h"
#include "interrupt_detail.h"
#include "kvadrel/platform/file_writer.h"
#include "kvadrel/platform/utf16.h"

namespace kvadrel::platform {

namespace {

using detail::MeansReaderGone;
using detail::WriteAll;

// Chunks of whole lines, each written while the end after Ctrl-C waits for it: no line is cut.
constexpr std::size_t kChunkBytes = 4096;

class HandleWriter : public detail::ChunkedWriter {
public:
    HandleWriter(HANDLE handle, bool owned) : ChunkedWriter(owned, kChunkBytes), handle_(handle) {}
    ~HandleWriter() override {
        if (owned_) CloseHandle(handle_);
    }
    HandleWriter(const HandleWriter&) = delete;
    HandleWriter& operator=(const HandleWriter&) = delete;

private:
    bool WriteChunk(std::string_view chunk) override {
        const std::lock_guard lock(detail::LineWriting());
        return WriteAll(handle_, chunk, error_);
    }
    bool Close() override {
        if (CloseHandle(handle_)) return true;
        error_ = static_cast<int>(GetLastError());
        return false;
    }
    bool ReaderGone() const override { return MeansReaderGone(static_cast<DWORD>(error_)); }

    HANDLE handle_;
};

// The atomic writer's calls on Windows.
struct Windows {
    using Handle = HANDLE;
    static inline const Handle kNoHandle = INVALID_HANDLE_VALUE;
    static const std::error_category& Category() { return std::system_category(); }
    static Handle CreateNew(const std::string& path, int& error) {
        // Shared for deletion: the clean-up after Ctrl-C deletes it while it is open.
        const HANDLE handle = CreateFileW(Utf16(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        error = handle == INVALID_HANDLE_VALUE ? static_cast<int>(GetLastError()) : 0;
        return handle;
    }
    static bool Exists(int error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }
    static bool WriteAll(Handle handle, std::string_view bytes, int& error) {
        return detail::WriteAll(handle, bytes, error);
    }
    static bool WriteAt(Handle handle, std::uint64_t offset, std::string_view bytes, int& error) {
        LARGE_INTEGER place{};
        place.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(handle, place, nullptr, FILE_BEGIN)) {
            error = static_cast<int>(GetLastError());
            return false;
        }
        if (!detail::WriteAll(handle, bytes, error)) return false;
        // Back to the end, where WriteAll goes on, as after pwrite.
        if (!SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_END)) {
            error = static_cast<int>(GetLastError());
            return false;
        }
        return true;
    }
    static bool Close(Handle handle, int& error) {
        // A full disk can show only when the cache is written out.
        const bool flushed = FlushFileBuffers(handle) != 0;
        if (!flushed) error = static_cast<int>(GetLastError());
        const bool closed = CloseHandle(handle) != 0;
        if (!closed && flushed) error = static_cast<int>(GetLastError());
        return flushed && closed;
    }
    static bool MoveOver(const std::string& from, const std::string& to, int& error) {
        if (MoveFileExW(Utf16(from).c_str(), Utf16(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        error = static_cast<int>(GetLastError());
        return false;
    }
};

// Whether `path` is a device such as NUL or CON, or a named pipe, which is written to as it is.
bool IsDevice(const std::wstring& path) {
    // Opening a pipe, even only to look, would take one of its instances.
    if (path.starts_with(L"\\\\.\\") || path.starts_with(L"//./")) return true;
    const HANDLE probe = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(probe);
    CloseHandle(probe);
    return type != FILE_TYPE_DISK;
}

// The error that writing over the old file in place would meet: a folder, a read-only file
// (which Wine, run by root, would open all the same) or one that another program holds.
void CheckWritable(const std::wstring& path, DWORD attributes) {
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        throw std::system_error(ERROR_ACCESS_DENIED, std::system_category());
    }
    const HANDLE probe =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    CloseHandle(probe);
}

}  // namespace

std::unique_ptr<FileWriter> StandardOutputWriter() {
    return std::make_unique<HandleWriter>(GetStdHandle(STD_OUTPUT_HANDLE), false);
}

std::unique_ptr<FileWriter> OpenFileWriter(const std::string& path, FileTarget target) {
    const std::wstring wide = Utf16(path);
    const bool device = IsDevice(wide);
    if (device && target == FileTarget::Seekable) return nullptr;
    if (!device) {
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) CheckWritable(wide, attributes);
        return std::make_unique<detail::AtomicFileWriter<Windows>>(path);
    }
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    return std::make_unique<HandleWriter>(handle, true);
}

}  // namespace kvadrel::platform
