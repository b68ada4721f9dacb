// The front of a war between two machines: the Network page, hosting, joining and the wait for the
// host's war.
#include "app/network.h"

#include "app/app.h"
#include "app/commandline.h"
#include "app/turnfiles.h"
#include "match/match.h"
#include "shell/screen.h"
#include "shell/seam.h"
#include "shell/shell.h"
#include "shell/widgets.h"

#include <optional>

// addresses_ is declared before background_, so it is filled first and makeBackground, which lists
// it, can read it; swapping those two members would draw the page before the addresses exist.
NetworkPage::NetworkPage()
    : addresses_(net::localAddresses()), background_(makeBackground()),
      host_(165, 315, 420, 460, "host1.tga", "host2.tga"),
      join_(445, 595, 420, 460, "join1.tga", "join2.tga"),
      watch_(605, 755, 420, 460, "watch1.tga", "watch2.tga"),
      turnFiles_(325, 475, 480, 520, "byturnfiles1.tga", "byturnfiles2.tga") {
    using A = TextField::Admits;
    // Each field is {x, y, width, starting text, longest, admits}. The host's code starts as a
    // made-up one. Both ports start at 7780 with room for 5 characters, enough for 65535.
    fields_[HostCode] = {170, 290, 190, net::madeUpCode(), net::maxCodeLength, A::Code};
    fields_[HostPort] = {170, 330, 140, "7780", 5, A::Digits};
    fields_[Address] = {490, 250, 220, "", 60, A::Name};
    fields_[JoinCode] = {490, 290, 190, "", net::maxCodeLength, A::Code};
    fields_[JoinPort] = {490, 330, 140, "7780", 5, A::Digits};
    // Drops keys pressed before the page opened, so the readkey loop in step does not type them
    // into the Address field, which has focus at first.
    clear_keybuf();
}

// The buttons are released in the reverse of the order they were built.
NetworkPage::~NetworkPage() {
    turnFiles_.release();
    watch_.release();
    join_.release();
    host_.release();
}

// Clears mouseClicked, so the click that ended the page is not read as a click by whatever runs
// next.
void NetworkPage::close() {
    mouseClicked = 0;
}

// Backspace on an empty field does nothing. Any other key is kept only if its character is
// admitted and the text is shorter than longest. For example, a port field holding "65535" ignores
// a sixth digit.
void TextField::type(int ascii, int scancode) {
    if (scancode == KEY_BACKSPACE) {
        if (!text.empty()) text.pop_back();
        return;
    }
    // ascii is readkey's low byte, so keys without a character fit none of these tests and are
    // dropped.
    const bool digit = ascii >= '0' && ascii <= '9';
    const bool letter = (ascii >= 'a' && ascii <= 'z') || (ascii >= 'A' && ascii <= 'Z');
    bool fits = digit;
    if (admits == Admits::Name) fits = digit || letter || ascii == '.' || ascii == '-';
    if (admits == Admits::Code) fits = digit || letter;
    if (!fits || text.size() >= longest) return;
    // Code fields store letters in upper case: typing 'k' adds 'K'.
    text += admits == Admits::Code && ascii >= 'a' && ascii <= 'z' ? static_cast<char>(ascii - 'a' + 'A')
                                                                   : static_cast<char>(ascii);
}

// The box is 24 pixels high (y to y + 23), matching the y + 24 bound in contains.
void TextField::draw(bool focused) const {
    rectfill(backBuffer, x, y, x + width - 1, y + 23, makecol(248, 238, 210));
    rect(backBuffer, x, y, x + width - 1, y + 23, focused ? colourBrown() : makecol(120, 84, 40));
    textout_ex(backBuffer, uiFont, text.c_str(), x + 6, y + 4, colourBrown(), -1);
    // The caret shows while retrace_count / 18 is even, so it blinks on and off every 18 counts.
    if (focused && (retrace_count / 18) % 2 == 0) {
        // The caret sits just after the text's pixel width, plus the same 6-pixel margin the text
        // is drawn with.
        const int caret = x + 6 + text_length(uiFont, text.c_str());
        vline(backBuffer, caret + 1, y + 4, y + 19, colourBrown());
    }
}

