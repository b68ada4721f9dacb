// The war day by day: what each day's sample holds, when it is taken, how a loaded match starts the
// charts again, and the statistics screen's second page with the keys between the pages.
#include "shell/seam.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// A match on grassland with a village and a barracks for red and a castle for each player.
TestMap warMap() {
    TestMap map(20, 11);
    map.set(1, 1, RedCastle);
    map.set(2, 1, RedBarracks);
    map.set(3, 1, RedVillage);
    map.set(18, 9, BlueCastle);
    map.set(10, 5, NeutralVillage);
    return map;
}

TEST(History, EachDayEndsWithOneSampleOfArmyMoneyAndBuildings) {
    TestMatch t(warMap());
    t.place(0, 0, Knight, 4, 4).life = 50;  // 16000 x 50 / 100
    t.place(0, 1, Militia, 5, 4).life = 33; // 1000 x 33 / 100
    t.place(1, 0, Warrior, 9, 9);
    t.m.war.money[0] = 1234;
    t.m.war.money[1] = 777;

    t.m.state = MatchState::EndRound; // red hands over: the day goes on
    t.tick();
    EXPECT_TRUE(t.m.history.days.empty());
    t.m.state = MatchState::EndRound; // blue hands over: day 1 ends
    t.tick();
    ASSERT_EQ(t.m.history.days.size(), 1u);
    const DaySample& day1 = t.m.history.days[0];
    EXPECT_EQ(day1.day, 1);
    EXPECT_EQ(day1.armyValue[0], 8000 + 330);
    EXPECT_EQ(day1.armyValue[1], 3000);
    EXPECT_EQ(day1.money[0], 1234);
    EXPECT_EQ(day1.money[1], 777 + 1000); // blue was paid for its castle when its turn began
    EXPECT_EQ(day1.buildings[0], 3);
    EXPECT_EQ(day1.buildings[1], 1);

    // A captured village counts from then on; the war's last day is recorded when it ends.
    t.m.war.board->setTile(10, 5, BlueVillage);
    t.m.war.units[0][0].kill();
    closeHistory(t.m);
    ASSERT_EQ(t.m.history.days.size(), 2u);
    EXPECT_EQ(t.m.history.days[1].day, 2);
    EXPECT_EQ(t.m.history.days[1].armyValue[0], 330);
    EXPECT_EQ(t.m.history.days[1].buildings[1], 2);
    closeHistory(t.m); // the same day again replaces its sample
    EXPECT_EQ(t.m.history.days.size(), 2u);
    EXPECT_EQ(t.m.history.firstDay, 1);
    EXPECT_FALSE(t.m.history.loaded);
}

TEST(History, AWarEndedByItsDayLimitHasNoSampleOfTheDayNeverPlayed) {
    TestMatch t(warMap(), 1000, 127, 30);
    BoxLog boxes;
    scriptBoxes(boxes);
    t.m.war.day = 30;
    t.m.war.currentPlayer = 1;
    t.m.state = MatchState::EndRound;
    t.tick();
    ASSERT_EQ(t.m.war.warEnd, WarEnd::Over);
    closeHistory(t.m);
    ASSERT_EQ(t.m.history.days.size(), 1u);
    EXPECT_EQ(t.m.history.days[0].day, 30);
}

TEST(History, ALoadedMatchChartsFromTheDayItWasLoaded) {
    TestMatch t(warMap());
    BoxLog boxes;
    scriptBoxes(boxes);
    t.m.war.day = 4;
    saveMatch(t.m, t.m.mapPath);
    t.m.war.day = 9;
    t.m.war.currentPlayer = 1;
    t.m.state = MatchState::EndRound;
    t.tick();
    ASSERT_EQ(t.m.history.days.size(), 1u);
    loadMatch(t.m, t.m.mapPath);
    std::remove(saveFileName(t.m.mapPath).c_str());
    ASSERT_EQ(t.m.war.day, 4);
    EXPECT_TRUE(t.m.history.days.empty()) << "the days of the match before loading are not the saved war's";
    EXPECT_EQ(t.m.history.firstDay, 4);
    EXPECT_TRUE(t.m.history.loaded);
    closeHistory(t.m);
    ASSERT_EQ(t.m.history.days.size(), 1u);
    EXPECT_EQ(t.m.history.days[0].day, 4);
}

