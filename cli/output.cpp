#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include "kvadrel/frontend.h"
#include "text.h"

namespace kvadrel::tab {

namespace {

QString CannotWrite(const QString& name, const QString& reason) {
    return Text::tr("cannot write %1: %2").arg(name, reason);
}

QString CannotWrite(const QString& name, int error) {
    return CannotWrite(name, QString::fromLocal8Bit(std::strerror(error)));
}

// A file descriptor written with write(2), so that a closed pipe is told from a full disk.
class DescriptorOutput : public Output {
public:
    DescriptorOutput(int fd, QString name, bool owned) : fd_(fd), name_(std::move(name)), owned_(owned) {}
    ~DescriptorOutput() override {
        if (owned_) close(fd_);
    }
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    Result Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t written = write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) continue;  // a row is always finished, even after Ctrl-C
                if (errno == EPIPE) return Result::Closed;
                error_ = errno;
                return Result::Failed;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return Result::Written;
    }

    bool Finish() override {
        // A file descriptor open for writing can still report a deferred error when closed.
        if (!owned_) return true;
        owned_ = false;
        if (close(fd_) == 0) return true;
        error_ = errno;
        return false;
    }

    QString ErrorText() const override { return CannotWrite(name_, error_); }

private:
    int fd_;
    QString name_;
    bool owned_;
    int error_ = 0;
};

// QSaveFile writes to a temporary file beside the target and renames it on commit; destroyed
// without a commit, it removes the temporary file.
class SavedFileOutput : public Output {
public:
    explicit SavedFileOutput(const QString& path) : file_(path) {
        file_.setDirectWriteFallback(false);
        if (!file_.open(QIODevice::WriteOnly)) throw FileError{ErrorText()};
    }

    Result Write(std::string_view bytes) override {
        const auto size = static_cast<qint64>(bytes.size());
        if (file_.write(bytes.data(), size) != size || !file_.flush()) return Result::Failed;
        return Result::Written;
    }

    bool Finish() override { return file_.commit(); }

    QString ErrorText() const override {
        return CannotWrite(QuotedUserText(file_.fileName().toStdString()), file_.errorString());
    }

private:
    QSaveFile file_;
};

class NullOutput : public Output {
public:
    Result Write(std::string_view /*bytes*/) override { return Result::Written; }
    bool Finish() override { return true; }
    QString ErrorText() const override { return {}; }
};

}  // namespace

std::unique_ptr<Output> StandardOutput() {
    return std::make_unique<DescriptorOutput>(STDOUT_FILENO, Text::tr("standard output"), false);
}

std::unique_ptr<Output> NoOutput() {
    return std::make_unique<NullOutput>();
}

std::unique_ptr<Output> FileOutput(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
        return std::make_unique<SavedFileOutput>(QtFileName(path));
    }
    const QString name = QuotedUserText(path);
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw FileError{CannotWrite(name, errno)};
    return std::make_unique<DescriptorOutput>(fd, name, true);
}

}  // namespace kvadrel::tab
