// Entry point of Dravik.
#include "app/app.h"

#include <allegro.h>

int main(int argc, char** argv) {
    return runGame(argc, argv);
}
END_OF_MAIN()
