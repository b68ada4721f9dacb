// mapc: compiles a text map into the game's binary .zem map.
// NOT BUILT YET: placeholder.
int main() { return 0; }