void NetworkPage::step() {
    pollOnTick();
    while (keypressed()) {
        const int pressed = readkey();
        const int ascii = pressed & 0xff, scancode = pressed >> 8;
        // Tab cycles focus through the five fields and wraps from JoinPort back to HostCode. Esc
        // and Enter are never typed into a field; they are read below through key[] and their
        // latches.
        if (scancode == KEY_TAB)
            focus_ = (focus_ + 1) % Fields;
        else if (scancode != KEY_ESC && scancode != KEY_ENTER)
            fields_[focus_].type(ascii, scancode);
    }
    // Only a fresh press counts. escLatch is shared with FileSelection, which sets it when the
    // selector closes, so an Esc still held from there does not also back out of this page.
    if (key[KEY_ESC] && escLatch == 0) {
        escLatch = 1;
        choice_ = Choice::Back;
        return;
    }
    if (!key[KEY_ESC]) escLatch = 0;
    // enter is true only on the first step the key is down; the latch clears once it is released,
    // so holding Enter fires one choice.
    const bool enter = key[KEY_ENTER] && enterLatch == 0;
    if (key[KEY_ENTER])
        enterLatch = 1;
    else
        enterLatch = 0;
    // A click outside every field leaves the focus where it was.
    if (mouseClicked == 1)
        for (int i = 0; i < Fields; ++i)
            if (fields_[i].contains(mouse_x, mouse_y)) focus_ = i;
    // Turn files needs no port, address or code, so it ends the page at once without going through
    // choose.
    if (turnFiles_.clicked()) {
        choice_ = Choice::TurnFiles;
        return;
    }
    // Watch is tested first, then Host, then Join. Enter hosts when focus is on HostCode or
    // HostPort and joins from Address, JoinCode or JoinPort. choose may leave choice_ unset,
    // keeping the page open with said_ shown.
    if (watch_.clicked())
        choose(Choice::Watch);
    else if (host_.clicked() || (enter && hosting(focus_)))
        choose(Choice::Host);
    else if (join_.clicked() || (enter && !hosting(focus_)))
        choose(Choice::Join);
}

void NetworkPage::draw() {
    blitScreen(background_.get(), backBuffer);
    for (int i = 0; i < Fields; ++i)
        fields_[i].draw(focus_ == i);
    host_.draw();
    join_.draw();
    watch_.draw();
    turnFiles_.draw();
    // The reason the last choice was refused is drawn in red above the buttons.
    if (!said_.empty()) textout_centre_ex(backBuffer, uiFont, said_.c_str(), 400, 390, colourRed(), -1);
    drawCursor();
    present(0);
}

void NetworkPage::choose(Choice choice) {
    const bool host = choice == Choice::Host;
    // A port that parsePort rejects keeps the page open with said_ set. Each side reads its own
    // port field.
    if (!parsePort(fields_[host ? HostPort : JoinPort].text, port_)) {
        said_ = "The port is a number from 1 to 65535.";
        return;
    }
    // The host's code may be left empty: the war then gets one made up. The joiner and a watcher need
    // the host's.
    code_ = fields_[host ? HostCode : JoinCode].text;
    if (!host) {
        // parseAddress also gives back a port, which is discarded here; the port always comes from
        // the JoinPort field.
        uint16_t ignored = 0;
        const std::string& text = fields_[Address].text;
        if (!parseAddress(text, address_, ignored)) {
            said_ = text.empty() ? "Type in the address of the host."
                                 : "The address is a name or a number like 192.168.1.20.";
            return;
        }
        if (code_.empty()) {
            said_ = "Type in the host's join code.";
            return;
        }
    }
    // An empty code passes only for the host, because the joining side returned above when its
    // code was empty.
    if (!code_.empty() && !net::validCode(code_)) {
        said_ = "A join code is letters and digits.";
        return;
    }
    code_ = net::normalCode(code_);
    // choice_ is set only here, after every check has passed, so any early return leaves
    // finished() false and the page running.
    choice_ = choice;
}

