// The match screen: panel texts, the buttons and prompts of each state, the selection frame and
// the life bars, read back from the composed frame.
#include "shell/game.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {
using Button = ImageButton Match::*;

// Every button of the match, named for the messages.
const std::pair<Button, const char*> matchButtons[] = {
    {&Match::parkButton, "Park"},
    {&Match::attackButton, "Attack"},
    {&Match::noAttackButton, "no Attack"},
    {&Match::moveButton, "Move"},
    {&Match::noMoveButton, "no Move"},
    {&Match::captureButton, "Capture"},
    {&Match::noCaptureButton, "no Capture"},
    {&Match::endRoundButton, "End Round"},
    {&Match::helpButton, "Help"},
    {&Match::buyButton, "Buy"},
    {&Match::cancelButton, "Cancel"},
    {&Match::mainMenuButton, "Main Menu"},
    {&Match::noParkButton, "no Park"},
    {&Match::noEndRoundButton, "no End Round"},
    {&Match::noBuyButton, "no Buy"},
    {&Match::noCancelButton, "no Cancel"},
};

// Each test gets a fresh fixture with its own 40 by 30 match. SetUp paints every picture in a
// colour of its own, a test composes a frame into backBuffer, and the helpers then read single
// pixels back to tell which picture was drawn where.
class MatchScreen : public testing::Test {
  protected:
    // gtest calls this before each test. The buttons are painted in matchButtons order, so the
    // blue part of the colour runs from 1 for Park up to 16 for no Cancel.
    void SetUp() override {
        // Every picture gets a colour of its own, so the frame tells which one was drawn where.
        int shade = 1;
        for (ImageButton* button : allButtons()) {
            buttonColour[button] = makecol(10, 20, shade);
            clear_to_color(button->normalImage, buttonColour[button]);
            shade += 1;
        }
        // The frame, bar and big bar pictures get the near-green colours declared below, so
        // frameAt, barAt and the big-bar check can tell them apart from each other.
        clear_to_color(t.m.infoImage, makecol(255, 255, 255));
        clear_to_color(t.m.frameImage, frameColour);
        clear_to_color(t.m.lifebarImage, barColour);
        clear_to_color(t.m.lifebarBigImage, bigBarColour);
        // showFps is global and is not reset by the fixture's destruction, so each test starts
        // with the fps line hidden; PlayerColumnInThePlayersColour turns it on for one compose
        // only.
        showFps = 0;
    }

    // Yields the addresses of t.m's buttons through the pointers to members, in matchButtons
    // order; actionsShown keeps that order, so expected vectors must list buttons in it too.
    std::vector<ImageButton*> allButtons() {
        std::vector<ImageButton*> buttons;
        for (const auto& [member, name] : matchButtons)
            buttons.push_back(&(t.m.*member));
        return buttons;
    }
    // Samples one pixel 75 right and 20 down from the button's corner. It is true only for this
    // button's own colour, so a different picture drawn at the same place, such as no Move where
    // Move would be, reads as false.
    bool shows(ImageButton& button) {
        return getpixel(backBuffer, button.x1 + 75, button.y1 + 20) == buttonColour[&button];
    }
    // The action buttons and their disabled pictures drawn in this frame.
    std::vector<ImageButton*> actionsShown() {
        // End Round, Help and Main Menu are left out because they appear outside the unit actions.
        std::vector<ImageButton*> shown;
        for (ImageButton* button : allButtons())
            if (button != &t.m.endRoundButton && button != &t.m.helpButton && button != &t.m.mainMenuButton &&
                shows(*button))
                shown.push_back(button);
        return shown;
    }
    // Tiles are 40 pixels square and the map is taken as unscrolled; for example, tile (3,4) is
    // sampled at pixel (122,162), just inside the frame's corner.
    bool frameAt(int column, int row) {
        return getpixel(backBuffer, column * 40 + 2, row * 40 + 2) == frameColour;
    }
    // Samples the bottom strip of the tile; for example, tile (4,3) is read at pixel (160,157).
    bool barAt(int column, int row) { return getpixel(backBuffer, column * 40, row * 40 + 37) == barColour; }
    // Only builds the frame in backBuffer; drawMatchScreen, used in the last test, also presents
    // it.
    void compose() { composeMatchFrame(t.m); }

