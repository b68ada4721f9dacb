// The arena's notes to the other machine: each reads back as written, and bytes that are not one
// (a match past the matches, a tally of side 2, a count past the largest, a byte more or less) are
// refused without changing the note.
#include "arena/notes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// The note every case starts from: each case below changes one field of a copy, so a refusal can
// be owed only to that field.
const arena::MatchNote aMatch{2, 4000000000u, 5, 7};
// The tally every case starts from; its side, player and refused fields are the ones the cases
// below push out of their ranges.
const arena::Tally aTally{4, 1, "greedy", 12, 0, 1000000000};

// Both notes are decoded into objects of their own and compared whole; then each encoding, with a
// zero byte added or its last byte dropped, must be refused, so a decoder may neither read a
// prefix nor ignore trailing bytes.
TEST(ArenaNotes, EachReadsBackAsWrittenAndNotWithAByteMoreOrLess) {
    const std::vector<uint8_t> match = arena::encodeMatch(aMatch), tally = arena::encodeTally(aTally);
    arena::MatchNote readMatch;
    arena::Tally readTally;
    ASSERT_TRUE(arena::decodeMatch(match, readMatch));
    EXPECT_EQ(readMatch, aMatch);
    ASSERT_TRUE(arena::decodeTally(tally, readTally));
    EXPECT_EQ(readTally, aTally);
    for (const auto& bytes : {match, tally}) {
        std::vector<uint8_t> longer = bytes, shorter(bytes.begin(), bytes.end() - 1);
        longer.push_back(0);
        // The || makes a wrong true from either length fail the expectation; what these failed
        // reads leave in readMatch and readTally is not checked afterwards.
        EXPECT_FALSE(arena::decodeMatch(longer, readMatch) || arena::decodeMatch(shorter, readMatch));
        EXPECT_FALSE(arena::decodeTally(longer, readTally) || arena::decodeTally(shorter, readTally));
    }
}

// Each case holds bytes from the real encoder with one field out of range, or no bytes at all;
// decoding must fail and leave the target as it was.
TEST(ArenaNotes, WhatIsNotANoteIsRefusedAndChangesNothing) {
    // The encoder is given the bad value as it stands, so the refusal has to come from
    // decodeMatch.
    auto matchOf = [](const std::function<void(arena::MatchNote&)>& change) {
        arena::MatchNote note = aMatch;
        change(note);
        return arena::encodeMatch(note);
    };
    auto tallyOf = [](const std::function<void(arena::Tally&)>& change) {
        arena::Tally tally = aTally;
        change(tally);
        return arena::encodeTally(tally);
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool match; // read as a match's note, else as a tally
    } cases[] = {
        {"no note at all (a war of the game)", {}, true},
        {"a match past the matches", matchOf([](auto& n) { n.match = 5; }), true},
        {"a match of no matches", matchOf([](auto& n) { n.matches = 0; }), true},
        {"more matches than the largest count", matchOf([](auto& n) { n.matches = arena::largestCount + 1; }),
         true},
        {"no tally at all", {}, false},
        {"a tally of side 2", tallyOf([](auto& t) { t.side = 2; }), false},
        {"a player in capitals", tallyOf([](auto& t) { t.player = "Greedy"; }), false},
        {"a player with no name", tallyOf([](auto& t) { t.player.clear(); }), false},
        {"a player's name too long", tallyOf([](auto& t) { t.player.assign(arena::maxPlayerName + 1, 'a'); }),
         false},
        {"a tally past the largest count", tallyOf([](auto& t) { t.refused = arena::largestCount + 1; }),
         false},
    };
    for (const auto& c : cases) {
        // The targets start as the good values rather than defaults, so a decoder that filled some
        // fields before refusing would show as a difference in the checks below.
        arena::MatchNote match = aMatch;
        arena::Tally tally = aTally;
        EXPECT_FALSE(c.match ? arena::decodeMatch(c.bytes, match) : arena::decodeTally(c.bytes, tally))
            << c.name;
        EXPECT_EQ(match, aMatch) << c.name;
        EXPECT_EQ(tally, aTally) << c.name;
    }
}
} // namespace
