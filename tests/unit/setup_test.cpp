// The setup screen: the kind check boxes with the Militia/Warrior coupling, income and day
// limit, OK and Cancel by button and key, and what the match is started with.
#include "app/app.h"
#include "battlefield/setup.h"
#include "battlefield/unitsprites.h"
#include "shell/screen.h"
#include "shell/seam.h"
#include "shell/shell.h"
#include "support/headless.h"
#include "support/match_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {
struct Started {
    std::string mapPath;
    int income, allowedUnits, dayLimit;
    Seats seats = {}; // both Human unless chosen otherwise
    bool operator==(const Started&) const = default;
};

void PrintTo(const Started& s, std::ostream* os) {
    *os << s.mapPath << ", " << s.income << ", " << s.allowedUnits << ", " << s.dayLimit;
    for (int side = 0; side < 2; ++side)
        *os << (side == 0 ? ", red " : ", blue ")
            << (s.seats.side[side] == Controller::Computer ? levelNames[static_cast<int>(s.seats.level[side])]
                                                           : "human");
}

class SetupScreenTest : public testing::Test {
  protected:
    void SetUp() override {
        resetShell();
        seam::playMatch = [this](const std::string& path, int income, int allowed, int dayLimit,
                                 const Seats& seats) {
            started = Started{path, income, allowed, dayLimit, seats};
        };
    }
    void TearDown() override {
        seam::playMatch = nullptr;
        seam::idle = nullptr;
    }
    // Runs the whole screen; before each pass after the first, the script says what the players do.
    // Returns how many steps ran before the screen closed. A screen still open when the script has
    // run out is a failure (ESC then ends it, so that the test goes on).
    size_t run(std::vector<std::function<void()>> script, const Seats& seats = {}) {
        size_t step = 0;
        bool ranOut = false;
        seam::idle = [&] {
            if (step < script.size()) {
                script[step++]();
            } else {
                ranOut = true;
                press(KEY_ESC);
            }
        };
        setupScreen("maps/Test.zem", seats);
        seam::idle = nullptr;
        EXPECT_FALSE(ranOut) << "the screen was still open after the last step of the script";
        return step;
    }
    std::optional<Started> started;
};

// A click as the screen sees it: the button is down at one pass and up at the next; one more
// pass with the button up takes the report back before anything else happens.
std::vector<std::function<void()>> clickAt(int x, int y) {
    return {[=] {
                mouse_x = x;
                mouse_y = y;
                mouse_b = 1;
            },
            [] { mouse_b = 0; }, [] {}};
}

std::vector<std::function<void()>> clicks(std::initializer_list<std::pair<int, int>> points) {
    std::vector<std::function<void()>> script;
    for (auto [x, y] : points)
        for (auto& step : clickAt(x, y))
            script.push_back(step);
    return script;
}

std::vector<std::function<void()>> then(std::vector<std::function<void()>> script,
                                        std::function<void()> last) {
    script.push_back(std::move(last));
    return script;
}

constexpr int militiaBox = 240, warriorBox = 290, boxY = 275;

TEST_F(SetupScreenTest, EnterAtOnceStartsWithTheDefaults) {
    press(KEY_ENTER);
    run({});
    EXPECT_EQ(started, (Started{"maps/Test.zem", 1000, 127, 0}));
    EXPECT_EQ(enterLatch, 1);
}

TEST_F(SetupScreenTest, OkButtonStartsWithTheChosenSettings) {
    run(clicks({{335 + 5, boxY}, {395, 280}, {545, 270}, {180, 415}, {700, 400}, {150, 500}}));
    // Scout, Cataphract and Trebuchet off; income 1500; 100 days.
    EXPECT_EQ(started, (Started{"maps/Test.zem", 1500, 127 - 4 - 8 - 64, 100}));
}

TEST_F(SetupScreenTest, MilitiaAndWarriorCanNeverBothBeOff) {
    struct Case {
        std::vector<int> boxes; // box x positions clicked in order
        int mask;
    } cases[] = {
        {{militiaBox}, 126},             // Militia off
        {{militiaBox, warriorBox}, 125}, // then Warrior off re-checks Militia
        {{warriorBox, militiaBox}, 126}, // Warrior off, then Militia off re-checks Warrior
        {{militiaBox, militiaBox}, 127},
        {{340, 390, 440, 490, 540}, 3}, // every kind but the foot soldiers off
    };
    for (const Case& c : cases) {
        started.reset();
        std::vector<std::function<void()>> script;
        for (int x : c.boxes)
            for (auto& step : clickAt(x, boxY))
                script.push_back(step);
        run(then(script, [] { press(KEY_ENTER); }));
        ASSERT_TRUE(started);
        EXPECT_EQ(started->allowedUnits, c.mask);
        releaseAll();
        enterLatch = 0;
    }
}