    TestMatch t{TestMap(40, 30)};
    std::map<ImageButton*, int> buttonColour;
    // The three colours differ by one step in each channel, so each of them matches only its own
    // picture.
    int frameColour = makecol(1, 200, 1), barColour = makecol(2, 201, 2), bigBarColour = makecol(3, 202, 3);
    int brown = colourBrown(), red = colourRed(), blue = colourBlue(), gold = colourGold(),
        grey = colourGrey();
};

// Nothing is placed or selected, so the unit column shows the four-line hint and leaves its name
// row (y 460 to 475) empty.
TEST_F(MatchScreen, NothingSelectedShowsTheHintAndNoUnitButtons) {
    t.m.war.cursorX = 4;
    t.m.war.cursorY = 6;
    compose();
    EXPECT_TRUE(showsText(backBuffer, "Click here", 140, 480, brown));
    EXPECT_TRUE(showsText(backBuffer, "to select a", 140, 500, brown));
    EXPECT_TRUE(showsText(backBuffer, "unit who", 140, 520, brown));
    EXPECT_TRUE(showsText(backBuffer, "can move.", 140, 540, brown));
    EXPECT_EQ(countColour(backBuffer, 140, 460, 250, 475, brown), 0);
    EXPECT_TRUE(actionsShown().empty());
    EXPECT_TRUE(shows(t.m.endRoundButton));
    EXPECT_TRUE(shows(t.m.helpButton));
    EXPECT_TRUE(shows(t.m.mainMenuButton));
    EXPECT_TRUE(frameAt(4, 6));
    EXPECT_TRUE(showsText(backBuffer, "Grassland", 20, 460, brown));
    EXPECT_TRUE(showsText(backBuffer, "1 Def.", 20, 480, brown));
    // The cursor at column 4, row 6 is shown one-based as 5/7.
    EXPECT_TRUE(showsText(backBuffer, "Pos.: 5/7", 20, 500, brown));
}

// A fresh own Militia with move points left, while canAttack and canCapture are still 0, shows
// Move live and the disabled pictures for Attack and Capture.
TEST_F(MatchScreen, OwnUnitFillsTheUnitColumnAndShowsItsButtons) {
    Unit& unit = t.place(0, 2, Militia, 3, 4);
    unit.life = 57;
    t.select(0, 2);
    t.m.cursorTile = Grassland;
    compose();
    EXPECT_TRUE(showsText(backBuffer, "Militia", 140, 460, brown));
    EXPECT_TRUE(showsText(backBuffer, "57 Life", 140, 480, brown));
    EXPECT_TRUE(showsText(backBuffer, "Red", 140, 500, red));
    EXPECT_TRUE(showsText(backBuffer, "4 Movepoints", 140, 520, brown));
    // The big bar starts at x 135 and is one pixel per life point: 57 life covers x 135 to 191, so
    // 191 is bar and 192 is not.
    EXPECT_EQ(getpixel(backBuffer, 135 + 56, 580), bigBarColour);
    EXPECT_NE(getpixel(backBuffer, 135 + 57, 580), bigBarColour);
    EXPECT_EQ((actionsShown()),
              (std::vector<ImageButton*>{&t.m.noAttackButton, &t.m.moveButton, &t.m.noCaptureButton}));
    EXPECT_TRUE(frameAt(3, 4));
    EXPECT_TRUE(barAt(3, 4));

    // With no move points left and both flags raised, the three buttons flip: Attack and Capture
    // go live and Move is disabled.
    unit.movePoints = 0;
    t.m.canAttack = 1;
    t.m.canCapture = 1;
    compose();
    EXPECT_EQ((actionsShown()),
              (std::vector<ImageButton*>{&t.m.attackButton, &t.m.noMoveButton, &t.m.captureButton}));
}

TEST_F(MatchScreen, MountedAndSiegeUnitsShowNoCapturePicture) {
    // Each pass places into slot 0 again, so only one unit stands at (3,4) when the frame is
    // composed.
    for (int kind : {Scout, Catapult}) {
        t.place(0, 0, kind, 3, 4);
        t.select(0, 0);
        compose();
        EXPECT_FALSE(shows(t.m.noCaptureButton)) << unitKinds[kind].name;
        EXPECT_FALSE(shows(t.m.captureButton)) << unitKinds[kind].name;
    }
}

