// The page of the wars by turn files.
#include "app/turnfiles.h"

#include "app/app.h"
#include "app/fileselection.h"
#include "rules/replay.h"
#include "shell/shell.h"

namespace {
// For example, map "Isle" on day 3 reads "Isle    you play " followed by the side's name and ",
// day 3". The map part goes through printableCopy with a limit of 40.
std::string lineOf(const WaitingWar& war) {
    return printableCopy(war.map, 40) + "    you play " + sideName(war.side) + ", day " +
           std::to_string(war.day);
}

bool lineHovered(int line) {
    const int y = TurnFilesPage::listTop + line * TurnFilesPage::lineHeight;
    return mouse_x >= 150 && mouse_x < 650 && mouse_y >= y - 2 && mouse_y < y + TurnFilesPage::lineHeight - 2;
}
} // namespace

// The waiting wars are read once, here, so the list and its "and N more" line do not change while
// the page is open.
TurnFilesPage::TurnFilesPage()
    : wars_(warsWaiting()), background_(createScreenBitmap()),
      newWar_(165, 315, 180, 220, "newwar1.tga", "newwar2.tga"),
      open_(485, 635, 180, 220, "openturn1.tga", "openturn2.tga") {
    BITMAP* page = background_.get();
    blitScreen(::background, page);
    const int gold = colourGold(), brown = colourBrown();
    textout_centre_ex(page, uiFont, "Wars by turn files", 400, 60, gold, -1);
    textout_centre_ex(page, uiFont, "Two players who are never at one screen play a turn at a time:", 400,
                      100, brown, -1);
    textout_centre_ex(page, uiFont, "each turn goes to the other player as a file, by mail or chat.", 400,
                      120, brown, -1);
    textout_centre_ex(page, uiFont, "Open the file you were sent to see that turn and play yours.", 400, 140,
                      brown, -1);
    textout_centre_ex(page, uiFont, "Waiting for your turn", 400, 258, gold, -1);
    if (wars_.empty())
        textout_centre_ex(page, uiFont, "No war waits for your turn.", 400, listTop, colourGrey(), -1);
    // The line sits in the row just after the last shown war. If wars_ holds 3 more than
    // shownWars, it reads "and 3 more".
    if (wars_.size() > shownWars)
        textprintf_centre_ex(page, uiFont, 400, listTop + shownWars * lineHeight, colourGrey(), -1,
                             "and %d more", static_cast<int>(wars_.size() - shownWars));
    textout_centre_ex(page, uiFont, "Click a war to go on with it     Esc: back", 400, 550, brown, -1);
}

TurnFilesPage::~TurnFilesPage() {
    open_.release();
    newWar_.release();
}

void TurnFilesPage::close() {
    mouseClicked = 0;
}

void TurnFilesPage::step() {
    pollOnTick();
    if (key[KEY_ESC] && escLatch == 0) {
        escLatch = 1;
        choice_ = Choice::Back;
        return;
    }
    if (!key[KEY_ESC]) escLatch = 0;
    if (newWar_.clicked()) {
        choice_ = Choice::NewWar;
        return;
    }
    if (open_.clicked()) {
        choice_ = Choice::Open;
        return;
    }
    // Only a fresh click goes on to the rows.
    if (mouseClicked != 1) return;
    // Only the first shownWars rows are tested, the same rows draw shows, so hidden wars cannot be
    // picked.
    for (std::size_t i = 0; i < wars_.size() && i < shownWars; ++i)
        if (lineHovered(static_cast<int>(i))) {
            playClick();
            chosen_ = i;
            choice_ = Choice::Resume;
            return;
        }
}

void TurnFilesPage::draw() {
    blitScreen(background_.get(), backBuffer);
    newWar_.draw();
    open_.draw();
    for (std::size_t i = 0; i < wars_.size() && i < shownWars; ++i) {
        const int line = static_cast<int>(i);
        textout_centre_ex(backBuffer, uiFont, lineOf(wars_[i]).c_str(), 400, listTop + line * lineHeight,
                          lineHovered(line) ? colourGold() : colourBrown(), -1);
    }
    drawCursor();
    present(0);
}

void turnFilesPage() {
    TurnFilesPage page;
    runScreen(page);
    switch (page.choice()) {
    case TurnFilesPage::Choice::Back:
        return;
    case TurnFilesPage::Choice::NewWar: {
        std::string map;
        if (!chooseMap(map)) return;
        Seats seats;
        // A new war by files seats side 1 as Mail; the map comes from the selector, and cancelling
        // it returns to the caller.
        seats.side[1] = Controller::Mail;
        setupScreen(map, seats);
        return;
    }
    case TurnFilesPage::Choice::Open: {
        // The selector starts in the turn folder; "dvt;/-d" is the type filter passed to it.
        FileSelection selection("Please select a turn file to open.", turnFolder() + "/", "dvt;/-d");
        runScreen(selection);
        if (selection.chosen()) takeTurnFile(selection.path());
        return;
    }
    case TurnFilesPage::Choice::Resume:
        resumeWar(page.chosen().path);
        return;
    }
}
