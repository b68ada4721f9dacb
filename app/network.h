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
#include <vector>

// One line of text typed in: a click on its box gives it the keys; only the characters it admits
// are taken, up to its length.
struct TextField {
    // Digits: a port. Name: a host's name or address (letters, digits, dots and hyphens). Code: a
    // join code (letters and digits, kept in upper case as the host shows it).
    enum class Admits { Digits, Name, Code };

    int x = 0, y = 0, width = 0;
    std::string text;
    std::size_t longest = 0;
    Admits admits = Admits::Digits;

    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + 24; }
    void type(int ascii, int scancode);
    void draw(bool focused) const;
};

// The Network page: hosting on the left, joining on the right. The host's side shows this machine's
// addresses and takes its join code (one made up to start with) and port; the joining side takes
// the host's address, its join code and port. Tab goes from field to field; Enter hosts from a field
// of the host's side, joins from the others. Watch, beside Join, follows the host's war live with the
// same address, code and port. Under them, "By turn files" leads to the wars played a
// turn at a time by files.
class NetworkPage : public Screen {
  public:
    enum class Choice { Back, Host, Join, Watch, TurnFiles };

    NetworkPage();
    ~NetworkPage() override;

    void step() override;
    void draw() override;
    bool finished() const override { return choice_.has_value(); }
    void close() override;

    Choice choice() const { return *choice_; }
    uint16_t port() const { return port_; }
    const std::string& address() const { return address_; }
    // The join code: the host's own (empty: the session makes one up), or the one to present.
    const std::string& code() const { return code_; }
    // This machine's addresses, as the host's side shows them.
    const std::vector<std::string>& addresses() const { return addresses_; }
    // Why the last choice stayed on the page (empty when none did).
    const std::string& said() const { return said_; }

  private:
    // A choice whose fields do not read well stays on the page and says why.
    void choose(Choice choice);
    Picture makeBackground() const;

    enum Field { HostCode, HostPort, Address, JoinCode, JoinPort, Fields };
    static bool hosting(int field) { return field == HostCode || field == HostPort; }

    std::vector<std::string> addresses_;
    Picture background_;
    ImageButton host_, join_, watch_, turnFiles_;
    TextField fields_[Fields];
    int focus_ = Address;
    std::string said_;
    std::optional<Choice> choice_;
    uint16_t port_ = net::defaultPort;
    std::string address_, code_;
};

// The Network page, until Esc or a war played from it ends.
void networkPage();
// Hosts a war on the port with the join code (empty: one made up): the map (chosen in the file
// selector when none is given), the setup screen with the seats (one side Remote), then the war once
// the other machine has joined. A port that cannot be listened on is told in a notice.
void hostWar(uint16_t port, const std::string* mapPath, const Seats& seats, const std::string& code = {});
// Joins the war at the address with the host's join code: "Waiting for the host ..." until the
// host's war comes, then the war. A refusal, or a host name that cannot be found, is told in a notice.
void joinWar(const std::string& address, uint16_t port, const std::string& code);
// Watches the war at the address live, with the host's join code: as joinWar, then the war followed
// without playing a side.
void watchWar(const std::string& address, uint16_t port, const std::string& code);
