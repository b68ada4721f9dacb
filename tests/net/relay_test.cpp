// The test relay's link (relay_link.h): the delay, the losses, the datagrams held back and the cut
// that the wars over it ride out, with the times handed in.
#include "relay_link.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
relay::LinkSetting poorLink() {
    relay::LinkSetting setting;
    setting.cutAtMs = 20000;
    setting.cutForMs = 10000;
    setting.seed = 7;
    return setting;
}

TEST(RelayLink, DelaysLosesAndHoldsBackAsSetAndTheSameForTheSameSeed) {
    relay::Link link(poorLink()), again(poorLink());
    auto other = poorLink();
    other.seed = 8;
    relay::Link elsewhere(other);
    int lost = 0, held = 0, differ = 0, overtaken = 0;
    int64_t latestDue = 0;
    const int datagrams = 19800; // one a millisecond, all due before the cut
    for (int at = 0; at < datagrams; ++at) {
        const relay::Fate fate = link.arrive(at), repeated = again.arrive(at), seeded = elsewhere.arrive(at);
        EXPECT_EQ(fate.lost, repeated.lost);
        EXPECT_EQ(fate.dueMs, repeated.dueMs);
        differ += fate.lost != seeded.lost || fate.dueMs != seeded.dueMs;
        EXPECT_FALSE(fate.cut);
        if (fate.lost) {
            ++lost;
            continue;
        }
        EXPECT_TRUE(link.passes(fate));
        if (fate.held) {
            ++held;
            EXPECT_GT(fate.dueMs, at + 100);
            EXPECT_LE(fate.dueMs, at + 130);
        } else {
            EXPECT_EQ(fate.dueMs, at + 100);
            overtaken += fate.dueMs < latestDue; // goes before one that arrived earlier
        }
        latestDue = std::max(latestDue, fate.dueMs);
    }
    EXPECT_NEAR(lost, datagrams * 0.05, datagrams * 0.01);
    EXPECT_NEAR(held, datagrams * 0.95 * 0.02, datagrams * 0.005);
    EXPECT_GT(overtaken, held / 2);
    EXPECT_GT(differ, 0);
}

TEST(RelayLink, TheCutTakesEverythingEitherWayForItsWholeLength) {
    // The cut set to begin at 20,000 ms, and one begun then (the relay's SIGUSR1) on a link that had
    // none: the datagram that is on the way when it begins is lost all the same.
    auto unset = poorLink();
    unset.cutAtMs = -1;
    for (const bool begunThen : {false, true}) {
        relay::Link link(begunThen ? unset : poorLink());
        struct Case {
            int64_t at;
            bool arrivesCut, passes;
        } cases[] = {
            {19899, false, true},  // due 19,999, before the cut
            {19950, false, false}, // on the way when the cut begins
            {20000, true, false},  // the cut begins
            {25000, true, false},  // in the middle of it
            {29950, true, false},  // arrived in the cut, due after it: lost all the same
            {29999, true, false},  // the last moment of the cut
            {30000, false, true},  // the cut is over
        };
        std::vector<relay::Fate> fates;
        for (const Case& c : cases) {
            if (begunThen && c.at == 20000) link.cutFrom(20000);
            relay::Fate fate;
            // Losses and reordering are the seed's: take the first datagram that is neither.
            do {
                fate = link.arrive(c.at);
            } while (!fate.cut && (fate.lost || fate.held));
            EXPECT_EQ(fate.cut, c.arrivesCut) << c.at << (begunThen ? " begun then" : " set");
            fates.push_back(fate);
        }
        // Whether each passes is asked when it is due, after the cut has begun.
        for (std::size_t i = 0; i < fates.size(); ++i)
            EXPECT_EQ(link.passes(fates[i]), cases[i].passes)
                << cases[i].at << (begunThen ? " begun then" : " set");
    }
}
} // namespace
