// The setup screen before every match.
// NOT BUILT YET: placeholder so the game links while this area is written.
#include "battlefield/setup.h"
BITMAP* setupBackground = nullptr;
void setupScreen(const std::string&) {}
