// Buying units at an own barracks: the Buy state's tick and the buy dialog, which runs as a
// screen inside the tick.
#include "match/purchase.h"

#include "match/match.h"
#include "rules/commands.h"
#include "shell/seam.h"
#include "shell/shell.h"

namespace seam {
std::function<int(const War&, BITMAP*)> buyDialog;
} // namespace seam

// The room check comes before the dialog opens, so a refusal shows its notice and returns to
// Browse without drawing anything; every path ends in Browse.
void buyTick(Match& m) {
    if (Verdict room = checkRoomToBuy(m.war); !room) {
        showNotice(room.refusal);
        m.state = MatchState::Browse;
        return;
    }
    int kind = buyDialog(m.war, m.frameImage);
    const Command buy = Command::buy(kind);
    // The kind is checked again before it is applied: a negative kind (cancel) or a refused buy
    // changes nothing. applyKept records the command and passes it on to the session and the turn
    // files.
    if (kind >= 0 && checkCommand(m.war, buy)) applyKept(m, buy);
    m.state = MatchState::Browse;
}

namespace {
// Each kind's square is 40 pixels wide and starts 50 pixels after the one before, so kind 2 sits
// at x 320 to 360 with a 10-pixel gap; the hotspots and the drawn sprites share this placement.
constexpr int kindSquareX(int kind) {
    return 220 + 50 * kind;
}
constexpr int kindSquareY = 220;

// Built once per dialog: the game background is copied in and the buy panel is laid over it, so
// each frame only copies this picture.
Picture makeBackdrop() {
    Picture picture(createScreenBitmap());
    blitScreen(background, picture.get());
    Picture panel(loadImage("buyUnit.tga"));
    blitAt(panel.get(), picture.get(), 166, 145, 485, 177);
    return picture;
}

// The dialog on the game clock: one step per pending tick, which it takes off the count itself, a
// frame on every pass (none after the step that decides), and a moment's rest when no tick waits.
class BuyScreen : public Screen {
  public:
    BuyScreen(const War& war, BITMAP* frameImage) : dialog_(war, frameImage) {}

    // A slow frame leaves several ticks pending, and each step removes one, so the dialog takes
    // several input steps in a row before it draws again.
    bool stepDue() const override { return tickCount.load() > 0; }
    void step() override {
        tickCount.fetch_sub(1);
        result_ = dialog_.step();
    }
    void draw() override {
        dialog_.draw();
        drawCursor();
        present(0);
    }
    // The dialog ends as soon as step returns a kind or -1.
    bool finished() const override { return result_ != BuyDialog::stillOpen; }
    bool drawsLastFrame() const override { return false; }
    void rest() override {
        // Idles only when no tick is waiting, so pending ticks are stepped without delay.
        if (tickCount.load() == 0) idleOnce();
    }

    int result() const { return result_; }

  private:
    BuyDialog dialog_;
    int result_ = BuyDialog::stillOpen;
};
} // namespace

BuyDialog::BuyDialog(const War& war, BITMAP* frameImage)
    : war_(war), player_(war.currentPlayer), frameImage_(frameImage), allowedUnits_(war.allowedUnits),
      backdrop_(makeBackdrop()) {
    // The setup screen makes sure Militia or Warrior may be bought.
    selectedKind = allowed(Militia) ? Militia : Warrior;
    buyButton_ = ImageButton(150, 300, 500, 540, "buy1.tga", "buy2.tga");
    cancelButton_ = ImageButton(450, 600, 500, 540, "cancel1.tga", "cancel2.tga");
    for (int kind = 0; kind < unitKindCount; ++kind)
        kindAreas_[kind] = Hotspot(kindSquareX(kind), kindSquareX(kind) + 40, kindSquareY, kindSquareY + 40);
}

int BuyDialog::step() {
    pollMouse();

    // The latch makes a held Enter count once. It is cleared only on a pass where Enter is up, so
    // the key must be let go before it can buy again.
    if (buyButton_.clicked() || (key[KEY_ENTER] && enterLatch == 0)) {
        enterLatch = 1;
        Verdict verdict = checkCommand(war_, Command::buy(selectedKind));
        // A kind is returned only when the war's own check allows it. Otherwise the refusal is
        // shown and the dialog stays open with the same choice.
        if (verdict) return selectedKind;
        if (verdict.refusal) showNotice(verdict.refusal);
    } else if (!key[KEY_ENTER]) {
        enterLatch = 0;
    }

    if (cancelButton_.clicked() || (key[KEY_ESC] && escLatch == 0)) {
        escLatch = 1;
        return -1;
    } else if (!key[KEY_ESC]) {
        escLatch = 0;
    }

    // Kind 0 answers to key 1, kind 1 to key 2, and so on. Kinds that are not allowed ignore both
    // the click and the key.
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
    blitScreen(backdrop_.get(), backBuffer);
    for (int kind = 0; kind < unitKindCount; ++kind)
        if (allowed(kind))
            masked_blit(unitSprites[player_][kind], backBuffer, 0, 0, kindSquareX(kind), kindSquareY, 40, 40);
    // The frame marks the selected square, and a larger picture of the chosen unit sits above its
    // details.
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
    textprintf_ex(backBuffer, uiFont, 150, 480, gold, -1, "You have %i$.", war_.money[player_]);

    cancelButton_.draw();
    buyButton_.draw();
}

// Without the seam, this runs the screen until it finishes and hands back the dialog's last
// result.
int buyDialog(const War& war, BITMAP* frameImage) {
    if (seam::buyDialog) return seam::buyDialog(war, frameImage);
    BuyScreen dialog(war, frameImage);
    runScreen(dialog);
    return dialog.result();
}
