#include "runner.h"

#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "interrupt.h"

namespace kvadrel::tab {

namespace {

using namespace std::chrono_literals;

// A batch is about 3 ms of work: small enough for an even spread and a prompt stop, large enough
// that handing it over costs nothing.
constexpr std::size_t kRowsPerBatch = 8;
// Batches in flight per thread: enough that no thread waits for the writer.
constexpr std::size_t kBatchesPerThread = 4;
// How often the writer looks at the clock (progress) and at the signal flag while it waits.
constexpr auto kPoll = 100ms;

struct Batch {
    std::vector<Row> rows;
    bool done = false;  // guarded by the window's mutex
};

void Compute(std::vector<Row>& rows, const std::atomic<bool>& stop) {
    for (Row& row : rows) {
        if (stop.load(std::memory_order_relaxed) || Interrupted()) return;
        if (!row.unreadable.isEmpty()) continue;
        try {
            const RMSValues values = CalcRMS(row.alpha, row.beta);
            row.rms1 = values.rms1;
            row.rms2 = values.rms2;
        } catch (const FloatOverflowError&) {
            row.failed = true;
        }
    }
}

class Window {
public:
    explicit Window(int threads) { pool_.setMaxThreadCount(threads); }
    ~Window() {
        stop_ = true;
        pool_.clear();
        pool_.waitForDone();
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    std::size_t Size() const { return batches_.size(); }

    void Start(std::unique_ptr<Batch> batch) {
        Batch* started = batch.get();
        batches_.push_back(std::move(batch));
        pool_.start([this, started] {
            Compute(started->rows, stop_);
            {
                const std::lock_guard lock(mutex_);
                started->done = true;
            }
            finished_.notify_one();  // only the writer waits
        });
    }

    // The oldest batch once it is done; nothing if a signal comes first or kPoll passes.
    std::unique_ptr<Batch> TakeOldest() {
        std::unique_lock lock(mutex_);
        if (!finished_.wait_for(lock, kPoll, [this] { return batches_.front()->done || Interrupted(); })) return {};
        if (!batches_.front()->done) return {};
        std::unique_ptr<Batch> oldest = std::move(batches_.front());
        batches_.pop_front();
        return oldest;
    }

private:
    QThreadPool pool_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable finished_;
    std::deque<std::unique_ptr<Batch>> batches_;  // in table order
};

}  // namespace

RunEnd RunTable(RowSource& source, int threads, const std::function<bool(std::vector<Row>&)>& consume,
                Console& console) {
    Window window(threads);
    const std::size_t capacity = static_cast<std::size_t>(threads) * kBatchesPerThread;
    std::uint64_t rowsDone = 0;
    bool more = true;
    for (;;) {
        if (Interrupted()) return RunEnd::Interrupted;
        // Wait for input only when there is nothing else to do.
        while (more && window.Size() < capacity) {
            auto batch = std::make_unique<Batch>();
            more = source.Next(batch->rows, kRowsPerBatch, window.Size() == 0);
            if (batch->rows.empty()) break;
            window.Start(std::move(batch));
        }
        if (window.Size() == 0) {
            if (!more) return RunEnd::Complete;
            continue;
        }
        std::unique_ptr<Batch> batch = window.TakeOldest();
        if (batch) {
            if (Interrupted()) return RunEnd::Interrupted;
            if (!consume(batch->rows)) return RunEnd::Stopped;
            rowsDone += batch->rows.size();
        }
        console.Progress(rowsDone, source.Fraction(rowsDone));
    }
}

}  // namespace kvadrel::tab