// This machine's addresses, as many to a line as fit in the width, on at most two lines; the
// loopback address comes last, so it is the one left out when there are more.
static std::vector<std::string> addressLines(const std::vector<std::string>& addresses, int width) {
    // With addresses A, B, C: A starts line one; B joins it as "A, B" if that fits the width, else
    // starts line two. Once two lines exist, an address that fits neither ends the loop.
    std::vector<std::string> lines;
    for (const std::string& address : addresses) {
        if (!lines.empty() && text_length(uiFont, (lines.back() + ", " + address).c_str()) <= width) {
            lines.back() += ", " + address;
            continue;
        }
        // The loop breaks rather than continuing, so a later, shorter address that would still fit
        // is not tried.
        if (lines.size() == 2) break;
        lines.push_back(address);
    }
    return lines;
}

// The fixed text is drawn once into a bitmap of its own. draw blits that bitmap every frame and
// adds only the parts that change.
Picture NetworkPage::makeBackground() const {
    Picture picture(createScreenBitmap());
    blitScreen(::background, picture.get());
    BITMAP* page = picture.get();
    const int gold = colourGold(), brown = colourBrown();
    textout_centre_ex(page, uiFont, "Two machines, one war", 400, 60, gold, -1);
    textout_centre_ex(page, uiFont, "Host a war", 240, 130, gold, -1);
    textout_centre_ex(page, uiFont, "Join a war", 600, 130, gold, -1);
    int y = 170;
    for (const char* line : {"This machine holds the war:", "you choose the map and the",
                             "setup, and the other machine", "joins it."}) {
        textout_ex(page, uiFont, line, 120, y, brown, -1);
        y += 18;
    }
    y = 170;
    for (const char* line :
         {"The host's map and setup", "come to this machine. Or watch", "its war live, playing no side."}) {
        textout_ex(page, uiFont, line, 490, y, brown, -1);
        y += 18;
    }
    // What the other player types in on its own page, beside the fields it types it into.
    textout_ex(page, uiFont, "Address", 120, 254, brown, -1);
    // The address lines start at y 254, 18 pixels apart. Two lines end at 272, before the Code
    // label at 294.
    y = 254;
    const std::vector<std::string> lines = addressLines(addresses_, 190);
    for (const std::string& line : lines) {
        textout_ex(page, uiFont, line.c_str(), 176, y, brown, -1);
        y += 18;
    }
    // With no addresses, "none found" takes the first line's place.
    if (lines.empty()) textout_ex(page, uiFont, "none found", 176, 254, colourGrey(), -1);
    textout_ex(page, uiFont, "Code", 120, 294, brown, -1);
    textout_ex(page, uiFont, "Port", 120, 334, brown, -1);
    textout_ex(page, uiFont, "Address", 420, 254, brown, -1);
    textout_ex(page, uiFont, "Code", 420, 294, brown, -1);
    textout_ex(page, uiFont, "Port", 420, 334, brown, -1);
    textout_centre_ex(page, uiFont, "Tab: next field     Enter: host or join     Esc: back", 400, 550, brown,
                      -1);
    return picture;
}

namespace {
// The joining machine until the host's war comes: served every tick, Esc gives up.
class WaitingForHost : public Screen {
  public:
    // session_ is a reference, so the session must outlive this screen; followHost keeps it in its
    // unique_ptr until after runScreen.
    WaitingForHost(net::Session& session, const std::string& address, const std::string& code)
        : session_(session), address_(address), code_("Join code " + code),
          background_(createScreenBitmap()) {
        blitScreen(::background, background_.get());
    }