TEST_F(SetupScreenTest, IncomeAndDayLimitHotspots) {
    const std::pair<int, int> incomes[] = {{70, 1000},  {120, 1000}, {130, 1500},
                                           {240, 2000}, {250, 3000}, {360, 3500}};
    for (auto [x, income] : incomes) {
        started.reset();
        run(then(clicks({{360, 400}, {x, 380}}), [] { press(KEY_ENTER); }));
        ASSERT_TRUE(started);
        EXPECT_EQ(started->income, income) << "x " << x;
        releaseAll();
        enterLatch = 0;
    }
    const std::pair<int, int> limits[] = {{430, 0}, {490, 30}, {600, 50}, {610, 75}, {670, 100}, {780, 150}};
    for (auto [x, limit] : limits) {
        started.reset();
        run(then(clicks({{735, 400}, {x, 415}}), [] { press(KEY_ENTER); }));
        ASSERT_TRUE(started);
        EXPECT_EQ(started->dayLimit, limit) << "x " << x;
        releaseAll();
        enterLatch = 0;
    }
}

TEST_F(SetupScreenTest, EveryChoiceLiesInsideThePanelsFrame) {
    SetupScreen s;
    Picture panel(loadImage("mapSelect.tga"));
    // The panel's wooden frame, with its gilded edge, is 10 pixels wide; the parchment is inside it.
    constexpr int frame = 10;
    const int left = setupPanelLeft + frame, right = setupPanelLeft + panel->w - 1 - frame;
    const int top = setupPanelTop + frame, bottom = setupPanelTop + panel->h - 1 - frame;
    EXPECT_LE(setupPanelLeft + panel->w, 800);
    std::vector<std::pair<std::string, const Hotspot*>> choices;
    for (int k = 0; k < unitKindCount; ++k)
        choices.emplace_back(unitKinds[k].name, &s.kindBoxes[k]);
    for (int i = 0; i < incomeChoiceCount; ++i)
        choices.emplace_back("income " + std::to_string(incomeChoices[i]), &s.incomeSpots[i]);
    for (int i = 0; i < dayLimitChoiceCount; ++i)
        choices.emplace_back("day limit " + std::to_string(dayLimitChoices[i]), &s.dayLimitSpots[i]);
    for (const auto& [name, spot] : choices) {
        EXPECT_TRUE(spot->x1 >= left && spot->x2 <= right && spot->y1 >= top && spot->y2 <= bottom)
            << name << " at " << spot->x1 << ".." << spot->x2 << " x " << spot->y1 << ".." << spot->y2
            << ", the parchment " << left << ".." << right << " x " << top << ".." << bottom;
    }
}

TEST_F(SetupScreenTest, HeldEnterFromAnEarlierScreenDoesNotConfirm) {
    enterLatch = 1;
    press(KEY_ENTER);
    // Three passes with ENTER still held, one with it up, then a new press confirms.
    size_t steps = run({[] {}, [] {}, [] { press(KEY_ENTER, false); }, [] { press(KEY_ENTER); }});
    EXPECT_EQ(steps, 4u) << "the screen closed before the new press";
    EXPECT_EQ(started, (Started{"maps/Test.zem", 1000, 127, 0}));
}

TEST_F(SetupScreenTest, EscapeAndCancelLeaveWithoutAMatch) {
    press(KEY_ESC);
    run({});
    EXPECT_FALSE(started);
    EXPECT_EQ(escLatch, 1);

    releaseAll();
    escLatch = 0;
    run(clicks({{600, 540}}));
    EXPECT_FALSE(started);
    EXPECT_EQ(key[KEY_ESC], 0) << "the Cancel button closed the screen, not ESC";
    EXPECT_EQ(mouseClicked, 0) << "the closing click does not reach the next screen";
}

TEST_F(SetupScreenTest, CancelWinsOverOkInTheSamePass) {
    press(KEY_ENTER);
    press(KEY_ESC);
    run({});
    EXPECT_FALSE(started);
}

constexpr Controller H = Controller::Human, C = Controller::Computer;
constexpr Level E = Level::Easy, N = Level::Normal, D = Level::Hard;
// The plates of a side, left to right.
enum Plate { HumanPlate, EasyPlate, NormalPlate, HardPlate };

// The middle of the plate of a side.
std::pair<int, int> seatPlate(int side, Plate plate) {
    return {seatPlateLeft(plate) + seatPlateWidth / 2, seatPlateTop(side) + seatPlateHeight / 2};
}

