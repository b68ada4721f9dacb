// A war between two machines from the front of the game: the Network page of the main menu (host a
// war on a chosen map and port, or join one at an address and port), hosting and joining from the
// command line, and the joining machine's wait for the host's war.
#pragma once

#include "net/session.h"
#include "rules/settings.h"
#include "shell/screen.h"
#include "shell/widgets.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One line of text typed in: a click on its box gives it the keys; only the characters it admits
// are taken, up to its length.
struct TextField {
    int x = 0, y = 0, width = 0;
    std::string text;
    std::size_t longest = 0;
    bool digitsOnly = false;

    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + 24; }
    void type(int ascii, int scancode);
    void draw(bool focused) const;
};

// The Network page: hosting on the left, joining on the right; the ports and the host's address
// typed in. Tab goes from field to field; Enter hosts from the host's port, joins from the others.
class NetworkPage : public Screen {
  public:
    enum class Choice { Back, Host, Join };

    NetworkPage();
    ~NetworkPage() override;

    void step() override;
    void draw() override;
    bool finished() const override { return choice_.has_value(); }
    void close() override;

    Choice choice() const { return *choice_; }
    uint16_t port() const { return port_; }
    const std::string& address() const { return address_; }
    // Why the last choice stayed on the page (empty when none did).
    const std::string& said() const { return said_; }

  private:
    // A choice whose fields do not read well stays on the page and says why.
    void choose(Choice choice);
    static Picture makeBackground();

    Picture background_;
    ImageButton host_, join_;
    TextField fields_[3]; // the host's port, the address to join, its port
    int focus_ = 1;
    std::string said_;
    std::optional<Choice> choice_;
    uint16_t port_ = net::defaultPort;
    std::string address_;
};

// The Network page, until Esc or a war played from it ends.
void networkPage();
// Hosts a war on the port: the map (chosen in the file selector when none is given), the setup
// screen with the seats (one side Remote), then the war once the other machine has joined. A port
// that cannot be listened on is told in a notice.
void hostWar(uint16_t port, const std::string* mapPath, const Seats& seats);
// Joins the war at the address: "Waiting for the host ..." until the host's war comes, then the war.
void joinWar(const std::string& address, uint16_t port);
