// Buying: the way into the Buy state, the state's tick, and the buy dialog's keys, clicks and picture.
#include "war_fixture.h"

#include <deque>

using Purchase = WarTest;

namespace {
// Answers the match's dialog as a player choosing `kind` would: the dialog hands back a kind only
// when the Buy command's check permits it, and charges nothing itself.
struct DialogScript {
    int kind = Militia;
    int calls = 0;
    uint8_t allowedSeen = 0;
    void install() {
        seam::buyDialog = [this](const War& war, BITMAP*) {
            ++calls;
            allowedSeen = war.allowedUnits;
            if (kind < 0 || !checkCommand(war, Command::buy(kind))) return -1;
            return kind;
        };
    }
};
} // namespace

TEST_F(Purchase, EntryOnlyAtOwnBarracksWithNothingSelected) {
    start({{{3, 3}, RedBarracks}, {{5, 3}, BlueBarracks}, {{7, 3}, NeutralBarracks}});
    struct Case {
        int x, player;
        bool enters;
    };
    for (const Case& c :
         {Case{3, 0, true}, Case{5, 0, false}, Case{7, 0, false}, Case{5, 1, true}, Case{3, 1, false}}) {
        SCOPED_TRACE("x " + std::to_string(c.x) + " player " + std::to_string(c.player));
        m.state = MatchState::Browse;
        m.war.currentPlayer = c.player;
        m.war.cursorX = c.x;
        m.war.cursorY = 3;
        m.cursorTile = m.war.board->tileAt(c.x, 3);
        m.war.selSlot = emptySlot;
        enterLatch = 0;
        press(KEY_ENTER);
        buyEntry(m);
        EXPECT_EQ(m.state, c.enters ? MatchState::Buy : MatchState::Browse);
        EXPECT_EQ(enterLatch, c.enters ? 1 : 0);
        releaseAll();
    }

    // With a living unit selected the barracks does not sell; a dead one counts as nothing selected.
    m.state = MatchState::Browse;
    m.war.currentPlayer = 0;
    m.war.cursorX = 3;
    m.cursorTile = RedBarracks;
    place(0, 4, Militia, 3, 3);
    m.war.selSlot = 4;
    enterLatch = 0;
    press(KEY_ENTER);
    buyEntry(m);
    EXPECT_EQ(m.state, MatchState::Browse);
    m.war.units[0][4].kill();
    buyEntry(m);
    EXPECT_EQ(m.state, MatchState::Buy);

    // The buy button does the same as ENTER.
    releaseAll();
    m.state = MatchState::Browse;
    buyEntry(m);
    clickAt(400, 470);
    pollMouse();
    buyEntry(m);
    EXPECT_EQ(m.state, MatchState::Buy);
}

TEST_F(Purchase, BuyingPlacesSelectsAndCounts) {
    start({{{3, 3}, RedBarracks}}, 1000, 3);
    ASSERT_EQ(m.war.money[0], 1000);
    DialogScript dialog;
    dialog.install();
    m.war.cursorX = m.war.cursorY = 3;
    press(KEY_ENTER);
    tick();
    ASSERT_EQ(m.state, MatchState::Buy);
    tick();
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_EQ(dialog.allowedSeen, 3); // the setup screen's choice reaches the dialog
    EXPECT_EQ(m.state, MatchState::Browse);
    EXPECT_EQ(m.war.money[0], 0); // exactly the price
    EXPECT_EQ(m.war.moneySpent[0], 1000);
    EXPECT_EQ(m.war.unitsBuilt[0], 1);
    const Unit& unit = m.war.units[0][0];
    EXPECT_EQ(unit.alive, 1);
    EXPECT_EQ(unit.kind, Militia);
    EXPECT_EQ(unit.owner, 0);
    EXPECT_EQ(unit.x, 3);
    EXPECT_EQ(unit.y, 3);
    EXPECT_EQ(unit.life, 100);
    EXPECT_EQ(unit.movePoints, 0);
    EXPECT_EQ(unit.acted, 1);
    EXPECT_EQ(m.war.selPlayer, 0);
    EXPECT_EQ(m.war.selSlot, 0);

    // Cancelled (or too poor): nothing changes, the selection stays empty.
    m.war.selSlot = emptySlot;
    m.war.units[0][0].kill();
    m.state = MatchState::Buy;
    tick();
    EXPECT_EQ(dialog.calls, 2);
    EXPECT_EQ(m.state, MatchState::Browse);
    EXPECT_EQ(m.war.units[0][0].alive, 0);
    EXPECT_EQ(m.war.unitsBuilt[0], 1);
    EXPECT_EQ(m.war.selSlot, emptySlot);
}