// Selecting a blue unit during red's turn shows its data in blue but offers no actions; player
// index 0 is named Player1.
TEST_F(MatchScreen, EnemyUnitShowsItsDataButNoActions) {
    t.place(1, 5, Knight, 8, 2);
    t.select(1, 5);
    compose();
    EXPECT_TRUE(showsText(backBuffer, "Knight", 140, 460, brown));
    EXPECT_TRUE(showsText(backBuffer, "Blue", 140, 500, blue));
    EXPECT_TRUE(actionsShown().empty());
    EXPECT_TRUE(showsText(backBuffer, "Player1's turn", 255, 455, red));
}

// Sets the current player and the cursor tile directly, and optionally selects a Warrior on the
// cursor, then says whether Buy should appear.
struct BuyCase {
    const char* name;
    int player;
    int tile;
    bool unitSelected;
    bool buyShown;
};

// gtest calls this to print a parameter in failure messages; the case name alone is enough.
void PrintTo(const BuyCase& c, std::ostream* os) {
    *os << c.name;
}

// Buy shows only for the player to move on their own barracks with nothing selected; neutral
// barracks and a selected unit both hide it.
const BuyCase buyCases[] = {
    {"RedOnOwnBarracks", 0, RedBarracks, false, true},
    {"BlueOnOwnBarracks", 1, BlueBarracks, false, true},
    {"RedOnBlueBarracks", 0, BlueBarracks, false, false},
    {"BlueOnRedBarracks", 1, RedBarracks, false, false},
    {"RedOnNeutralBarracks", 0, NeutralBarracks, false, false},
    {"OwnBarracksWithUnitSelected", 0, RedBarracks, true, false},
};

class BuyButton : public testing::WithParamInterface<BuyCase>, public MatchScreen {};

// The cursor tile is set on cursorTile rather than on the map. The Move check confirms that a
// selection, when asked for, really took effect.
TEST_P(BuyButton, OnlyOnOwnBarracksWithNothingSelected) {
    const BuyCase& c = GetParam();
    t.m.war.currentPlayer = c.player;
    t.m.war.cursorX = 6;
    t.m.war.cursorY = 6;
    t.m.cursorTile = c.tile;
    if (c.unitSelected) {
        t.place(c.player, 0, Warrior, 6, 6);
        t.select(c.player, 0);
    }
    compose();
    EXPECT_EQ(shows(t.m.buyButton), c.buyShown);
    EXPECT_EQ(shows(t.m.moveButton), c.unitSelected);
}

// The name generator turns each case name into the test name, so names must stay valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(MatchScreen, BuyButton, testing::ValuesIn(buyCases),
                         [](const auto& info) { return std::string(info.param.name); });

class StateElements : public testing::WithParamInterface<MatchState>, public MatchScreen {};

// Even with a unit selected and attack and capture allowed, these states hide every action, End
// Round, the selection frame and bar, and any gold prompt in x 370 to 630, y 450 to 599. The unit
// column is still filled.
TEST_P(StateElements, BuyAndEndRoundFramesShowNoActionsPromptOrFrame) {
    t.place(0, 0, Militia, 3, 3);
    t.select(0, 0);
    t.m.cursorTile = RedBarracks;
    t.m.canAttack = t.m.canCapture = 1;
    t.m.state = GetParam();
    compose();
    EXPECT_TRUE(actionsShown().empty());
    EXPECT_FALSE(shows(t.m.endRoundButton));
    EXPECT_FALSE(frameAt(3, 3));
    EXPECT_FALSE(barAt(3, 3));
    EXPECT_EQ(countColour(backBuffer, 370, 450, 630, 599, gold), 0);
    EXPECT_TRUE(shows(t.m.helpButton));
    EXPECT_TRUE(shows(t.m.mainMenuButton));
    EXPECT_TRUE(showsText(backBuffer, "Militia", 140, 460, brown));
}

INSTANTIATE_TEST_SUITE_P(MatchScreen, StateElements, testing::Values(MatchState::Buy, MatchState::EndRound));

