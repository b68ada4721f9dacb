// The statistics screen: the winner of an open war and the figures shown for both players.
#include "shell/seam.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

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

// The army chart of the charts page, where the two lines are drawn from the days of the history:
// x 150 (the first day) to 720 (the last), y 210 (0) up to 100 (the scale's top, 1000 here).
struct ChartCase {
    const char* name;
    std::vector<int> red, blue; // the army value of each day, from day 1
    double least;               // the least share of each line's own path that shows its colour
};

void PrintTo(const ChartCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<int> zigzag(int days) {
    std::vector<int> values;
    for (int day = 0; day < days; ++day)
        values.push_back(day % 2 ? 1000 : 0);
    return values;
}

const ChartCase chartCases[] = {
    // Where the lines run together, red and blue take turns along them: each shows on a good part.
    {"Together",
     {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000},
     {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000},
     0.3},
    {"TogetherSteep", zigzag(60), zigzag(60), 0.3},
    {"OnePixelApart", std::vector<int>(11, 510), std::vector<int>(11, 500), 0.3},
    // Lines apart are drawn whole.
    {"Apart", std::vector<int>(11, 800), std::vector<int>(11, 200), 1.0},
};

class WarChart : public testing::TestWithParam<ChartCase> {};

TEST_P(WarChart, BothLinesShowWhereverTheyRun) {
    const ChartCase& c = GetParam();
    Match m;
    for (std::size_t i = 0; i < c.red.size(); ++i) {
        DaySample sample;
        sample.day = static_cast<int>(i) + 1;
        sample.armyValue[0] = c.red[i];
        sample.armyValue[1] = c.blue[i];
        m.history.days.push_back(sample);
    }
    BITMAP* page = create_bitmap(800, 600);
    drawWarCharts(page, m);
    const int last = static_cast<int>(c.red.size());
    auto xOf = [&](int day) { return 150 + 570 * (day - 1) / (last - 1); };
    auto yOf = [](int value) { return 210 - 110 * value / 1000; };
    // Every pixel of the line's own path through its days, and how many of them show its colour.
    auto shareShown = [&](const std::vector<int>& values, int colour) {
        int path = 0, shown = 0;
        for (int day = 1; day < last; ++day) {
            const int x0 = xOf(day), y0 = yOf(values[day - 1]), x1 = xOf(day + 1), y1 = yOf(values[day]);
            const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
            for (int step = 0; step < steps; ++step) {
                const int x = static_cast<int>(std::lround(x0 + double(x1 - x0) * step / steps));
                const int y = static_cast<int>(std::lround(y0 + double(y1 - y0) * step / steps));
                ++path;
                shown += getpixel(page, x, y) == colour;
            }
        }
        return double(shown) / path;
    };
    EXPECT_GE(shareShown(c.red, colourRed()), c.least) << "red";
    EXPECT_GE(shareShown(c.blue, colourBlue()), c.least) << "blue";
    destroy_bitmap(page);
}

INSTANTIATE_TEST_SUITE_P(Statistics, WarChart, testing::ValuesIn(chartCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
