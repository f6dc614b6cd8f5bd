// SPDX-License-Identifier: MIT
#include "kvadrel/table/runner.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "kvadrel/calculation.h"
#include "kvadrel/exact_rms.h"
#include "kvadrel/number_text.h"
#include "kvadrel/platform/interrupt.h"

namespace kvadrel::tab {

namespace {

using namespace std::chrono_literals;

// A batch is about 10 ms of work: small enough for an even spread and a prompt stop, large enough
// that handing it over costs nothing, even under Wine, where each wait and wake-up is a call to
// its server (8 rows gave 8x on 15 cores there, 32 rows 10x; Linux is the same with either).
constexpr std::size_t kRowsPerBatch = 32;
// Batches in flight per thread: enough that no thread waits for the writer.
constexpr std::size_t kBatchesPerThread = 4;
// How often the writer looks at the clock (progress) and at the signal flag while it waits.
constexpr auto kPoll = 100ms;

struct Batch {
    std::vector<Row> rows;
    bool done = false;             // guarded by the queue's mutex
    std::exception_ptr exception;  // what a worker met (out of memory): the writer's to throw
};

void Compute(std::vector<Row>& rows, const std::atomic<bool>& stop) {
    for (Row& row : rows) {
        if (stop.load(std::memory_order_relaxed) || platform::Interrupted()) return;
        if (row.unreadable.empty()) CalculateRow(row);
    }
}

// The batches in flight, oldest first, and the threads that compute them.
class BatchQueue {
public:
    explicit BatchQueue(int threads) {
        try {
            for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
        } catch (...) {
            Stop();  // a thread the system would not start: those started must not outlive the queue
            throw;
        }
    }
    ~BatchQueue() { Stop(); }
    BatchQueue(const BatchQueue&) = delete;
    BatchQueue& operator=(const BatchQueue&) = delete;

    std::size_t Size() const { return batches_.size(); }

    void Start(std::unique_ptr<Batch> batch) {
        {
            const std::lock_guard lock(mutex_);
            unstarted_.push_back(batch.get());
        }
        batches_.push_back(std::move(batch));
        waiting_.notify_one();
    }

    // The oldest batch once it is done; nothing if a signal comes first or kPoll passes.
    std::unique_ptr<Batch> TakeOldest() {
        std::unique_lock lock(mutex_);
        if (!finished_.wait_for(lock, kPoll, [this] { return batches_.front()->done || platform::Interrupted(); }))
            return {};
        if (!batches_.front()->done) return {};
        std::unique_ptr<Batch> oldest = std::move(batches_.front());
        batches_.pop_front();
        return oldest;
    }

private:
    void Stop() {
        stopping_ = true;  // batches under way end early
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        waiting_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

    void Work() {
        for (;;) {
            Batch* batch = nullptr;
            {
                std::unique_lock lock(mutex_);
                waiting_.wait(lock, [this] { return stop_ || !unstarted_.empty(); });
                if (stop_) return;
                batch = unstarted_.front();
                unstarted_.pop_front();
            }
            try {
                Compute(batch->rows, stopping_);
            } catch (...) {
                batch->exception = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                batch->done = true;
            }
            finished_.notify_one();  // only the writer waits
        }
    }

    std::mutex mutex_;
    std::condition_variable waiting_;   // for the workers: a batch to start, or the end
    std::condition_variable finished_;  // for the writer
    std::deque<Batch*> unstarted_;      // guarded by mutex_, in table order
    bool stop_ = false;                 // guarded by mutex_: no batch is started any more
    std::atomic<bool> stopping_{false};
    std::deque<std::unique_ptr<Batch>> batches_;  // in table order; the writer's alone
    std::vector<std::thread> workers_;            // last: they start once the rest is there
};

}  // namespace

void CalculateRow(Row& row) {
    // The integrals exist where the legacy rule overflows (huge α or β): each on its own.
    try {
        const RMSValues values = CalcRMS(row.alpha, row.beta);
        row.rms1 = values.rms1;
        row.rms2 = values.rms2;
    } catch (const FloatOverflowError&) {
        row.failed = true;
    }
    try {
        // Here rather than on the writer's thread: a Bessel function and four texts per row.
        const RMSValues exact = CalcExactRMS(row.alpha, row.beta);
        row.exactRms1 = exact.rms1;
        row.exactRms2 = exact.rms2;
    } catch (const FloatOverflowError&) {
        row.exactFailed = true;
    }
    row.legacyDiffers = !row.failed && !row.exactFailed &&
                        (FormatResult(row.rms1, U'.') != FormatResult(row.exactRms1, U'.') ||
                         FormatResult(row.rms2, U'.') != FormatResult(row.exactRms2, U'.'));
}

RunEnd RunTable(RowSource& source, int threads, const std::function<bool(std::vector<Row>&)>& consume,
                Console& console) {
    BatchQueue queue(threads);
    const std::size_t capacity = static_cast<std::size_t>(threads) * kBatchesPerThread;
    std::uint64_t rowsDone = 0;
    bool more = true;
    for (;;) {
        if (platform::Interrupted()) return RunEnd::Interrupted;
        // Wait for input only when there is nothing else to do.
        while (more && queue.Size() < capacity) {
            auto batch = std::make_unique<Batch>();
            more = source.Next(batch->rows, kRowsPerBatch, queue.Size() == 0);
            if (batch->rows.empty()) break;
            queue.Start(std::move(batch));
        }
        if (queue.Size() == 0) {
            if (!more) return RunEnd::Complete;
            continue;
        }
        std::unique_ptr<Batch> batch = queue.TakeOldest();
        if (batch) {
            if (platform::Interrupted()) return RunEnd::Interrupted;
            if (batch->exception) std::rethrow_exception(batch->exception);
            if (!consume(batch->rows)) return RunEnd::Stopped;
            rowsDone += batch->rows.size();
        }
        console.Progress(rowsDone, source.Fraction(rowsDone));
    }
}

}  // namespace kvadrel::tab
