// A whole war between two players without a screen, for the arena, the tests and the benchmark.
#pragma once

#include "ai/player.h"
#include "rules/record.h"

#include <functional>
#include <memory>

struct WarResult {
    int winner = -1; // 0 red, 1 blue; -1: the day limit came first
    int leader = -1; // the side ahead at the end (leaderOf): the winner, or -1 when even
    int days = 0;    // the day the war ended on
    int refused[2] = {0, 0};
    int commands[2] = {0, 0};
    int cutShort[2] = {0, 0}; // turns the driver ended for a player going round in circles
    int dropped[2] = {0, 0};  // plans the player dropped (Player::droppedPlans)
};

// The setting of the arena's war number `match` (from 0) in a run with the seed: each player's seed,
// and the income, going round the setup's income choices so that a run sees poor and rich wars.
struct ArenaWar {
    uint32_t seeds[2];
    int income;
};
ArenaWar arenaWar(long seed, long match);

// Plays a war on the board from its first day (every unit kind allowed, the income per building
// given) until a castle falls or the day limit (1 or more) ends it. afterTurn, when given, sees the
// war after every turn; record, when given, receives the war's record (its map path and commanders
// are the caller's to fill in).
WarResult playWar(std::unique_ptr<Board> board, Player& red, Player& blue, int income, int dayLimit,
                  const std::function<void(const War&)>& afterTurn = nullptr, WarRecord* record = nullptr);
