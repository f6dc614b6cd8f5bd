// SPDX-License-Identifier: MIT
// A table's thread past its first rows takes no memory from the C library for a row's work: every
// allocation there would be a lock that all threads share (Windows' heap). Counted are the big
// numbers' requests to the C library, as the program sets them up, and every operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "kvadrel/number_memory.h"
#include "kvadrel/table/runner.h"
#include "xorshift.h"

namespace {

std::atomic<std::uint64_t> news{0};

}  // namespace

void* operator new(std::size_t size) {
    news.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

using kvadrel::Extended;
using kvadrel::tab::Row;

// Pairs from every band of alpha that tables hold, tiny to past 2^64, beta ordinary and large.
std::vector<Row> Rows(std::uint64_t seed, int count) {
    const Extended bands[][2] = {{1e-4L, 1},   {1, 10},       {10, 100},      {100, 1e4L},
                                 {1e4L, 1e6L}, {1e6L, 1e18L}, {1e18L, 1e300L}};
    kvadrel::testing::Xorshift next(seed);
    std::vector<Row> rows(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& band = bands[i % std::size(bands)];
        const Extended u = static_cast<Extended>(next() >> 11) * 0x1p-53L;
        rows[i].alpha = band[0] * std::pow(band[1] / band[0], u);
        rows[i].beta = i % 5 == 4 ? 1e10L * u : 1.5L * u;
    }
    return rows;
}

TEST(RowMemory, ARowPastTheFirstTakesNoMemory) {
    std::vector<Row> first = Rows(1, 350);
    std::vector<Row> later = Rows(2, 1400);
    std::uint64_t firstRequests = 0;
    std::uint64_t requests = 0;
    std::uint64_t allocations = 0;
    std::thread worker([&] {
        const std::uint64_t start = kvadrel::NumberMemoryRequests();
        for (Row& row : first) kvadrel::tab::CalculateRow(row);
        const std::uint64_t requestsBefore = kvadrel::NumberMemoryRequests();
        firstRequests = requestsBefore - start;
        const std::uint64_t newsBefore = news.load();
        for (Row& row : later) kvadrel::tab::CalculateRow(row);
        requests = kvadrel::NumberMemoryRequests() - requestsBefore;
        allocations = news.load() - newsBefore;
    });
    worker.join();
    EXPECT_GT(firstRequests, 0U) << "the first rows fill the thread's lists: the count counts";
    EXPECT_EQ(requests, 0U) << "blocks the big numbers took from the C library";
    EXPECT_EQ(allocations, 0U) << "operator new";
    for (const Row& row : later) ASSERT_FALSE(row.failed);
}

}  // namespace

int main(int argc, char** argv) {
    kvadrel::KeepNumberMemoryPerThread();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
