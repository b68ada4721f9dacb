// The front of a war between two machines: the Network page, hosting, joining and the wait for the
// host's war.
#include "app/network.h"

#include "app/app.h"
#include "app/commandline.h"
#include "match/match.h"
#include "shell/screen.h"
#include "shell/seam.h"
#include "shell/shell.h"
#include "shell/widgets.h"

#include <optional>

NetworkPage::NetworkPage()
    : background_(makeBackground()), host_(165, 315, 420, 460, "host1.tga", "host2.tga"),
      join_(485, 635, 420, 460, "join1.tga", "join2.tga") {
    fields_[0] = {170, 330, 140, "7780", 5, true};
    fields_[1] = {490, 250, 220, "", 60, false};
    fields_[2] = {490, 330, 140, "7780", 5, true};
    clear_keybuf();
}

NetworkPage::~NetworkPage() {
    join_.release();
    host_.release();
}

void NetworkPage::close() {
    mouseClicked = 0;
}

void TextField::type(int ascii, int scancode) {
    if (scancode == KEY_BACKSPACE) {
        if (!text.empty()) text.pop_back();
        return;
    }
    const bool digit = ascii >= '0' && ascii <= '9';
    const bool name =
        (ascii >= 'a' && ascii <= 'z') || (ascii >= 'A' && ascii <= 'Z') || ascii == '.' || ascii == '-';
    if ((digit || (!digitsOnly && name)) && text.size() < longest) text += static_cast<char>(ascii);
}

void TextField::draw(bool focused) const {
    rectfill(backBuffer, x, y, x + width - 1, y + 23, makecol(248, 238, 210));
    rect(backBuffer, x, y, x + width - 1, y + 23, focused ? colourBrown() : makecol(120, 84, 40));
    textout_ex(backBuffer, uiFont, text.c_str(), x + 6, y + 4, colourBrown(), -1);
    if (focused && (retrace_count / 18) % 2 == 0) {
        const int caret = x + 6 + text_length(uiFont, text.c_str());
        vline(backBuffer, caret + 1, y + 4, y + 19, colourBrown());
    }
}

void NetworkPage::step() {
    pollOnTick();
    while (keypressed()) {
        const int pressed = readkey();
        const int ascii = pressed & 0xff, scancode = pressed >> 8;
        if (scancode == KEY_TAB)
            focus_ = (focus_ + 1) % 3;
        else if (scancode != KEY_ESC && scancode != KEY_ENTER)
            fields_[focus_].type(ascii, scancode);
    }
    if (key[KEY_ESC] && escLatch == 0) {
        escLatch = 1;
        choice_ = Choice::Back;
        return;
    }
    if (!key[KEY_ESC]) escLatch = 0;
    const bool enter = key[KEY_ENTER] && enterLatch == 0;
    if (key[KEY_ENTER])
        enterLatch = 1;
    else
        enterLatch = 0;
    if (mouseClicked == 1)
        for (int i = 0; i < 3; ++i)
            if (fields_[i].contains(mouse_x, mouse_y)) focus_ = i;
    if (host_.clicked() || (enter && focus_ == 0))
        choose(Choice::Host);
    else if (join_.clicked() || (enter && focus_ > 0))
        choose(Choice::Join);
}

void NetworkPage::draw() {
    blitScreen(background_.get(), backBuffer);
    for (int i = 0; i < 3; ++i)
        fields_[i].draw(focus_ == i);
    host_.draw();
    join_.draw();
    if (!said_.empty()) textout_centre_ex(backBuffer, uiFont, said_.c_str(), 400, 500, colourRed(), -1);
    drawCursor();
    present(0);
}

void NetworkPage::choose(Choice choice) {
    const std::string& port = fields_[choice == Choice::Host ? 0 : 2].text;
    if (!parsePort(port, port_)) {
        said_ = "The port is a number from 1 to 65535.";
        return;
    }
    if (choice == Choice::Join) {
        uint16_t ignored = 0;
        const std::string& text = fields_[1].text;
        if (!parseAddress(text, address_, ignored)) {
            said_ = text.empty() ? "Type in the address of the host."
                                 : "The address is a name or a number like 192.168.1.20.";
            return;
        }
    }
    choice_ = choice;
}

