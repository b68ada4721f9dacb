// The preview of a strike against the fight itself: the blow, the answer and both in money as the
// fight then really takes them, and where the preview is shown.
#include "match/preview.h"

#include "shell/seam.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

namespace {

// The kind, life and terrain of the striking unit and of its target, for one fight.
struct FightCase {
    const char* name;
    int attackerKind, attackerLife, attackerTile;
    int targetKind, targetLife, targetTile;
};

// clang-format off
const FightCase fightCases[] = {
    {"WarriorOnStreetStrikesMilitiaInForest", Warrior, 100, StreetFirst, Militia, 100, Forest},
    {"WeakMilitiaStrikesMilitiaInCastleAndFallsToTheAnswer", Militia, 32, Grassland, Militia, 75, BlueCastle},
    {"KnightKillsAWoundedMilitia", Knight, 100, StreetFirst, Militia, 1, StreetFirst},
    {"MilitiaDoesNothingToAKnightOnGrassAndIsAnswered", Militia, 100, Forest, Knight, 100, Grassland},
    {"CatapultIsNeverAnswered", Catapult, 100, Grassland, Knight, 100, StreetFirst},
    {"ATrebuchetNeverAnswers", Warrior, 60, Mountain, Trebuchet, 90, Forest},
    {"AnswerMeetsTheAttackersTile", Cataphract, 70, Mountain, Warrior, 100, Grassland},
};
// clang-format on

void PrintTo(const FightCase& c, std::ostream* os) {
    *os << c.name;
}

class Preview : public testing::TestWithParam<FightCase> {};

TEST_P(Preview, NumbersAreWhatTheFightThenDoes) {
    const FightCase& c = GetParam();
    TestMatch t(TestMap(20, 11));
    BoxLog boxes;
    scriptBoxes(boxes);
    // The target is put two tiles to the right for a Catapult and on the next tile otherwise, so
    // each attacker is in reach.
    const int range = c.attackerKind == Catapult ? 2 : 1;
    t.m.war.board->setTile(5, 5, c.attackerTile);
    t.m.war.board->setTile(5 + range, 5, c.targetTile);
    // Placing player 0's slot 0 and player 1's slot 3 matches units[0][0] and units[1][3], which
    // are read below.
    t.place(0, 0, c.attackerKind, 5, 5).life = c.attackerLife;
    t.place(1, 3, c.targetKind, 5 + range, 5).life = c.targetLife;
    t.select(0, 0);

    const FightPreview preview = previewFight(t.m, t.m.war.units[0][0], t.m.war.units[1][3]);

    t.m.attackAsked = Command::attack(5 + range, 5);
    t.m.state = MatchState::Strike;
    bool answered = false;
    // The tick == 0 clause lets the first tick always run. The loop ends on the return to Browse,
    // with at most 1000 ticks. Any tick spent in CounterStrike marks the fight as answered.
    for (int tick = 0; tick < 1000 && (tick == 0 || t.m.state != MatchState::Browse); ++tick) {
        t.tick();
        answered = answered || t.m.state == MatchState::CounterStrike;
    }
    ASSERT_EQ(t.m.state, MatchState::Browse);
    ASSERT_EQ(boxes.messages.size(), 1u);
    // The only box is the question, which must name the preview's damage.
    EXPECT_EQ(boxes.messages[0], "You will do " + std::to_string(preview.damage) + " damage. Attack?");
    const Unit& target = t.m.war.units[1][3];
    // A killed unit can lose no more life than it had, so the expected loss is capped. In
    // KnightKillsAWoundedMilitia the target's life is 1, so the loss is 1 whatever the damage.
    EXPECT_EQ(target.alive ? c.targetLife - target.life : c.targetLife,
              std::min(preview.damage, c.targetLife));
    // The money each side caused must match the preview's money. The answer's money counts only
    // when the target strikes back.
    EXPECT_EQ(t.m.war.damageCaused[0], preview.damageMoney);
    EXPECT_EQ(answered, preview.answers);
    const Unit& attacker = t.m.war.units[0][0];
    EXPECT_EQ(attacker.alive ? c.attackerLife - attacker.life : c.attackerLife,
              preview.answers ? std::min(preview.answer, c.attackerLife) : 0);
    EXPECT_EQ(t.m.war.damageCaused[1], preview.answers ? preview.answerMoney : 0);
}

INSTANTIATE_TEST_SUITE_P(Preview, Preview, testing::ValuesIn(fightCases),
                         [](const testing::TestParamInfo<FightCase>& info) { return info.param.name; });

TEST(Preview, KnownFightsGiveTheKnownNumbers) {
    TestMatch t(TestMap(20, 11));
    t.m.war.board->setTile(4, 5, Forest);
    t.m.war.board->setTile(5, 5, StreetFirst);
    const Unit& warrior = t.place(0, 0, Warrior, 5, 5);
    const Unit& militia = t.place(1, 0, Militia, 4, 5);
    t.select(0, 0);
    const FightPreview p = previewFight(t.m, warrior, militia);
    // Here the money is 10 per point for the blow (52 gives 520) and 30 per point for the answer
    // (21 gives 630).
    EXPECT_EQ(p.damage, 52);
    EXPECT_EQ(p.damageMoney, 520);
    EXPECT_TRUE(p.answers);
    EXPECT_EQ(p.answer, 21);
    EXPECT_EQ(p.answerMoney, 630);
}

// A Warrior sits beside a Militia it can strike, at (6, 5). A second Militia stands at (9, 9), out
// of its reach.
class PreviewShown : public testing::Test {
  protected:
    void SetUp() override {
        t.m.war.board->setTile(5, 5, StreetFirst);
        t.m.war.board->setTile(6, 5, StreetFirst);
        t.place(0, 0, Warrior, 5, 5);
        t.place(1, 2, Militia, 6, 5);
        t.place(1, 3, Militia, 9, 9);
        t.select(0, 0);
    }
    bool showsPreview() {
        return showsText(backBuffer, "If you strike:", 374, 524, colourGold()) &&
               showsText(backBuffer, "You do 65 damage = 650$", 382, 544, colourBrown()) &&
               showsText(backBuffer, "It strikes back 15 = 450$", 382, 564, colourBrown());
    }
    TestMatch t{TestMap(20, 11)};
};

TEST_F(PreviewShown, WhenPointingAtAnEnemyThatCanBeStruckAndBeforeTheQuestion) {
    t.m.state = MatchState::PickTarget;
    // With tiles 40 pixels wide, the pointer at (250, 230) lies in the target's tile (6, 5).
    mouse_x = 6 * 40 + 10;
    mouse_y = 5 * 40 + 30;
    composeMatchFrame(t.m);
    EXPECT_TRUE(showsPreview());
    mouse_x = 9 * 40 + 10; // an enemy out of range
    mouse_y = 9 * 40 + 10;
    composeMatchFrame(t.m);
    EXPECT_FALSE(showsText(backBuffer, "If you strike:", 374, 524, colourGold()));

    // The frame between the click and the question, and the question itself, which draws the
    // preview with its piece of the panel on the black screen.
    t.m.state = MatchState::Strike;
    t.m.attackAsked = Command::attack(6, 5);
    composeMatchFrame(t.m);
    EXPECT_TRUE(showsPreview());
    // The screen is cleared first, so the preview and its panel must come from drawFightPreview
    // alone.
    clear_to_color(backBuffer, 0);
    drawFightPreview(t.m, true);
    EXPECT_TRUE(showsPreview());
    // The panel's picture sits 440 pixels lower on the screen than in infoImage (590 against 150).
    EXPECT_EQ(getpixel(backBuffer, 630, 590), getpixel(t.m.infoImage, 630, 150));
    EXPECT_EQ(getpixel(backBuffer, 369, 519), 0) << "nothing outside the panel's free space";

    // Once blows fall the preview gives way to the running damage.
    t.m.strikeStep = 1;
    composeMatchFrame(t.m);
    EXPECT_FALSE(showsText(backBuffer, "If you strike:", 374, 524, colourGold()));
}

// The question the strike's first tick asks is drawn over the preview of the target picked: while
// it is up, the match still holds that target. No leaves the target to pick again.
TEST_F(PreviewShown, WhileTheQuestionIsUp) {
    t.m.state = MatchState::Strike;
    t.m.attackAsked = Command::attack(6, 5);
    int questions = 0;
    // Each box redraws the preview to check that it is still shown under the question. Returning
    // false answers No.
    seam::box = [&](const std::string&, bool question) {
        questions += question;
        clear_to_color(backBuffer, 0);
        drawFightPreview(t.m, true);
        EXPECT_TRUE(showsPreview());
        return false;
    };
    strikeTick(t.m);
    seam::box = nullptr;
    EXPECT_EQ(questions, 1);
    // The No sends the match back to picking a target and clears the asked attack.
    EXPECT_EQ(t.m.state, MatchState::PickTarget);
    EXPECT_FALSE(t.m.attackAsked);
}

} // namespace
