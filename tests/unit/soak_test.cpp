// A long match played through the test seams: 200 rounds of buying, moving, fighting, saving and
// loading and ending rounds, with the resident memory of the process sampled as it goes. It must
// stay flat after the first rounds; the sanitizer build runs the same match for leaks and errors.
#include "match/match.h"
#include "match/purchase.h"
#include "shell/seam.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {
// The resident memory of this process, or 0 when it cannot be read (the test then fails: a flat
// line of zeros would prove nothing).
long residentKilobytes() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    if (!(statm >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Red's castle and barracks on the left, blue's on the right, open grass between.
TestMap soakMap() {
    TestMap map(24, 11, Grassland);
    map.set(1, 5, RedCastle);
    map.set(2, 4, RedBarracks);
    map.set(22, 5, BlueCastle);
    map.set(21, 6, BlueBarracks);
    return map;
}

class Soak {
  public:
    explicit Soak(TestMatch& t) : t(t), m(t.m) {}

    void playRound(int round) {
        const int player = m.war.currentPlayer;
        buy(player, round);
        march(player);
        fight(player);
        if (round % 10 == 5) saveAndLoad();
        t.tapKey(KEY_R); // ends the round
        t.tick();
        composeMatchFrame(m);
    }

  private:
    void settle() {
        for (int i = 0; i < 400 && m.state != MatchState::Browse && m.war.warEnd == WarEnd::GoingOn; ++i) {
            t.tick();
            if (i % 8 == 0) composeMatchFrame(m);
        }
    }

    void buy(int player, int round) {
        const int x = player == 0 ? 2 : 21, y = player == 0 ? 4 : 6;
        int p, s;
        if (findUnitAt(m.war, x, y, p, s)) return; // the barracks is taken
        m.war.selPlayer = player;
        m.war.selSlot = emptySlot;
        m.war.cursorX = x;
        m.war.cursorY = y;
        kind = round % 3 == 0 ? Knight : round % 3 == 1 ? Militia : Catapult;
        t.tapKey(KEY_ENTER);
        settle();
    }

    // Every unit of the player walks towards the enemy's side as far as its points allow.
    void march(int player) {
        for (int slot = 0; slot < slotsPerPlayer; ++slot) {
            Unit& unit = m.war.units[player][slot];
            if (unit.alive != 1 || unit.movePoints <= 0) continue;
            t.select(player, slot);
            t.tick();
            t.tapKey(KEY_ENTER); // Move
            for (int step = 0; step < 4 && m.state == MatchState::Move; ++step) {
                t.tapKey(player == 0 ? KEY_RIGHT : KEY_LEFT);
                if (step == 1) t.tapKey(unit.y < 5 ? KEY_DOWN : KEY_UP);
            }
            if (m.state == MatchState::Move) t.tapKey(KEY_ENTER); // park
            settle();
        }
    }

    // Every unit of the player that may attack strikes the first enemy it reaches.
    void fight(int player) {
        for (int slot = 0; slot < slotsPerPlayer; ++slot) {
            if (m.war.units[player][slot].alive != 1) continue;
            t.select(player, slot);
            t.tick();
            if (!m.canAttack) continue;
            t.tapKey(KEY_A); // PickTarget
            const Unit& attacker = m.war.units[player][slot];
            for (int target = 0; target < slotsPerPlayer && m.state == MatchState::PickTarget; ++target) {
                const Unit& enemy = m.war.units[player ^ 1][target];
                if (enemy.alive != 1 || !inRange(attacker.kind, attacker.x, attacker.y, enemy.x, enemy.y))
                    continue;
                t.click((enemy.x - m.scrollX) * 40 + 20, (enemy.y - m.scrollY) * 40 + 20);
            }
            if (m.state == MatchState::PickTarget) t.tapKey(KEY_ENTER); // cancel
            settle();
        }
    }

    void saveAndLoad() {
        saveMatch(m, m.mapPath);
        loadMatch(m, m.mapPath);
        t.tick();
    }

    TestMatch& t;
    Match& m;

  public:
    int kind = Militia;
};

TEST(Soak, TwoHundredRoundsKeepTheMemoryFlat) {
    TestMatch t(soakMap(), 3500);
    BoxLog boxes;
    scriptBoxes(boxes);
    Soak soak(t);
    seam::buyDialog = [&soak](const War& war, BITMAP*) {
        return checkCommand(war, Command::buy(soak.kind)) ? soak.kind : -1;
    };

    long baseline = 0, highest = 0;
    int rounds = 0;
    for (; rounds < 200 && t.m.war.warEnd == WarEnd::GoingOn; ++rounds) {
        soak.playRound(rounds);
        if (rounds == 40) baseline = residentKilobytes();
        if (rounds > 40 && rounds % 20 == 0) {
            long now = residentKilobytes();
            highest = now > highest ? now : highest;
            std::printf("round %d: resident %ld kB\n", rounds, now);
        }
    }
    seam::buyDialog = nullptr;
    std::remove(saveFileName(t.m.mapPath).c_str());

    int saved = 0, loaded = 0;
    for (const std::string& message : boxes.messages) {
        saved += message == "Game saved.";
        loaded += message == "Game was loaded successfully.";
    }
    std::printf(
        "%d rounds: %d + %d units bought, %d + %d attacks, %d + %d kills, %d + %d tiles moved, %d saves, "
        "%d loads\n",
        rounds, t.m.war.unitsBuilt[0], t.m.war.unitsBuilt[1], t.m.war.attacks[0], t.m.war.attacks[1],
        t.m.war.unitsKilled[0], t.m.war.unitsKilled[1], t.m.war.fieldsMoved[0], t.m.war.fieldsMoved[1], saved,
        loaded);
    EXPECT_EQ(rounds, 200) << "the match ended early";
    EXPECT_EQ(saved, 20);
    EXPECT_EQ(loaded, 20);
    EXPECT_GT(t.m.war.unitsBuilt[0] + t.m.war.unitsBuilt[1], 20);
    EXPECT_GT(t.m.war.attacks[0] + t.m.war.attacks[1], 20);
    EXPECT_GT(t.m.war.unitsKilled[0] + t.m.war.unitsKilled[1], 5);
    EXPECT_GT(t.m.war.fieldsMoved[0] + t.m.war.fieldsMoved[1], 100);
    std::printf("resident memory after 40 rounds %ld kB, highest after %ld kB\n", baseline, highest);
    ASSERT_GT(baseline, 0) << "the resident memory could not be read from /proc/self/statm";
    ASSERT_GT(highest, 0) << "the resident memory could not be read from /proc/self/statm";
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer build keeps freed memory in quarantine on purpose; there it checks for leaks.
    EXPECT_LE(highest - baseline, 512) << "the resident memory grew";
#endif
}
} // namespace