TEST_F(SetupScreenTest, EachSideIsHumanOrTheComputerAtALevel) {
    struct Case {
        Seats given; // as the command line preselects them
        std::vector<std::pair<int, int>> points;
        Seats chosen;
    } cases[] = {
        {{{H, H}}, {}, {{H, H}}},
        {{{H, H}}, {seatPlate(1, NormalPlate)}, {{H, C}}},
        {{{H, H}}, {seatPlate(0, NormalPlate)}, {{C, H}}},
        {{{H, H}}, {seatPlate(0, NormalPlate), seatPlate(1, NormalPlate)}, {{C, C}}},
        {{{H, H}}, {seatPlate(0, EasyPlate), seatPlate(1, HardPlate)}, {{C, C}, {E, D}}},
        {{{H, C}, {N, E}}, {}, {{H, C}, {N, E}}},
        {{{C, C}, {D, N}}, {seatPlate(0, HumanPlate)}, {{H, C}, {D, N}}},
        {{{H, H}}, {seatPlate(1, HardPlate), seatPlate(1, HumanPlate)}, {{H, H}, {N, D}}},
        {{{C, C}, {D, D}}, {seatPlate(0, NormalPlate), seatPlate(1, EasyPlate)}, {{C, C}, {N, E}}},
        // The plates' corners count; just beside them, nothing is chosen.
        {{{H, H}},
         {{seatPlateLeft(NormalPlate), seatPlateTop(0)},
          {seatPlateLeft(HardPlate) + seatPlateWidth - 1, seatPlateTop(1) + seatPlateHeight - 1}},
         {{C, C}, {N, D}}},
        {{{H, H}},
         {{seatPlateLeft(EasyPlate) + seatPlateWidth, seatPlateTop(0) + 5},
          {seatPlateLeft(HardPlate) + seatPlateWidth, seatPlateTop(1) + 5},
          {seatPlateLeft(EasyPlate) + 5, seatPlateTop(1) + seatPlateHeight}},
         {{H, H}}},
    };
    for (const Case& c : cases) {
        started.reset();
        std::vector<std::function<void()>> script;
        for (auto [x, y] : c.points)
            for (auto& step : clickAt(x, y))
                script.push_back(step);
        run(then(script, [] { press(KEY_ENTER); }), c.given);
        ASSERT_TRUE(started);
        EXPECT_EQ(*started, (Started{"maps/Test.zem", 1000, 127, 0, c.chosen}));
        releaseAll();
        enterLatch = 0;
    }
}

TEST_F(SetupScreenTest, DrawsTheChosenControllersAboveThePanel) {
    SetupScreen s(Seats{{H, C}, {N, D}});
    mouse_x = 10;
    mouse_y = 590;
    runPass(s);
    const int chosenFill = makecol(206, 214, 170), plainFill = makecol(248, 238, 210);
    for (int side = 0; side < 2; ++side)
        for (int c = 0; c < seatChoiceCount; ++c) {
            bool chosen = side == 0 ? c == HumanPlate : c == HardPlate;
            EXPECT_EQ(getpixel(screen, seatPlateLeft(c) + 4, seatPlateTop(side) + 4),
                      chosen ? chosenFill : plainFill)
                << "side " << side << ", controller " << c;
        }
    EXPECT_TRUE(showsText(screen, "Who commands each side", 400, 44, colourBrown(), true));
    // Everything sits in the free band of parchment above the panel, which starts at y 162.
    EXPECT_LT(seatPlateTop(1) + seatPlateHeight, 162);
    // and left of the screen's wooden frame, which begins at x 784.
    EXPECT_LT(seatPlateLeft(HardPlate) + seatPlateWidth, 784);
    // The panel below is drawn as ever: the same pixels as a screen with no choice made.
    SetupScreen plain;
    runPass(plain);
    BITMAP* copy = create_bitmap(800, 600);
    blit(screen, copy, 0, 0, 0, 0, 800, 600);
    runPass(s);
    int differing = 0;
    for (int y = 162; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (getpixel(screen, x, y) != getpixel(copy, x, y)) ++differing;
    destroy_bitmap(copy);
    EXPECT_EQ(differing, 0);
}

TEST_F(SetupScreenTest, DrawsEveryKindAndTheCurrentValues) {
    SetupScreen s;
    // Untick the five mounted and siege kinds, choose 150 days and then no limit again.
    for (int x : {340, 390, 440, 490, 540}) {
        mouse_x = x;
        mouse_y = boxY;
        mouse_b = 1;
        runPass(s);
        mouse_b = 0;
        runPass(s);
        runPass(s);
    }
    for (int x : {780, 430}) {
        mouse_x = x;
        mouse_y = 400;
        mouse_b = 1;
        runPass(s);
        mouse_b = 0;
        runPass(s);
        runPass(s);
    }
    mouse_x = 10;
    mouse_y = 10;
    runPass(s);
    EXPECT_EQ(s.mask, 3);
    EXPECT_EQ(s.setup.dayLimit, 0);
    int brown = colourBrown();
    EXPECT_TRUE(showsText(screen, "Off", 605, 427, brown, true));
    EXPECT_TRUE(showsText(screen, "1000$", 215, 427, brown, true));
    for (int k = 0; k < unitKindCount; ++k) {
        // The red picture of every kind, whatever the mask: its drawn pixels are all there.
        BITMAP* sprite = unitSprites[0][k];
        int drawn = 0, shown = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                int colour = getpixel(sprite, x, y);
                if (colour == bitmap_mask_color(sprite)) continue;
                ++drawn;
                if (getpixel(screen, 220 + 50 * k + x, 220 + y) == colour) ++shown;
            }
        EXPECT_GT(drawn, 0) << unitKinds[k].name;
        EXPECT_EQ(shown, drawn) << unitKinds[k].name;
        // The cross on the boxes that are still checked.
        int cross = getpixel(s.crossImage.get(), 5, 5);
        bool checked = k < 2;
        EXPECT_EQ(getpixel(screen, 235 + 50 * k + 5, 275) == cross, checked) << unitKinds[k].name;
    }
}
} // namespace
