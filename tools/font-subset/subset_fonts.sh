#!/usr/bin/env bash
# Writes content/Fonts/*.ttf as subsets of Debian's full fonts (fonts-dejavu-core,
# fonts-droid-fallback), made by Debian's fonttools (the system python3's): the characters the
# text atlases bake, which the game lists from the packaged texts, and Latin-1 with Latin
# Extended-A besides, for names and numbers typed in. The full CJK font is 4 MB of which the
# texts use a few hundred characters, and the browser build downloads every byte of content.
# Run it after changing a text; the content check (orvane-content-check) fails while a text
# uses a character the subsets lack.
#   tools/font-subset/subset_fonts.sh [BUILD_DIR]
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$repo/build/default}"
cmake --build "$build" --target orvane-glyphs-in-use >/dev/null
list=$(mktemp)
trap 'rm -f "$list"' EXIT
"$build/tools/font-subset/orvane-glyphs-in-use" "$repo/content" >"$list"

subset() {
  local source=$1 name=$2
  # Hinting is left out: the atlases rasterise outlines unhinted. Layout tables stay, for the
  # kerning pairs between the kept characters.
  /usr/bin/python3 -m fontTools.subset "$source" --unicodes-file="$list" --unicodes="U+00A0-017F" \
    --layout-features='*' --name-IDs='*' --name-languages='*' --notdef-outline --no-hinting \
    --output-file="$repo/content/Fonts/$name.ttf"
  echo "content/Fonts/$name.ttf: $(stat -c %s "$repo/content/Fonts/$name.ttf") bytes"
}
subset /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf DejaVuSans
subset /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf DroidSansFallbackFull
