/*
 * Pairs a FileWriter with the name that messages give it. Three functions make the outputs:
 * standard output, a file, or one with a null writer that drops what it gets. The errors met on
 * opening leave as FileError, while later ones are returned and worded by ErrorText().
 */
#include "output.h"

#include <unistd.h>

#include <QFile>
#include <cstring>
#include <system_error>

#include "standard_streams.h"
#include "text.h"

namespace kvadrel::tab {

namespace {

// The C library's words, in the user's language when it has them.
QString CannotWrite(const QString& name, int error) {
    return Text::tr("cannot write %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

Output::Output(std::unique_ptr<FileWriter> writer, QString name) : writer_(std::move(writer)), name_(std::move(name)) {}

// Without a writer the bytes are dropped and count as written, so callers need no special case.
Output::Result Output::Write(std::string_view bytes) {
    return writer_ ? writer_->Write(bytes) : Result::Written;
}

bool Output::Finish() {
    return !writer_ || writer_->Finish();
}

QString Output::ErrorText() const {
    return CannotWrite(name_, writer_ ? writer_->Error() : 0);
}

std::unique_ptr<Output> StandardOutput() {
    if (StandardStreamClosed(STDOUT_FILENO)) throw FileError{Text::tr("standard output is closed")};
    return std::make_unique<Output>(StandardOutputWriter(), Text::tr("standard output"));
}

std::unique_ptr<Output> NoOutput() {
    return std::make_unique<Output>(nullptr, QString());
}

std::unique_ptr<Output> FileOutput(const std::string& path) {
    try {
        return std::make_unique<Output>(OpenFileWriter(path), QuotedUserText(path));
    } catch (const std::system_error& error) {
        // The system's error number goes through CannotWrite, so a failed opening reads like a
        // failed write.
        throw FileError{CannotWrite(QuotedUserText(path), error.code().value())};
    }
}

}  // namespace kvadrel::tab