TEST_F(Purchase, FillsTheLowestFreeSlot) {
    start({{{3, 3}, BlueBarracks}});
    DialogScript dialog;
    dialog.kind = Warrior;
    dialog.install();
    m.war.currentPlayer = 1;
    m.war.money[1] = 5000;
    for (int slot = 0; slot < 12; ++slot)
        place(1, slot, Militia, slot, 8);
    m.war.units[1][7].kill();
    m.war.cursorX = m.war.cursorY = 3;
    m.state = MatchState::Buy;
    tick();
    EXPECT_EQ(m.war.units[1][7].alive, 1);
    EXPECT_EQ(m.war.units[1][7].kind, Warrior);
    EXPECT_EQ(m.war.units[1][7].owner, 1);
    EXPECT_EQ(m.war.selPlayer, 1);
    EXPECT_EQ(m.war.selSlot, 7);
    EXPECT_EQ(m.war.money[1], 2000);
    EXPECT_EQ(m.war.unitsBuilt[1], 1);
}

TEST_F(Purchase, FiftyUnitsAreTheLimit) {
    start({{{3, 3}, RedBarracks}});
    DialogScript dialog;
    dialog.install();
    m.war.money[0] = 100000;
    for (int slot = 0; slot < slotsPerPlayer; ++slot)
        place(0, slot, Militia, slot % 20, 5 + slot / 20);
    m.war.cursorX = m.war.cursorY = 3;
    m.state = MatchState::Buy;
    tick();
    EXPECT_EQ(dialog.calls, 0);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0], "You reached the maximum of 50 units per player.");
    EXPECT_EQ(m.state, MatchState::Browse);
    EXPECT_EQ(m.war.money[0], 100000);
    EXPECT_EQ(m.war.units[0][emptySlot].alive, 0);
}

class BuyDialogTest : public WarTest {
  protected:
    // Each player's barracks, where the dialog is opened: red's at (3, 3), blue's at (5, 3).
    void SetUp() override {
        WarTest::SetUp();
        start({{{3, 3}, RedBarracks}, {{5, 3}, BlueBarracks}});
        loadUnitSprites();
        atBarracks(0);
    }
    void atBarracks(int player) {
        m.war.cursorX = player == 0 ? 3 : 5;
        m.war.cursorY = 3;
    }
    // One tick of the dialog with exactly these keys down.
    int stepWith(BuyDialog& dialog, std::initializer_list<int> keys) {
        releaseAll();
        for (int k : keys)
            press(k);
        return dialog.step();
    }
    // The dialog of player 0 or 1 with this much money and these kinds for sale.
    BuyDialog open(int player, int money, uint8_t allowedUnits = 127) {
        m.war.currentPlayer = player;
        m.war.money[player] = money;
        m.war.allowedUnits = allowedUnits;
        atBarracks(player);
        return BuyDialog(m.war, m.frameImage);
    }
};