// The statistics screen with scripted keys: every page shown, in order.
class StatisticsPages : public testing::Test {
  protected:
    void SetUp() override {
        seam::screen = [this](BITMAP* picture, int minTicks, int) {
            BITMAP* copy = create_bitmap(picture->w, picture->h);
            blit(picture, copy, 0, 0, 0, 0, picture->w, picture->h);
            pages.push_back(copy);
            minimums.push_back(minTicks);
        };
        seam::screenKey = [this] {
            if (keys.empty()) return 0;
            int next = keys.front();
            keys.erase(keys.begin());
            return next;
        };
        clear_keybuf();
    }
    void TearDown() override {
        for (BITMAP* page : pages)
            destroy_bitmap(page);
        seam::screen = nullptr;
        seam::screenKey = nullptr;
        clear_keybuf();
    }
    bool isFigures(BITMAP* page) { return showsText(page, "Red Player", 400, 150, colourRed(), true); }
    bool isCharts(BITMAP* page) { return showsText(page, "The war day by day", 400, 40, colourGold(), true); }

    TestMatch t{warMap()};
    std::vector<int> keys;
    std::vector<BITMAP*> pages;
    std::vector<int> minimums;
};

TEST_F(StatisticsPages, ArrowsTurnThePagesAndAnyOtherKeyLeavesAndStaysInTheBuffer) {
    for (int day = 1; day <= 3; ++day) {
        t.m.war.day = day;
        t.m.war.money[0] = 1000 * day;
        t.m.war.money[1] = 3000 - 1000 * day;
        recordDay(t.m);
    }
    keys = {KEY_RIGHT << 8, KEY_RIGHT << 8, KEY_LEFT << 8, KEY_RIGHT << 8, (KEY_ESC << 8) | 27};
    showStatistics(t.m);
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_TRUE(isFigures(pages[0]));
    EXPECT_EQ(minimums[0], 36) << "the figures stay as long as they always did";
    EXPECT_TRUE(isCharts(pages[1]));
    EXPECT_TRUE(isCharts(pages[2]));
    EXPECT_TRUE(isFigures(pages[3]));
    EXPECT_TRUE(isCharts(pages[4]));
    EXPECT_TRUE(keypressed()) << "the key that left is still in the buffer, as before";

    BITMAP* charts = pages[1];
    EXPECT_TRUE(showsText(charts, "Army value", 30, 98, colourGold()));
    EXPECT_TRUE(showsText(charts, "Money", 30, 253, colourGold()));
    EXPECT_TRUE(showsText(charts, "Buildings", 30, 408, colourGold()));
    EXPECT_FALSE(showsText(charts, "This war was loaded on day 1: the charts begin there.", 400, 548,
                           colourBrown(), true));
    // Money: red rises from 1000 to 3000, blue falls from 2000 to 0, drawn in their colours
    // between the first day (left end) and the last (right end) of the money chart.
    EXPECT_GT(countColour(charts, 150, 255, 720, 365, colourRed()), 400);
    EXPECT_GT(countColour(charts, 150, 255, 720, 365, colourBlue()), 400);
    EXPECT_EQ(getpixel(charts, 720, 365), colourBlue()) << "blue's last day: no money, at the bottom right";
    EXPECT_EQ(getpixel(charts, 720, 255 + 110 - 110 * 3000 / 5000), colourRed())
        << "red's 3000 of a 5000 scale";
}

TEST_F(StatisticsPages, ALeavingKeyOnTheFiguresLeavesAtOnceAndALoadedWarSaysWhereItsChartsBegin) {
    keys = {KEY_SPACE << 8 | ' '};
    showStatistics(t.m);
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_TRUE(keypressed());
    clear_keybuf();

    t.m.war.day = 7;
    restartHistory(t.m);
    recordDay(t.m);
    keys = {KEY_RIGHT << 8};
    showStatistics(t.m);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(showsText(pages[2], "This war was loaded on day 7: the charts begin there.", 400, 548,
                          colourBrown(), true));
    EXPECT_FALSE(keypressed()) << "no key ended the last page";
}

} // namespace