// While moving, the unit's own frame is not drawn; Park is offered and Attack follows canAttack.
TEST_F(MatchScreen, MoveShowsParkAndThePrompt) {
    t.place(0, 0, Militia, 3, 3);
    t.select(0, 0);
    t.m.state = MatchState::Move;
    compose();
    EXPECT_EQ((actionsShown()), (std::vector<ImageButton*>{&t.m.parkButton, &t.m.noAttackButton}));
    EXPECT_TRUE(showsText(backBuffer, "Use arrow keys to move.", 370, 545, gold));
    EXPECT_FALSE(frameAt(3, 3));
    t.m.canAttack = 1;
    compose();
    EXPECT_TRUE(shows(t.m.attackButton));
}

// The view is 800 pixels, which is 20 columns, so the Militia at column 25 falls outside it. Three
// bars of 40 by 4 pixels give 3 * 40 * 4 = 480 bar pixels in the map area.
TEST_F(MatchScreen, PickTargetShowsEveryLifeBarInView) {
    t.place(0, 0, Knight, 3, 3);
    t.place(1, 4, Militia, 4, 3);
    t.place(1, 9, Militia, 12, 9);
    t.place(1, 10, Militia, 25, 9); // out of view
    t.select(0, 0);
    t.m.state = MatchState::PickTarget;
    compose();
    EXPECT_EQ((actionsShown()), (std::vector<ImageButton*>{&t.m.cancelButton}));
    EXPECT_TRUE(showsText(backBuffer, "Select a unit to attack.", 370, 500, gold));
    EXPECT_TRUE(barAt(3, 3));
    EXPECT_TRUE(barAt(4, 3));
    EXPECT_TRUE(barAt(12, 9));
    EXPECT_EQ(countColour(backBuffer, 0, 0, 799, 439, barColour), 3 * 40 * 4);
}

// Only the attacker and the unit in targetSlot get bars; the Militia at (8,8) does not.
TEST_F(MatchScreen, StrikeLinesShowTheWholeDamage) {
    t.place(0, 0, Knight, 3, 3);
    t.place(1, 4, Militia, 4, 3);
    t.place(1, 5, Militia, 8, 8);
    t.select(0, 0);
    t.m.war.targetSlot = 4;
    t.m.pendingDamage = 12.9f;
    t.m.state = MatchState::Strike;
    compose();
    // 12.9 damage is shown as 12, so the number is cut rather than rounded.
    EXPECT_TRUE(showsText(backBuffer, "You're inflicting 12 damage.", 370, 500, gold));
    EXPECT_TRUE(barAt(3, 3));
    EXPECT_TRUE(barAt(4, 3));
    EXPECT_FALSE(barAt(8, 8));
    EXPECT_TRUE(actionsShown().empty());
    // The longer line runs under the help button, which is drawn after it.
    t.m.helpButton.release();
    t.m.state = MatchState::CounterStrike;
    compose();
    EXPECT_TRUE(showsText(backBuffer, "The enemy is inflicting 12 damage.", 370, 500, gold));
}

// The war's buttons in one position of the turn, as the side to move sees them when a person at
// this screen plays it, and as they show while the computer plays it.
struct OtherSideCase {
    const char* name;
    MatchState state;
    bool unitSelected; // a red Militia with its move points; otherwise the cursor on red's barracks
    // live lists the buttons expected when a person plays red at this screen, and disabled lists
    // those expected when the computer plays red.
    std::vector<Button> live, disabled;
};

void PrintTo(const OtherSideCase& c, std::ostream* os) {
    *os << c.name;
}

// Each live button has a disabled counterpart in the same position of its list, except Move and
// Capture, whose disabled pictures are simply absent in the Moving case.
const OtherSideCase otherSideCases[] = {
    {"UnitSelected",
     MatchState::Browse,
     true,
     {&Match::attackButton, &Match::moveButton, &Match::captureButton, &Match::endRoundButton},
     {&Match::noAttackButton, &Match::noMoveButton, &Match::noCaptureButton, &Match::noEndRoundButton}},
    {"OnOwnBarracks",
     MatchState::Browse,
     false,
     {&Match::endRoundButton, &Match::buyButton},
     {&Match::noEndRoundButton, &Match::noBuyButton}},
    {"Moving",
     MatchState::Move,
     true,
     {&Match::parkButton, &Match::attackButton},
     {&Match::noAttackButton, &Match::noParkButton}},
    {"PickingATarget", MatchState::PickTarget, true, {&Match::cancelButton}, {&Match::noCancelButton}},
};

