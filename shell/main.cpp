// Entry point of Dravik.
#include "shell/game.h"

int main(int argc, char** argv) {
    return runGame(argc, argv);
}
END_OF_MAIN()