Picture NetworkPage::makeBackground() {
    Picture picture(createScreenBitmap());
    blitScreen(::background, picture.get());
    BITMAP* page = picture.get();
    const int gold = colourGold(), brown = colourBrown();
    textout_centre_ex(page, uiFont, "Two machines, one war", 400, 60, gold, -1);
    textout_centre_ex(page, uiFont, "Host a war", 240, 130, gold, -1);
    textout_centre_ex(page, uiFont, "Join a war", 600, 130, gold, -1);
    int y = 170;
    for (const char* line : {"This machine holds the war:", "you choose the map and the", "setup, and the other machine",
                             "joins it."}) {
        textout_ex(page, uiFont, line, 120, y, brown, -1);
        y += 18;
    }
    y = 170;
    for (const char* line : {"The host's map and setup", "come to this machine."}) {
        textout_ex(page, uiFont, line, 490, y, brown, -1);
        y += 18;
    }
    textout_ex(page, uiFont, "Port", 120, 334, brown, -1);
    textout_ex(page, uiFont, "Address", 420, 254, brown, -1);
    textout_ex(page, uiFont, "Port", 420, 334, brown, -1);
    textout_centre_ex(page, uiFont, "Tab: next field     Enter: host or join     Esc: back", 400, 550, brown, -1);
    return picture;
}

namespace {
// The joining machine until the host's war comes: served every tick, Esc gives up.
class WaitingForHost : public Screen {
  public:
    WaitingForHost(net::Session& session, const std::string& address)
        : session_(session), address_(address), background_(createScreenBitmap()) {
        blitScreen(::background, background_.get());
    }

    // One step a tick; asleep between them.
    bool stepDue() const override { return tickCount.load() > 0; }
    void step() override {
        tickCount.store(0);
        session_.service(0);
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
        textout_centre_ex(backBuffer, uiFont, "Esc: back", 400, 550, colourBrown(), -1);
        drawCursor();
        present(0);
    }
    bool finished() const override { return taken_ || refused_ || left_; }
    void rest() override { idleUntilTicks(1); }

    bool taken() const { return taken_; }
    bool refused() const { return refused_; }
    const net::WarOffer& offer() const { return offer_; }

  private:
    net::Session& session_;
    std::string address_;
    Picture background_;
    net::WarOffer offer_;
    bool taken_ = false, refused_ = false, left_ = false;
};
} // namespace

void hostWar(uint16_t port, const std::string* mapPath, const Seats& seats) {
    std::string why;
    std::unique_ptr<net::Session> session = net::Session::host(port, why);
    if (!session) {
        showNotice(why.c_str());
        return;
    }
    if (mapPath) {
        setupScreen(*mapPath, seats, std::move(session));
        return;
    }
    std::string chosen;
    if (chooseMap(chosen)) setupScreen(chosen, seats, std::move(session));
}

void joinWar(const std::string& address, uint16_t port) {
    std::string why;
    std::unique_ptr<net::Session> session = net::Session::join(address, port, "", why);
    if (!session) {
        showNotice(why.c_str());
        return;
    }
    const std::string shown = address + " : " + std::to_string(port);
    WaitingForHost waiting(*session, shown);
    runScreen(waiting);
    if (waiting.refused()) showNotice(session->reason().c_str());
    if (!waiting.taken()) return;
    playJoinedMatch(std::move(session), waiting.offer());
}

void networkPage() {
    NetworkPage page;
    runScreen(page);
    switch (page.choice()) {
    case NetworkPage::Choice::Back:
        return;
    case NetworkPage::Choice::Host: {
        Seats seats;
        seats.side[1] = Controller::Remote;
        hostWar(page.port(), nullptr, seats);
        return;
    }
    case NetworkPage::Choice::Join:
        joinWar(page.address(), page.port());
        return;
    }
}
