// SPDX-License-Identifier: MIT
// Handles are written with WriteFile, raw bytes and no text mode, so that a table's bytes are
// those of the Linux build; a console alone gets UTF-16.
#include <windows.h>

#include <cstdint>
#include <mutex>
#include <system_error>

#include "console.h"
#include "interrupt_detail.h"
#include "kvadrel/platform/file_writer.h"
#include "kvadrel/platform/interrupt.h"
#include "kvadrel/platform/utf16.h"

namespace kvadrel::platform {

namespace {

using detail::MeansReaderGone;
using detail::WriteAll;

// Chunks of whole lines, each written while the end after Ctrl-C waits for it: no line is cut.
constexpr std::size_t kChunkBytes = 4096;
// What a replaced file keeps of its attributes.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

[[noreturn]] void Fail(DWORD error) {
    throw std::system_error(static_cast<int>(error), std::system_category());
}

FileIdentity HandleIdentity(HANDLE handle) {
    FileIdentity identity;
    identity.stream = GetFileType(handle) != FILE_TYPE_DISK;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(handle, &information)) {
        identity.device = information.dwVolumeSerialNumber;
        identity.inode = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    }
    return identity;
}

class HandleWriter : public detail::ChunkedWriter {
public:
    HandleWriter(HANDLE handle, bool owned) : ChunkedWriter(owned, kChunkBytes), handle_(handle) {
        identity_ = HandleIdentity(handle);
        identity_.stream = true;
    }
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

std::string FolderOf(const std::string& path) {
    const std::size_t end = path.find_last_of("\\/:");
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// What a run that ended without its clean-up left beside the target: a name of TemporaryName()'s
// whose process is gone.
void RemoveLeftovers(const std::string& folder) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(Utf16(folder + ".kvadrel-tab.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = Utf8(found.cFileName);
        const long process = detail::TemporaryNameProcess(name);
        if (process <= 0 || process == static_cast<long>(GetCurrentProcessId())) continue;
        const HANDLE running = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
        if (running != nullptr) {
            CloseHandle(running);
            continue;
        }
        if (GetLastError() == ERROR_INVALID_PARAMETER) DeleteFileW(Utf16(folder + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A file, new or old: written under a temporary name beside it, made and removed only where a
// signal's clean-up cannot cut in, and moved over it by CommitTogether.
class ReplacingWriter : public FileWriter {
public:
    ReplacingWriter(std::string target, DWORD attributes) : target_(std::move(target)) {
        const std::string folder = FolderOf(target_);
        RemoveLeftovers(folder);
        existed_ = attributes != INVALID_FILE_ATTRIBUTES;
        DWORD error = 0;
        const bool made = UnlessInterrupted([&] {
            for (int attempt = 0; attempt < 100 && handle_ == INVALID_HANDLE_VALUE; ++attempt) {
                temporary_ = folder + detail::TemporaryName();
                // Shared for deletion: the clean-up after Ctrl-C deletes it while it is open.
                handle_ = CreateFileW(Utf16(temporary_).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      existed_ && (attributes & kKeptAttributes) != 0 ? attributes & kKeptAttributes
                                                                                      : FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
                error = handle_ == INVALID_HANDLE_VALUE ? GetLastError() : 0;
                if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
            }
            if (handle_ != INVALID_HANDLE_VALUE) {
                AddTemporaryFile(temporary_);
            } else {
                temporary_.clear();
            }
        });
        if (!made) throw Interruption();
        if (handle_ == INVALID_HANDLE_VALUE) {
            throw FolderRefusal(std::error_code(static_cast<int>(error), std::system_category()),
                                folder.empty() ? "." : folder);
        }
    }
    ~ReplacingWriter() override {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        if (!temporary_.empty()) UnlessInterrupted([this] { RemoveTemporary(); });
    }
    ReplacingWriter(const ReplacingWriter&) = delete;
    ReplacingWriter& operator=(const ReplacingWriter&) = delete;

    void SetIdentity(FileIdentity identity) { identity_ = std::move(identity); }

    Result Write(std::string_view bytes) override {
        return WriteAll(handle_, bytes, error_) ? Result::Written : Result::Failed;
    }

    Result WriteAt(std::uint64_t offset, std::string_view bytes) override {
        LARGE_INTEGER place{};
        place.QuadPart = static_cast<LONGLONG>(offset);
        const auto failed = [this] {
            error_ = static_cast<int>(GetLastError());
            return Result::Failed;
        };
        if (!SetFilePointerEx(handle_, place, nullptr, FILE_BEGIN)) return failed();
        if (!WriteAll(handle_, bytes, error_)) return Result::Failed;
        // Back to the end, where Write goes on, as after pwrite.
        if (!SetFilePointerEx(handle_, LARGE_INTEGER{}, nullptr, FILE_END)) return failed();
        return Result::Written;
    }

    bool Finish() override {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        // A full disk can show only when the cache is written out.
        const bool flushed = FlushFileBuffers(handle) != 0;
        if (!flushed) error_ = static_cast<int>(GetLastError());
        const bool closed = CloseHandle(handle) != 0;
        if (!closed && flushed) error_ = static_cast<int>(GetLastError());
        return flushed && closed;
    }

    bool Move() override {
        const std::wstring target = Utf16(target_);
        if (existed_) {
            backup_ = FolderOf(target_) + detail::TemporaryName();
            if (!MoveFileExW(target.c_str(), Utf16(backup_).c_str(), MOVEFILE_WRITE_THROUGH)) {
                backup_.clear();
                return Failed();
            }
        }
        if (!MoveFileExW(Utf16(temporary_).c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            if (!backup_.empty()) MoveFileExW(Utf16(backup_).c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
            backup_.clear();
            SetLastError(error);
            return Failed();
        }
        DropTemporaryFile(temporary_);
        temporary_.clear();
        moved_ = true;
        return true;
    }

    void Restore() override {
        if (!moved_) return;
        const std::wstring target = Utf16(target_);
        if (!backup_.empty()) {
            MoveFileExW(Utf16(backup_).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
            backup_.clear();
        } else {
            DeleteFileW(target.c_str());
        }
        moved_ = false;
    }

    void Release() override {
        if (!backup_.empty()) DeleteFileW(Utf16(backup_).c_str());
        backup_.clear();
    }

private:
    bool Failed() {
        error_ = static_cast<int>(GetLastError());
        if (!temporary_.empty()) RemoveTemporary();
        return false;
    }

    void RemoveTemporary() {
        detail::RemoveFile(temporary_);
        DropTemporaryFile(temporary_);
        temporary_.clear();
    }

    std::string target_;
    bool existed_ = false;
    std::string temporary_;  // until moved or removed
    std::string backup_;     // the old file, until both files are in place
    bool moved_ = false;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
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
// (which Wine, run by root, would open all the same) or one that another program holds. Then
// whether it can be moved away: not while another program has it open, even shared for
// deletion.
void CheckReplaceable(const std::wstring& path, DWORD attributes) {
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) Fail(ERROR_ACCESS_DENIED);
    HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) Fail(GetLastError());
    CloseHandle(probe);
    probe = CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) Fail(GetLastError());
    CloseHandle(probe);
}

// The file, or where it is still to be made, the folder's full name and its own.
FileIdentity PathIdentity(const std::wstring& path, bool exists) {
    if (exists) {
        const HANDLE probe =
            CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (probe != INVALID_HANDLE_VALUE) {
            FileIdentity identity = HandleIdentity(probe);
            CloseHandle(probe);
            return identity;
        }
    }
    std::wstring full(32768, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    full.resize(length > 0 && length < full.size() ? length : 0);
    if (full.empty()) full = path;
    CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    FileIdentity identity;
    identity.name = Utf8(full);
    return identity;
}

}  // namespace

std::unique_ptr<FileWriter> StandardOutputWriter() {
    return std::make_unique<HandleWriter>(GetStdHandle(STD_OUTPUT_HANDLE), false);
}

FileIdentity StandardOutputIdentity() {
    FileIdentity identity = HandleIdentity(GetStdHandle(STD_OUTPUT_HANDLE));
    identity.stream = true;
    return identity;
}

FileIdentity TargetIdentity(const std::string& path) {
    const std::wstring wide = Utf16(path);
    if (IsDevice(wide)) return {};
    return PathIdentity(wide, GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES);
}

std::unique_ptr<FileWriter> OpenFileWriter(const std::string& path, FileTarget target) {
    const std::wstring wide = Utf16(path);
    const bool device = IsDevice(wide);
    if (device && target == FileTarget::Seekable) return nullptr;
    if (!device) {
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
        if (exists) CheckReplaceable(wide, attributes);
        const FileIdentity identity = PathIdentity(wide, exists);
        auto writer = std::make_unique<ReplacingWriter>(path, attributes);
        writer->SetIdentity(identity);
        return writer;
    }
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) Fail(GetLastError());
    return std::make_unique<HandleWriter>(handle, true);
}

}  // namespace kvadrel::platform