class OtherSidesTurn : public testing::WithParamInterface<OtherSideCase>, public MatchScreen {
  protected:
    // The names of the war's buttons shown in this frame (help and the main menu are in every turn).
    std::vector<std::string> warButtonsShown() {
        // Reads every button but Help and Main Menu in matchButtons order, whatever order the case
        // lists use.
        std::vector<std::string> shown;
        for (const auto& [member, name] : matchButtons)
            if (member != &Match::helpButton && member != &Match::mainMenuButton && shows(t.m.*member))
                shown.push_back(name);
        return shown;
    }
    // The same names for a case's list, in the same order.
    static std::vector<std::string> names(const std::vector<Button>& members) {
        // Walks matchButtons rather than the list, so order in a case does not matter; for
        // example, {no Attack, no Park} becomes "no Attack", "no Park".
        std::vector<std::string> wanted;
        for (const auto& [member, name] : matchButtons)
            if (std::find(members.begin(), members.end(), member) != members.end()) wanted.push_back(name);
        return wanted;
    }
};

TEST_P(OtherSidesTurn, DrawsTheWarsButtonsDisabled) {
    const OtherSideCase& c = GetParam();
    if (c.unitSelected) {
        t.place(0, 0, Militia, 3, 3);
        t.select(0, 0);
        t.m.cursorTile = RedVillage;
        t.m.canAttack = t.m.canCapture = 1;
    } else {
        t.m.cursorTile = RedBarracks;
    }
    t.m.state = c.state;
    compose();
    EXPECT_EQ(warButtonsShown(), names(c.live)) << "red played at this screen";

    // Seat 0 is red, the side to move, so the same position is drawn again as the computer's turn.
    t.m.seats.side[0] = Controller::Computer;
    compose();
    EXPECT_EQ(warButtonsShown(), names(c.disabled)) << "red played by the computer";
    EXPECT_TRUE(shows(t.m.helpButton));
    EXPECT_TRUE(shows(t.m.mainMenuButton));
}

