#!/usr/bin/env bash
# Makes content/Sounds: orvane-sound-generator synthesises every sound as WAV into a scratch
# folder, and oggenc (vorbis-tools) stores each as Ogg Vorbis, a seventh of the bytes, which the
# browser build downloads. Quality 8 keeps the sounds within the bounds the packaged sounds test
# checks against the generator's samples; a fixed serial number makes the same bytes every run.
# Run it again after changing a sound:
#   tools/sound_generator/make_sounds.sh [BUILD_DIR]
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$repo/build/default}"
cmake --build "$build" --target orvane-sound-generator >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/tools/sound_generator/orvane-sound-generator" "$scratch"
# Timer ticks from its first sample: below quality 10 the codec's pre-echo puts a click before
# the tick that the effects' quiet start (sound_content_test) refuses.
quality_of() {
  case $1 in
    Effects/Timer.wav) echo 10 ;;
    *) echo 8 ;;
  esac
}
for wav in "$scratch"/*/*.wav; do
  sound=${wav#"$scratch"/}
  oggenc --quiet --quality "$(quality_of "$sound")" --serial 1 --output "$repo/content/Sounds/${sound%.wav}.ogg" "$wav"
  rm -f "$repo/content/Sounds/$sound"
done
du -cb "$repo"/content/Sounds/*/*.ogg | tail -n1
