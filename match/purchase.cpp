// Buying units at an own barracks: the way into the Buy state, the state's tick and the buy dialog.
#include "match/purchase.h"

#include "match/match.h"
#include "shell/seam.h"
#include "shell/shell.h"

BITMAP* buyBackground = nullptr;

namespace seam {
std::function<int(int&, int, BITMAP*, uint8_t, int&)> buyDialog;
} // namespace seam

void buyEntry(Match& m) {
    bool atOwnBarracks = m.cursorTile == m.currentPlayer + RedBarracks;
    // The buy button shares its place with the move button: it is only there with nothing selected.
    if (atOwnBarracks && !m.hasSelection() &&
        (m.buyButton.clicked() || (key[KEY_ENTER] && enterLatch == 0))) {
        m.state = Buy;
        enterLatch = 1;
    } else if (!key[KEY_ENTER]) {
        enterLatch = 0;
    }
}

void buyTick(Match& m) {
    int player = m.currentPlayer;
    int slot = 0;
    while (slot < slotsPerPlayer && m.units[player][slot].alive == 1)
        ++slot;
    if (slot == slotsPerPlayer) {
        showNotice("You reached the maximum of 50 units per player.");
        m.state = Browse;
        return;
    }
    int kind = buyDialog(m.money[player], player, m.frameImage, m.allowedUnits, m.moneySpent[player]);
    if (kind >= 0) {
        // The new unit stands on the barracks under the cursor and may act from its owner's next turn.
        m.units[player][slot].spawn(m.cursorX, m.cursorY, kind, player);
        m.selPlayer = player;
        m.selSlot = slot;
        m.unitsBuilt[player] += 1;
    }
    m.state = Browse;
}

namespace {
constexpr int kindSquareX(int kind) {
    return 220 + 50 * kind;
}
constexpr int kindSquareY = 220;

void makeBuyBackground() {
    if (buyBackground) return;
    buyBackground = createScreenBitmap();
    blitScreen(background, buyBackground);
    BITMAP* panel = loadImage("buyUnit.tga");
    blitAt(panel, buyBackground, 166, 145, 485, 177);
    destroy_bitmap(panel);
}
} // namespace

BuyDialog::BuyDialog(int& money, int player, BITMAP* frameImage, uint8_t allowedUnits, int& moneySpent)
    : money_(money), player_(player), frameImage_(frameImage), allowedUnits_(allowedUnits),
      moneySpent_(moneySpent) {
    makeBuyBackground();
    // The setup screen makes sure Militia or Warrior may be bought.
    selectedKind = allowed(Militia) ? Militia : Warrior;
    buyButton_ = ImageButton(150, 300, 500, 540, "buy1.tga", "buy2.tga");
    cancelButton_ = ImageButton(450, 600, 500, 540, "cancel1.tga", "cancel2.tga");
    for (int kind = 0; kind < unitKindCount; ++kind)
        kindAreas_[kind] = Hotspot(kindSquareX(kind), kindSquareX(kind) + 40, kindSquareY, kindSquareY + 40);
}

int BuyDialog::step() {
    pollMouse();

    if (buyButton_.clicked() || (key[KEY_ENTER] && enterLatch == 0)) {
        enterLatch = 1;
        int price = unitKinds[selectedKind].price;
        if (money_ >= price) {
            money_ -= price;
            moneySpent_ += price;
            return selectedKind;
        }
        showNotice("Not enough money!");
    } else if (!key[KEY_ENTER]) {
        enterLatch = 0;
    }

    if (cancelButton_.clicked() || (key[KEY_ESC] && escLatch == 0)) {
        escLatch = 1;
        return -1;
    } else if (!key[KEY_ESC]) {
        escLatch = 0;
    }

    for (int kind = 0; kind < unitKindCount; ++kind) {
        int digit = KEY_1 + kind;
        if (allowed(kind) && (kindAreas_[kind].clicked() || (key[digit] && digitLatch_[kind] == 0))) {
            selectedKind = kind;
            digitLatch_[kind] = 1;
        } else if (!key[digit]) {
            digitLatch_[kind] = 0;
        }
    }
    return stillOpen;
}

void BuyDialog::draw() const {
    blitScreen(buyBackground, backBuffer);
    for (int kind = 0; kind < unitKindCount; ++kind)
        if (allowed(kind))
            masked_blit(unitSprites[player_][kind], backBuffer, 0, 0, kindSquareX(kind), kindSquareY, 40, 40);
    masked_blit(frameImage_, backBuffer, 0, 0, kindSquareX(selectedKind), kindSquareY, 40, 40);
    masked_blit(unitSprites[player_][selectedKind], backBuffer, 0, 0, 380, 280, 40, 40);

    int gold = colourGold();
    textprintf_centre_ex(backBuffer, uiFont, 400, 325, gold, -1, "%s", unitKinds[selectedKind].name);
    textprintf_centre_ex(backBuffer, uiFont, 400, 340, gold, -1, "Costs: %i$", unitKinds[selectedKind].price);
    textprintf_centre_ex(backBuffer, uiFont, 400, 355, gold, -1, "Movepoints: %i",
                         unitKinds[selectedKind].movePoints);
    textprintf_centre_ex(backBuffer, uiFont, 400, 370, gold, -1, "Range: %s",
                         unitKinds[selectedKind].rangeLabel);
    textprintf_centre_ex(backBuffer, uiFont, 400, 385, gold, -1, "Damage: %s",
                         unitKinds[selectedKind].damageLabel);
    textprintf_ex(backBuffer, uiFont, 150, 480, gold, -1, "You have %i$.", money_);

    cancelButton_.draw();
    buyButton_.draw();
}

int buyDialog(int& money, int player, BITMAP* frameImage, uint8_t allowedUnits, int& moneySpent) {
    if (seam::buyDialog) return seam::buyDialog(money, player, frameImage, allowedUnits, moneySpent);
    BuyDialog dialog(money, player, frameImage, allowedUnits, moneySpent);
    for (;;) {
        // Input once per pending tick; drawing on every pass.
        if (tickCount.load() > 0) {
            tickCount.fetch_sub(1);
            int result = dialog.step();
            if (result != BuyDialog::stillOpen) return result;
        }
        dialog.draw();
        drawCursor();
        present(0);
        if (tickCount.load() == 0) idleOnce();
    }
}
