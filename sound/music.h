// Music: the demo's layer over the MOD player kit's four operations.
#pragma once

#include <cstdint>
#include <string_view>

extern uint16_t KitError; // result of the last module start, 0 when it plays
extern uint16_t KitMode;  // the mode word handed to the kit, always 4

void PlayModule(std::string_view name, uint16_t rate); // starts silent, or reports the error
void MusicVolumeUp();                                  // volume 0 to 255 over 256 frames
void FadeOutWithMusic(); // palette and music to nothing in 64 double-frame steps, then stop
