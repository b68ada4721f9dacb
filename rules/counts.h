// How far the war's money, statistics and day count, and the adding that stops there: no hand-over,
// gift or blow can carry a count past the range of its 32-bit field.
#pragma once

#include <algorithm>
#include <cstdint>

// Money in hand and every statistic (money spent, units built and killed, attacks, damage in money,
// fields moved) stop at half a billion. No war comes near it: the largest shipped map has 29
// buildings, which pay one player who holds them all 101,500 a turn at the highest income, so
// nearly 5,000 days of that with nothing spent stay under it. It lies far enough below the top of
// the field that no single addition (the income of a whole 127 x 127 map of buildings, 56,451,500)
// can leave the field before the stop, and the charts, which take their scale four times, still fit.
constexpr int32_t largestCount = 500'000'000;
// The day stops at a million, some 2,700 years of one round a day; a chart spread over
// that many days still fits its arithmetic.
constexpr int32_t latestDay = 1'000'000;

// Adds a non-negative amount to a count, stopping at the limit; a count already past the limit
// (no war gets it there) stays as it is.
inline void addCapped(int32_t& count, int32_t amount, int32_t limit = largestCount) {
    const int64_t sum = static_cast<int64_t>(count) + amount;
    count = std::max(count, static_cast<int32_t>(std::min<int64_t>(sum, limit)));
}
