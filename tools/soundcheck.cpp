// Plays the click and then a song through the sound drivers the game uses, for the audio test.
// Usage: soundcheck CLICK.wav SONG.mid SECONDS  (run inside the runnable folder)
#include <allegro.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: soundcheck CLICK.wav SONG.mid SECONDS\n");
        return 2;
    }
    allegro_init();
    install_timer();
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0) {
        std::fprintf(stderr, "soundcheck: install_sound failed: %s\n", allegro_error);
        return 1;
    }
    std::printf("digital driver: %s\nmidi driver: %s\n", digi_driver->name, midi_driver->name);
    SAMPLE* click = load_wav(argv[1]);
    MIDI* song = load_midi(argv[2]);
    if (!click || !song) {
        std::fprintf(stderr, "soundcheck: cannot load %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    play_sample(click, 255, 128, 1000, 0);
    rest(500);
    play_midi(song, 0);
    rest(std::atoi(argv[3]) * 1000);
    stop_midi();
    destroy_midi(song);
    destroy_sample(click);
    return 0;
}
END_OF_MAIN()
