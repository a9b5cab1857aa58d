#pragma once
// The audio libraries print their own lines to the terminal when there is no sound card (ALSA
// eight of them, OpenAL Soft one more), before the engine's one clear warning. They are kept
// quiet unless ALSOFT_LOGLEVEL is set, which is how someone chasing a sound problem asks for
// the libraries' own words.

namespace engine {

// Call before the first OpenAL call; later calls do nothing.
void QuietAudioLibraries();

}  // namespace engine
