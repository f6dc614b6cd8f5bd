// SPDX-License-Identifier: MIT
#include "kvadrel/table/output.h"

#include <system_error>
#include <utility>
#include <vector>

#include "kvadrel/platform/standard_streams.h"
#include "kvadrel/table/text.h"

namespace kvadrel::tab {

// Gives the table and the plot one kind of sink, a writer with a name, whose failures are turned
// into translated messages. An Output without a writer discards what it is given and reports
// success, so callers need no special case for it. The factories at the end open the sinks and
// turn the platform's exceptions into FileError. Once a sink is open, failures come back as
// results instead, and ErrorText words them.
Message CannotWrite(const std::string& name, int error) {
    return Fill(Text::tr("cannot write %1: %2"), {name, SystemReason(error)});
}

Output::Output(std::unique_ptr<platform::FileWriter> writer, std::string name)
    : writer_(std::move(writer)), name_(std::move(name)) {}

Output::Result Output::Write(std::string_view bytes) {
    return writer_ ? writer_->Write(bytes) : Result::Written;
}

Output::Result Output::WriteAt(std::uint64_t offset, std::string_view bytes) {
    return writer_ ? writer_->WriteAt(offset, bytes) : Result::Written;
}

bool Output::Finish() {
    return !writer_ || writer_->Finish();
}

// Returns null on success, otherwise the Output that failed, so that the caller can ask it for
// ErrorText. Outputs without a writer are left out, and plot may be null. The platform reports the
// failure as a writer: if it is not the table's, it can only be the plot's.
const Output* CommitTogether(Output& table, Output* plot) {
    std::vector<platform::FileWriter*> writers;
    for (Output* output : {&table, plot}) {
        if (output && output->writer_) writers.push_back(output->writer_.get());
    }
    const platform::FileWriter* const failed = platform::CommitTogether(writers);
    if (!failed) return nullptr;
    return failed == table.writer_.get() ? &table : plot;
}

std::string Output::ErrorText() const {
    return CannotWrite(name_, writer_ ? writer_->Error() : 0);
}

Message StreamClosed(int fd) {
    switch (fd) {
        case 0:
            return Text::tr("standard input is closed");
        case 1:
            return Text::tr("standard output is closed");
        default:
            return Text::tr("standard error is closed");
    }
}

std::unique_ptr<Output> StandardOutput() {
    if (platform::StandardStreamClosed(1)) throw FileError{StreamClosed(1)};
    return std::make_unique<Output>(platform::StandardOutputWriter(), Text::tr("standard output"));
}

std::unique_ptr<Output> NoOutput() {
    return std::make_unique<Output>(nullptr, std::string());
}

std::unique_ptr<Output> FileOutput(const std::string& path, bool seekable) {
    try {
        std::unique_ptr<platform::FileWriter> writer =
            platform::OpenFileWriter(path, seekable ? platform::FileTarget::Seekable : platform::FileTarget::Any);
        // Passed on as null rather than wrapped: an Output around a null writer would discard the
        // table and report success.
        if (!writer) return nullptr;
        return std::make_unique<Output>(std::move(writer), QuotedUserText(path));
    } catch (const platform::FolderRefusal& refusal) {
        throw FileError{
            Fill(Text::tr("cannot write %1: the folder %2 does not allow it: %3"),
                 {QuotedUserText(path), QuotedUserText(refusal.Folder()), SystemReason(refusal.code().value())})};
    } catch (const std::system_error& error) {
        throw FileError{CannotWrite(QuotedUserText(path), error.code().value())};
    } catch (const platform::ClosedStream& closed) {
        throw FileError{StreamClosed(closed.Descriptor())};
    }
}

}  // namespace kvadrel::tab