INSTANTIATE_TEST_SUITE_P(MatchScreen, OtherSidesTurn, testing::ValuesIn(otherSideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses a second match because its map needs a red village at (2,2). SetUp painted only t's
// pictures, so this match's frame and bar are coloured here. scrollX 3 puts column 2 off the left
// edge.
TEST_F(MatchScreen, CursorScrolledAwayShowsNoFrameButThePanelStillDescribesIt) {
    TestMap map(40, 30);
    map.set(2, 2, RedVillage);
    TestMatch other(map);
    clear_to_color(other.m.frameImage, frameColour);
    clear_to_color(other.m.lifebarImage, barColour);
    other.place(0, 0, Militia, 2, 2);
    other.select(0, 0);
    other.m.cursorTile = RedVillage;
    other.m.scrollX = 3;
    composeMatchFrame(other.m);
    // No frame or bar pixel appears anywhere in the 800 by 440 map area, yet the panel still names
    // the tile, its owner and the selected unit.
    EXPECT_EQ(countColour(backBuffer, 0, 0, 799, 439, frameColour), 0);
    EXPECT_EQ(countColour(backBuffer, 0, 0, 799, 439, barColour), 0);
    EXPECT_TRUE(showsText(backBuffer, "Village", 20, 460, brown));
    EXPECT_TRUE(showsText(backBuffer, "Red", 20, 520, red));
    EXPECT_TRUE(showsText(backBuffer, "Militia", 140, 460, brown));
}

// r, g and b give the colour the owner line is expected in.
struct OwnerCase {
    int tile;
    const char* text; // nullptr: no owner line
    int r, g, b;
};

void PrintTo(const OwnerCase& c, std::ostream* os) {
    *os << "tile " << c.tile;
}

class OwnerLine : public testing::WithParamInterface<OwnerCase>, public MatchScreen {};

// The owner line sits at (20,520). Besides the expected text, none of the other checked colours
// may appear there; for plain terrain, none of the four may appear at all.
TEST_P(OwnerLine, NamesTheOwnerOfBuildingsOnly) {
    const OwnerCase& c = GetParam();
    t.m.cursorTile = c.tile;
    compose();
    if (c.text) {
        EXPECT_TRUE(showsText(backBuffer, c.text, 20, 520, makecol(c.r, c.g, c.b)));
    }
    for (int colour : {brown, red, blue, grey}) {
        if (!c.text || colour != makecol(c.r, c.g, c.b)) {
            EXPECT_EQ(countColour(backBuffer, 20, 520, 130, 535, colour), 0);
        }
    }
}

// There is no name generator, so these nine cases are numbered 0 to 8, and PrintTo names the tile.
INSTANTIATE_TEST_SUITE_P(
    MatchScreen, OwnerLine,
    testing::Values(OwnerCase{NeutralVillage, "Neutral", 150, 150, 150},
                    OwnerCase{NeutralBarracks, "Neutral", 150, 150, 150},
                    OwnerCase{RedVillage, "Red", 255, 50, 50}, OwnerCase{RedCastle, "Red", 255, 50, 50},
                    OwnerCase{BlueBarracks, "Blue", 0, 0, 200}, OwnerCase{BlueCastle, "Blue", 0, 0, 200},
                    OwnerCase{Mountain, nullptr, 0, 0, 0}, OwnerCase{Forest, nullptr, 0, 0, 0},
                    OwnerCase{StreetFirst, nullptr, 0, 0, 0}));

// With no day limit, the days-left row at y 515 stays empty, and the fps row at y 570 stays empty
// while showFps is 0.
TEST_F(MatchScreen, PlayerColumnInThePlayersColour) {
    t.m.war.currentPlayer = 1;
    t.m.war.money[1] = 4500;
    t.m.war.day = 3;
    compose();
    EXPECT_TRUE(showsText(backBuffer, "Player2's turn", 255, 455, blue));
    EXPECT_TRUE(showsText(backBuffer, "4500$", 255, 475, blue));
    EXPECT_TRUE(showsText(backBuffer, "Day 3", 255, 495, blue));
    EXPECT_EQ(countColour(backBuffer, 255, 515, 365, 530, blue), 0) << "no limit, no days-left line";
    EXPECT_TRUE(showsText(backBuffer, "Song 1", 255, 550, brown));
    EXPECT_EQ(countColour(backBuffer, 255, 570, 365, 585, brown), 0);

    // 30 days allowed and day 30 give 30 - 30 = 0 days left.
    t.m.war.dayLimit = 30;
    t.m.war.day = 30;
    t.m.fps = 123;
    showFps = 1;
    compose();
    // Restored before the checks, so a failure cannot leave the fps line on for later tests.
    showFps = 0;
    EXPECT_TRUE(showsText(backBuffer, "0 days left", 255, 515, blue));
    EXPECT_TRUE(showsText(backBuffer, "123 fps", 255, 570, brown));
}

// drawMatchScreen composes, presents to screen with the pointer, counts the frame and clears
// backBuffer.
TEST_F(MatchScreen, DrawingPresentsWithThePointerAndCountsTheFrame) {
    t.place(0, 0, Militia, 3, 3);
    mouse_x = 600;
    mouse_y = 300;
    BITMAP* pointer = create_bitmap(8, 8);
    clear_to_color(pointer, makecol(9, 9, 9));
    // Swaps in a plain 8 by 8 sprite so the pointer is recognisable, then swaps the global back
    // before destroying the test bitmap.
    std::swap(pointer, cursorSprite);
    drawMatchScreen(t.m);
    std::swap(pointer, cursorSprite);
    destroy_bitmap(pointer);
    EXPECT_EQ(t.m.frameCount, 1);
    EXPECT_EQ(pixelAt(screen, 600, 300), (Rgb{9, 9, 9}));
    // End Round's colour at (715,470) on screen shows the composed frame was presented.
    EXPECT_EQ(getpixel(screen, 715, 470), buttonColour[&t.m.endRoundButton]);
    EXPECT_EQ(getpixel(backBuffer, 10, 10), 0) << "the back buffer is black for the next frame";
}
} // namespace