    // One step a tick; asleep between them.
    bool stepDue() const override { return tickCount.load() > 0; }
    void step() override {
        // Resetting the count makes stepDue false until the next tick, so several ticks that
        // passed while busy lead to a single step.
        tickCount.store(0);
        // The session is serviced before its offer and state are read, so each step sees what
        // arrived on that tick.
        session_.service(0);
        // A war that has come wins over a refusal or an Esc on the same step.
        if (session_.takeOffer(offer_)) {
            taken_ = true;
            return;
        }
        if (session_.state() == net::SessionState::Refused) {
            refused_ = true;
            return;
        }
        if (key[KEY_ESC] && escLatch == 0) {
            escLatch = 1;
            left_ = true;
        } else if (!key[KEY_ESC]) {
            escLatch = 0;
        }
    }
    void draw() override {
        blitScreen(background_.get(), backBuffer);
        textout_centre_ex(backBuffer, uiFont, "Waiting for the host ...", 400, 260, colourGold(), -1);
        textout_centre_ex(backBuffer, uiFont, address_.c_str(), 400, 290, colourBrown(), -1);
        textout_centre_ex(backBuffer, uiFont, code_.c_str(), 400, 310, colourBrown(), -1);
        textout_centre_ex(backBuffer, uiFont, "Esc: back", 400, 550, colourBrown(), -1);
        drawCursor();
        present(0);
    }
    // Leaving with Esc sets neither taken nor refused, so followHost just returns.
    bool finished() const override { return taken_ || refused_ || left_; }
    void rest() override { idleUntilTicks(1); }

    bool taken() const { return taken_; }
    bool refused() const { return refused_; }
    const net::WarOffer& offer() const { return offer_; }

  private:
    net::Session& session_;
    std::string address_, code_;
    Picture background_;
    net::WarOffer offer_;
    bool taken_ = false, refused_ = false, left_ = false;
};
} // namespace

void hostWar(uint16_t port, const std::string* mapPath, const Seats& seats, const std::string& code) {
    std::string why;
    // When the session cannot be made, why holds the reason and no map is asked for.
    std::unique_ptr<net::Session> session = net::Session::host(port, why, {}, code);
    if (!session) {
        showNotice(why.c_str());
        return;
    }
    // A given map skips the file selector. The session moves into the setup screen; if the
    // selector is cancelled, it is destroyed on return.
    if (mapPath) {
        setupScreen(*mapPath, seats, std::move(session));
        return;
    }
    std::string chosen;
    if (chooseMap(chosen)) setupScreen(chosen, seats, std::move(session));
}

namespace {
// The joining or watching machine: "Waiting for the host ..." until the host's war comes, then the
// war. The host's name is looked up on the session's own thread: the waiting screen draws meanwhile,
// and a name that cannot be found is told as a refusal is.
void followHost(const std::string& address, uint16_t port, const std::string& code, bool watch) {
    std::string why;
    std::unique_ptr<net::Session> session =
        watch ? net::Session::watch(address, port, code, why) : net::Session::join(address, port, code, why);
    if (!session) {
        showNotice(why.c_str());
        return;
    }
    const std::string shown = address + " : " + std::to_string(port);
    // The code shown is the session's own, not the code parameter as typed.
    WaitingForHost waiting(*session, shown, session->code());
    runScreen(waiting);
    if (waiting.refused()) showNotice(session->reason().c_str());
    // Returns both after a refusal and after Esc; the session is destroyed with it.
    if (!waiting.taken()) return;
    if (watch)
        playWatchedMatch(std::move(session), waiting.offer());
    else
        playJoinedMatch(std::move(session), waiting.offer());
}
} // namespace

void joinWar(const std::string& address, uint16_t port, const std::string& code) {
    followHost(address, port, code, false);
}

void watchWar(const std::string& address, uint16_t port, const std::string& code) {
    followHost(address, port, code, true);
}

void networkPage() {
    // choice() reads choice_ without a check; finished() is true only once it holds a value.
    NetworkPage page;
    runScreen(page);
    switch (page.choice()) {
    case NetworkPage::Choice::Back:
        return;
    case NetworkPage::Choice::Host: {
        Seats seats;
        // Only side 1 is set, to Remote; side 0 keeps the Seats default.
        seats.side[1] = Controller::Remote;
        hostWar(page.port(), nullptr, seats, page.code());
        return;
    }
    case NetworkPage::Choice::Join:
        joinWar(page.address(), page.port(), page.code());
        return;
    case NetworkPage::Choice::Watch:
        watchWar(page.address(), page.port(), page.code());
        return;
    case NetworkPage::Choice::TurnFiles:
        turnFilesPage();
        return;
    }
}
