// Drawing the match screen.
// NOT BUILT YET: placeholder so the game links while this area is written.
#include "match/match.h"

#include "shell/shell.h"
void composeMatchFrame(Match& m) { blitScreen(background, backBuffer); m.board->drawView(m.scrollX, m.scrollY); }
void drawMatchScreen(Match& m) { composeMatchFrame(m); drawCursor(); present(0); m.frameCount += 1; }
