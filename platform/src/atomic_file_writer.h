// SPDX-License-Identifier: MIT
// The life of a file that appears under its name only once it is complete, the same on every
// system: a new file under a temporary name beside the target, made and removed only where a
// signal's clean-up cannot cut in, and moved over the target by Commit().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "interrupt_detail.h"
#include "kvadrel/platform/file_writer.h"
#include "kvadrel/platform/interrupt.h"

namespace kvadrel::platform::detail {

// `System` gives, each setting `error` to the system's number where it fails:
//   Handle, kNoHandle, and the category of its error numbers, Category();
//   Handle CreateNew(const std::string& path, int& error): a file that was not there;
//   bool Exists(int error): whether CreateNew failed because the name is taken;
//   bool WriteAll(Handle, std::string_view bytes, int& error);
//   bool WriteAt(Handle, std::uint64_t offset, std::string_view bytes, int& error): the next
//   WriteAll still goes to the end;
//   bool Close(Handle, int& error): written out (to the disk, where that is when a full one shows)
//   and closed;
//   bool MoveOver(const std::string& from, const std::string& to, int& error).
template <typename System>
class AtomicFileWriter : public FileWriter {
public:
    using Handle = typename System::Handle;

    explicit AtomicFileWriter(std::string target) : target_(std::move(target)) {
        const bool made = UnlessInterrupted([this] {
            for (int attempt = 0; attempt < 100 && handle_ == System::kNoHandle; ++attempt) {
                temporary_ = TemporaryName(target_);
                handle_ = System::CreateNew(temporary_, error_);
                if (handle_ == System::kNoHandle && !System::Exists(error_)) break;
            }
            if (handle_ != System::kNoHandle) {
                error_ = 0;
                AddTemporaryFile(temporary_);
            }
        });
        if (!made) throw Interruption();
        if (handle_ == System::kNoHandle) throw std::system_error(error_, System::Category());
    }
    ~AtomicFileWriter() override {
        int ignored = 0;
        if (handle_ != System::kNoHandle) System::Close(handle_, ignored);
        if (!temporary_.empty()) UnlessInterrupted([this] { Remove(); });
    }
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    Result Write(std::string_view bytes) override {
        return System::WriteAll(handle_, bytes, error_) ? Result::Written : Result::Failed;
    }

    Result WriteAt(std::uint64_t offset, std::string_view bytes) override {
        return System::WriteAt(handle_, offset, bytes, error_) ? Result::Written : Result::Failed;
    }

    bool Finish() override {
        const Handle handle = handle_;
        handle_ = System::kNoHandle;
        return System::Close(handle, error_);
    }

    bool Commit() override {
        if (System::MoveOver(temporary_, target_, error_)) {
            DropTemporaryFile(temporary_);
            temporary_.clear();
            return true;
        }
        Remove();
        return false;
    }

    // Until Finish().
    Handle OpenHandle() const { return handle_; }

private:
    void Remove() {
        RemoveFile(temporary_);
        DropTemporaryFile(temporary_);
        temporary_.clear();
    }

    std::string target_;
    std::string temporary_;  // empty once moved or removed
    Handle handle_ = System::kNoHandle;
};

}  // namespace kvadrel::platform::detail