TEST_F(BuyDialogTest, NotEnoughMoneyKeepsTheDialogOpen) {
    BuyDialog dialog = open(0, 2500);
    EXPECT_EQ(dialog.selectedKind, Militia);
    EXPECT_EQ(stepWith(dialog, {KEY_2}), BuyDialog::stillOpen);
    EXPECT_EQ(dialog.selectedKind, Warrior);
    EXPECT_EQ(stepWith(dialog, {KEY_ENTER}), BuyDialog::stillOpen);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0], "Not enough money!");
    EXPECT_EQ(m.war.money[0], 2500);
    EXPECT_EQ(m.war.moneySpent[0], 0);
    EXPECT_EQ(dialog.selectedKind, Warrior);

    EXPECT_EQ(stepWith(dialog, {KEY_ENTER, KEY_1}), BuyDialog::stillOpen); // ENTER still held
    EXPECT_EQ(dialog.selectedKind, Militia);
    EXPECT_EQ(stepWith(dialog, {KEY_ENTER}), BuyDialog::stillOpen);
    EXPECT_EQ(stepWith(dialog, {}), BuyDialog::stillOpen);
    EXPECT_EQ(stepWith(dialog, {KEY_ENTER}), Militia);
    EXPECT_EQ(enterLatch, 1);
    EXPECT_EQ(m.war.money[0], 2500) << "the dialog chooses; the Buy command charges";
    applyCommand(m.war, Command::buy(Militia));
    EXPECT_EQ(m.war.money[0], 1500);
    EXPECT_EQ(m.war.moneySpent[0], 1000);
}

TEST_F(BuyDialogTest, EscapeCancelsWithNothingCharged) {
    BuyDialog dialog = open(1, 20000);
    stepWith(dialog, {KEY_5});
    EXPECT_EQ(stepWith(dialog, {KEY_ESC}), -1);
    EXPECT_EQ(escLatch, 1);
    EXPECT_EQ(m.war.money[1], 20000);
    EXPECT_EQ(m.war.moneySpent[1], 0);

    // ESC held from before the dialog opened does not close it.
    BuyDialog again = open(1, 20000);
    EXPECT_EQ(stepWith(again, {KEY_ESC}), BuyDialog::stillOpen);
    EXPECT_EQ(stepWith(again, {}), BuyDialog::stillOpen);
    EXPECT_EQ(escLatch, 0);
}

TEST_F(BuyDialogTest, OnlyAllowedKindsCanBeChosen) {
    BuyDialog dialog = open(0, 100000, 2); // Warrior only
    EXPECT_EQ(dialog.selectedKind, Warrior);
    for (int k : {KEY_1, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7}) {
        stepWith(dialog, {k});
        stepWith(dialog, {});
        EXPECT_EQ(dialog.selectedKind, Warrior);
    }
    clickAt(220 + 20, 240); // the Militia square
    dialog.step();
    EXPECT_EQ(dialog.selectedKind, Warrior);
    EXPECT_EQ(stepWith(dialog, {KEY_ENTER}), Warrior);

    // Without Militia the dialog opens on Warrior; with a wider mask it opens on Militia.
    BuyDialog noMilitia = open(0, 100000, 0x7E);
    EXPECT_EQ(noMilitia.selectedKind, Warrior);
    BuyDialog all = open(0, 100000, 0x41);
    EXPECT_EQ(all.selectedKind, Militia);
}

TEST_F(BuyDialogTest, DigitKeysHaveTheirOwnLatches) {
    BuyDialog dialog = open(0, 100000);
    stepWith(dialog, {KEY_3});
    EXPECT_EQ(dialog.selectedKind, Scout);
    stepWith(dialog, {KEY_3, KEY_7}); // 7 fires, held 3 does not fire again
    EXPECT_EQ(dialog.selectedKind, Trebuchet);
    stepWith(dialog, {KEY_3, KEY_7});
    EXPECT_EQ(dialog.selectedKind, Trebuchet);
    stepWith(dialog, {KEY_7}); // 3 released
    stepWith(dialog, {KEY_7, KEY_3});
    EXPECT_EQ(dialog.selectedKind, Scout);
}

