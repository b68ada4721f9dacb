// The statistics screen: the winner of an open war and the figures shown for both players.
#include "shell/seam.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

namespace {
struct WinnerCase {
    int winner;
    int redDamage, blueDamage;
    int expected;
};

class Winner : public testing::TestWithParam<WinnerCase> {};

TEST_P(Winner, OpenWarsGoToTheBiggerDamageAndTiesToBlue) {
    const WinnerCase& c = GetParam();
    Match m;
    m.war.winner = c.winner;
    m.war.damageCaused[0] = c.redDamage;
    m.war.damageCaused[1] = c.blueDamage;
    decideWinner(m);
    EXPECT_EQ(m.war.winner, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Statistics, Winner,
                         testing::Values(WinnerCase{-1, 0, 0, 1}, WinnerCase{-1, 501, 500, 0},
                                         WinnerCase{-1, 500, 500, 1}, WinnerCase{-1, 499, 500, 1},
                                         WinnerCase{0, 0, 9000, 0}, // a captured castle names its captor
                                         WinnerCase{1, 9000, 0, 1}));

class StatisticsScreen : public testing::Test {
  protected:
    void SetUp() override {
        seam::screen = [this](BITMAP* picture, int minTicks, int maxTicks) {
            shown = create_bitmap(picture->w, picture->h);
            blit(picture, shown, 0, 0, 0, 0, picture->w, picture->h);
            this->minTicks = minTicks;
            this->maxTicks = maxTicks;
        };
    }
    void TearDown() override {
        if (shown) destroy_bitmap(shown);
        seam::screen = nullptr;
    }
    BITMAP* shown = nullptr;
    int minTicks = -1, maxTicks = -1;
    Match m;
};

TEST_F(StatisticsScreen, ShowsTheWinnerAndSixRowsForAtLeastOneSecond) {
    m.war.moneySpent[0] = 7000;
    m.war.moneySpent[1] = 1200;
    m.war.unitsBuilt[0] = 3;
    m.war.unitsKilled[1] = 2;
    m.war.attacks[0] = 5;
    m.war.damageCaused[0] = 4321;
    m.war.damageCaused[1] = 10;
    m.war.fieldsMoved[1] = 77;
    showStatistics(m);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(minTicks, 36);
    EXPECT_EQ(maxTicks, 0);
    EXPECT_EQ(m.war.winner, 0);
    int red = colourRed(), blue = colourBlue(), gold = colourGold();
    EXPECT_TRUE(showsText(shown, "The red player won this war!", 400, 80, red, true));
    EXPECT_TRUE(showsText(shown, "Red Player", 400, 150, red, true));
    EXPECT_TRUE(showsText(shown, "Blue Player", 640, 150, blue, true));
    struct Row {
        const char* label;
        const char* red;
        const char* blue;
    };
    const Row rows[] = {{"Money spent:", "7000$", "1200$"},
                        {"Units built:", "3", "0"},
                        {"Units killed:", "0", "2"},
                        {"Attacks:", "5", "0"},
                        {"Damage Caused (in $):", "4321$", "10$"},
                        {"Fields moved:", "0", "77"}};
    int y = 180;
    for (const Row& row : rows) {
        EXPECT_TRUE(showsText(shown, row.label, 280, y, gold, true)) << row.label;
        EXPECT_TRUE(showsText(shown, row.red, 400, y, gold, true)) << row.label;
        EXPECT_TRUE(showsText(shown, row.blue, 640, y, gold, true)) << row.label;
        y += 30;
    }
}

TEST_F(StatisticsScreen, AMatchLeftAtOnceNamesBlue) {
    showStatistics(m);
    EXPECT_EQ(m.war.winner, 1);
    EXPECT_TRUE(showsText(shown, "The blue player won this war!", 400, 80, colourBlue(), true));
    EXPECT_EQ(countColour(shown, 0, 70, 799, 100, colourRed()), 0);
}
} // namespace
