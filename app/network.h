// A war between two machines from the front of the game: the Network page of the main menu (host a
// war on a chosen map and port, or join one at an address and port), hosting and joining from the
// command line, and the joining machine's wait for the host's war.
#pragma once

#include "net/session.h"
#include "rules/settings.h"

#include <cstdint>
#include <memory>
#include <string>

// The Network page, until Esc or a war played from it ends.
void networkPage();
// Hosts a war on the port: the map (chosen in the file selector when none is given), the setup
// screen with the seats (one side Remote), then the war once the other machine has joined. A port
// that cannot be listened on is told in a notice.
void hostWar(uint16_t port, const std::string* mapPath, const Seats& seats);
// Joins the war at the address: "Waiting for the host ..." until the host's war comes, then the war.
void joinWar(const std::string& address, uint16_t port);