TEST_F(BuyDialogTest, ClicksChooseAndBuy) {
    BuyDialog dialog = open(0, 7000);
    clickAt(220 + 50 * Cataphract + 5, 255); // the Cataphract square
    EXPECT_EQ(dialog.step(), BuyDialog::stillOpen);
    EXPECT_EQ(dialog.selectedKind, Cataphract);
    clickAt(200, 520); // Buy
    EXPECT_EQ(dialog.step(), Cataphract);
    EXPECT_EQ(m.war.money[0], 7000);

    BuyDialog other = open(0, 7000);
    clickAt(500, 520); // Cancel
    EXPECT_EQ(other.step(), -1);
}

TEST_F(BuyDialogTest, PictureShowsAllowedKindsAndTheChoice) {
    BuyDialog dialog = open(1, 4321, 0x05); // Militia and Scout
    stepWith(dialog, {KEY_3});
    clear_to_color(backBuffer, 0);
    dialog.draw();
    // A pixel a masked picture really draws (not the mask colour).
    auto inkOf = [](BITMAP* picture, int& px, int& py) {
        for (py = 0; py < 40; ++py)
            for (px = 0; px < 40; ++px)
                if (getpixel(picture, px, py) != bitmap_mask_color(picture)) return pixelAt(picture, px, py);
        return Rgb{};
    };
    int px = 0, py = 0;
    Rgb militiaInk = inkOf(unitSprites[1][Militia], px, py);
    EXPECT_EQ(pixelAt(backBuffer, 220 + px, 220 + py), militiaInk);
    Rgb scoutInk = inkOf(unitSprites[1][Scout], px, py);
    EXPECT_EQ(pixelAt(backBuffer, 380 + px, 280 + py), scoutInk); // the large picture of the choice
    inkOf(unitSprites[1][Warrior], px, py);
    EXPECT_EQ(pixelAt(backBuffer, 270 + px, 220 + py), pixelAt(dialog.backdrop(), 270 + px, 220 + py))
        << "a kind that is not allowed leaves its square empty";
    Rgb frameInk = inkOf(m.frameImage, px, py);
    EXPECT_EQ(pixelAt(backBuffer, 220 + 50 * Scout + px, 220 + py), frameInk);
    EXPECT_NE(pixelAt(backBuffer, 220 + px, 220 + py), frameInk);
    // Gold text in the money line and in the figures.
    auto goldIn = [](int x1, int x2, int y1, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (pixelAt(backBuffer, x, y) == Rgb{156, 103, 0}) return true;
        return false;
    };
    EXPECT_TRUE(goldIn(150, 300, 480, 495));
    EXPECT_TRUE(goldIn(330, 470, 325, 400));
}

TEST_F(BuyDialogTest, LoopTakesOneStepPerTickAndWaitsBetween) {
    m.war.currentPlayer = 0;
    m.war.money[0] = 3000;
    // Each idle pass is one scripted tick: press 2, release, press ENTER.
    std::deque<std::vector<int>> script = {{KEY_2}, {}, {KEY_ENTER}};
    int idles = 0;
    Rgb shownCorner{};
    seam::idle = [&] {
        ++idles;
        ASSERT_EQ(tickCount.load(), 0); // never waits with a tick pending
        shownCorner = pixelAt(screen, 5, 5);
        if (script.empty()) return;
        releaseAll();
        for (int k : script.front())
            press(k);
        script.pop_front();
        tickCount = 1;
    };
    tickCount = 0;
    int kind = buyDialog(m.war, m.frameImage);
    EXPECT_EQ(kind, Warrior);
    EXPECT_EQ(m.war.money[0], 3000) << "the dialog chooses; the Buy command charges";
    EXPECT_EQ(idles, 3);
    EXPECT_EQ(tickCount.load(), 0);
    EXPECT_EQ(shownCorner, pixelAt(background, 5, 5)) << "the dialog's backdrop is made from the background";
}
