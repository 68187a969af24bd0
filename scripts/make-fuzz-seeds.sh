#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/<target>/: every shipped
# model, effect file, rule file (content and the rule tests' files), localization file, texture
# and Lua script, small images of every kind the decoder reads, hand-made inputs of the binary
# formats, and real shader cache files, which the game writes when it compiles its shaders: the
# script runs the game headless once, in a copy of the run folder of the build given.
# Run again after a format or the content changes.
#
#   bash scripts/make-fuzz-seeds.sh [build folder]   (default: build; it needs the tolvar target)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
corpus="$root/tests/fuzz/corpus"
# Inputs that made a target fail are kept across runs (regression seeds).
found="$(mktemp -d)"
trap 'rm -rf "$found"' EXIT
for folder in "$corpus"/*/; do
  [ -d "$folder" ] || continue
  name="$(basename "$folder")"
  if ls "$folder"/crash-* >/dev/null 2>&1; then
    mkdir -p "$found/$name"
    cp "$folder"/crash-* "$found/$name/"
  fi
done
# The savegame seeds were written by the game and are kept as they are; so were the interior map
# table seeds (the default entrance map in the table form, encoded by hand).
[ -d "$corpus/fuzz_savegames" ] && mkdir -p "$found/fuzz_savegames" && cp "$corpus"/fuzz_savegames/* "$found/fuzz_savegames/"
[ -d "$corpus/fuzz_interior_table" ] && mkdir -p "$found/fuzz_interior_table" &&
  cp "$corpus"/fuzz_interior_table/* "$found/fuzz_interior_table/"
# The generator's call lists and the effect files with headers were written by hand; they are
# kept as they are.
for kept in fuzz_interior_gen_sizes fuzz_effect_preprocess; do
  [ -d "$corpus/$kept" ] && mkdir -p "$found/$kept" && cp "$corpus/$kept"/* "$found/$kept/"
done
rm -rf "$corpus"
targets=(fuzz_qvon fuzz_streams fuzz_rules_parser fuzz_rules_compile fuzz_effect_front_end fuzz_models
         fuzz_shader_cache fuzz_images fuzz_localization fuzz_data_tables fuzz_data_files fuzz_profiles
         fuzz_persistent_info fuzz_mod_load_order fuzz_options fuzz_shader_includer fuzz_interior_text
         fuzz_interior_grid fuzz_interior_table fuzz_interior_gen_sizes fuzz_effect_preprocess
         fuzz_documents fuzz_sprite_fonts)
for target in "${targets[@]}"; do mkdir -p "$corpus/$target"; done
[ -d "$found" ] && cp -r "$found"/. "$corpus/"

# QVON: the empty table; the number 1.5 under the name X; a nested table with a string value
# and an unsigned number.
printf '\x00\x00\x00\x00\x00\x00' >"$corpus/fuzz_qvon/empty-table.qvon"
printf '\x06\x00\x00\x00\x00\x00\x00\x00X\x00\x0b\x00\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\xf8\x3f\x00\x00' \
  >"$corpus/fuzz_qvon/number.qvon"
printf '\x0c\x00\x00\x00\x00\x00\x00\x00a\x00\x01\x00\x00\x00b\x00\x0b\x00\x00\x00\x00\x0c\x0b\x01\x00\x00\x00\x0b\x00\x00\x00\x00\x00\x0b\x01\x00\x00\x00\x06\x07\x00\x00\x00\x00\x00' \
  >"$corpus/fuzz_qvon/nested.qvon"

# Streams: 8 bytes choose the reads, the rest is the file; the models and the localization
# files behind read programs too (binary reads, text reads, the wide reader).
printf '\x00\x05\x04\x02\x03\x06\x07\x0a\x01\x00\x00\x00\x03\x00\x00\x00abc\x01\x00\x00\x80\x3f' \
  >"$corpus/fuzz_streams/binary-values.bin"
printf '\x00\x01\x02\x03\x04\x05\x06\x07TOLVAR SAVE\r\n42\r\n1.5\r\ntrue\r\nname\r\n1 2 3\r\n' \
  >"$corpus/fuzz_streams/text-values.bin"
for model in "$root"/content/Data/Models/*.qvm; do
  { printf '\x05\x00\x00\x05\x06\x05\x02\x02'; cat "$model"; } >"$corpus/fuzz_streams/$(basename "$model" .qvm)-binary.bin"
  { printf '\x05\x00\x07\x05\x06\x02\x00\x05'; cat "$model"; } >"$corpus/fuzz_streams/$(basename "$model" .qvm)-text.bin"
done
{ printf '\x05\x05\x05\x05\x05\x05\x05\x05'; cat "$root/content/Data/Localization/Localization.csv"; } \
  >"$corpus/fuzz_streams/localization.bin"

# Rules: every rule file of the content and of the rule tests.
for file in "$root"/content/Scripts/*.tsl "$root"/tests/rules/data/*.tsl "$root"/tests/rules/data/errors/*.tsl; do
  name="$(basename "$(dirname "$file")")-$(basename "$file")"
  cp "$file" "$corpus/fuzz_rules_parser/$name"
  cp "$file" "$corpus/fuzz_rules_compile/$name"
done

# Effect files, models, localization files, textures, Lua scripts.
cp "$root"/content/Shaders/*.fx "$root"/content/Shaders/*.fxh "$corpus/fuzz_effect_front_end/"
cp "$root"/content/Data/Models/*.qvm "$corpus/fuzz_models/"
# Interior maps: the content's maps (text form and grid files), the table seeds kept above, and
# a grid file of one walled room with a light, every block and a door entity.
cp "$root"/content/Data/Interiors/*.qvi "$corpus/fuzz_interior_text/"
{
  printf '6\nxxxxxx\nx789xx\nx4*6xx\nx123xx\n......\n......\nfalse\n\n0\nTILESETS\n'
  for _ in $(seq 36); do printf 'Bridge\n'; done
  printf 'DECORATIONS\n'
  for _ in $(seq 36); do printf 'LIGHT_1\n'; done
  printf 'DOORS\n'
  for _ in $(seq 49); do printf '1\n2\n0\n'; done
  printf 'ENTITIES\n1\nDoor\n0.0\n8.0\n0.0\n3.141593\n0.0\n0.0\n0.0\n0.0\n0.0\n17\n'
} >"$corpus/fuzz_interior_grid/room.grid"
# The content's grid file (the depot's), without the object frame the target puts before it.
tail -n +5 "$root/content/Data/Interiors/Depot.qvi" >"$corpus/fuzz_interior_grid/depot.grid"
# Damaged grids: 30 rows longer than the line buffer; 100 rows of characters without a meaning.
{
  printf '30\n'
  for _ in $(seq 30); do printf '%01100d\n' 0 | tr 0 x; done
  printf 'false\n\n0\n'
} >"$corpus/fuzz_interior_grid/long-lines.txt"
{
  printf '100\n'
  for _ in $(seq 100); do printf '%0100d\n' 0 | tr 0 '?'; done
  printf 'false\n\n0\n'
} >"$corpus/fuzz_interior_grid/unknown-cells.txt"
cp "$root/content/Data/Localization/Localization.csv" "$corpus/fuzz_localization/English.csv"
cp "$root/content/Data/Localization/Deutsch/Localization.csv" "$corpus/fuzz_localization/Deutsch.csv"
printf 'KEY,"quoted, with comma"\r\n"A""B",x""y\r\nEMPTY,\r\nTHREE,a,b\r\n' >"$corpus/fuzz_localization/quoting.csv"
cp "$root"/content/Data/Textures/*.png "$corpus/fuzz_images/"
# Documents: the document tests' markup (tags, entities, images, single-byte quotes, CR LF).
printf '<b>bold <i>both</i></b> plain\r\nAT&amp;T &lt;&gt;&quot; and/or a<br>\nb\r\n' \
  >"$corpus/fuzz_documents/styles.txt"
printf '<font class="Body Text">x</font><img src=a.png width=32/><img SRC="z.png" height=8/>\n' \
  >"$corpus/fuzz_documents/attributes.txt"
printf '\x93quoted\x94 \x85 caf\xc3\xa9 \xe2\x80\x9cutf\xe2\x80\x9d <B>x</B> <b  >y</b> <font class="open\n' \
  >"$corpus/fuzz_documents/bytes.txt"
python3 "$root/scripts/tools/make-image-seeds.py" "$corpus/fuzz_images"
find "$root/content/Scripts" -name '*.lua' | while read -r script; do
  cp "$script" "$corpus/fuzz_data_tables/$(basename "$(dirname "$script")")-$(basename "$script")"
done
cat >"$corpus/fuzz_data_tables/records.lua" <<'LUA'
return {
    Fog = { Haze = { Name = "Haze", Red = 0.5, Green = 0.5, Blue = 0.5, Slope = 1, Density = 0.1 } },
    Planet = { Name = "Tolvar", Radius = 600000, Tilt = { 0.1, 0, 0 }, GenerationVars = { { 1, 2, 3, 4 }, [0] = { 5 } },
               DiffuseMapSize = 64, IsStar = false, Seed = 7 },
    ValuesAnim = { [0] = { Alpha = 1, Position = { 1, 2, 3 }, Events = { "Start" } }, [1.5] = { Alpha = 0 } },
    Equipment = { Boots = { EquipmentTogglable = true, EquipmentJumpLevel = 2 } },
    ShaderCache = { A = { Name = "A", Path = "Shaders\\ShaderCache\\A.qvs", TimeHigh = 1, TimeLow = 2 } },
}
LUA

# The player's data files as the game writes them: a profile with options and key bindings,
# the persistent info, a load order naming one of the fuzzed mods, one that names none and one
# that tries to leave "Mods\".
cat >"$corpus/fuzz_profiles/Profile-DefaultProfile.lua" <<'LUA'
return {
    ["GamepadBindings"] = {
    },
    ["KeyBindings"] = {
        ["CONSOLE"] = "KEY_F1",
        ["LOOK_LEFT"] = "KEY_J",
        ["USE"] = 18,
    },
    ["Name"] = "DefaultProfile",
    ["Options"] = {
        ["ConsoleEnabled"] = true,
        ["MaxFramerate"] = 45,
        ["ResolutionWidth"] = 1024,
        ["ResolutionHeight"] = 768,
        ["SaveBackupCount"] = 5,
    },
}
LUA
cat >"$corpus/fuzz_persistent_info/PersistentInfo.lua" <<'LUA'
return {
    ["CurrentProfile"] = "DefaultProfile",
    ["WindowPositionX"] = 150,
    ["WindowPositionY"] = 75,
}
LUA
printf 'return {\n    ["CurrentProfile"] = "Second",\n}\n' >"$corpus/fuzz_persistent_info/second-profile.lua"
cat >"$corpus/fuzz_mod_load_order/LoadOrder.lua" <<'LUA'
return {
    ["ModList"] = {
        [1] = "Beta",
        [2] = "alpha",
    },
}
LUA
printf 'return {\n    ["ModList"] = {\n        [1] = "..\\\\Outside",\n        [2] = "Linked",\n        [3] = "Missing",\n    },\n}\n' \
  >"$corpus/fuzz_mod_load_order/refused.lua"
cp "$corpus/fuzz_profiles/Profile-DefaultProfile.lua" "$corpus/fuzz_persistent_info/PersistentInfo.lua" \
  "$corpus/fuzz_mod_load_order/LoadOrder.lua" "$corpus/fuzz_data_files/"
# The options: each context's options file of the content as the table a profile holds.
for file in "$root"/content/Scripts/Data*/QVOptions.lua; do
  sed 's/^QVDefaultOptions {/return {/' "$file" >"$corpus/fuzz_options/$(basename "$(dirname "$file")")-QVOptions.lua"
done
# The shader includer: the content's effect files as a mod's, and a mod effect that includes the
# mod's own header and the game's.
cp "$root"/content/Shaders/*.fx "$corpus/fuzz_shader_includer/"
cat >"$corpus/fuzz_shader_includer/mod-includes.fx" <<'FX'
#include "FuzzCommon.fxh"
#include <TolvarConstants.fxh>

float4 VS(float4 position : POSITION) : SV_Position
{
    return position * FuzzTint;
}

technique11 Mod
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_5_0, VS()));
    }
}
FX

# Shader cache files as the game writes them: run it headless once in a copy of the run folder
# and keep the smallest vertex and pixel program.
if [ -x "$build/run/tolvar" ]; then
  run="$(mktemp -d)"
  cp -r "$build/run/." "$run/"
  rm -rf "$run/Shaders/ShaderCache"
  (cd "$run" && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null timeout -s TERM 60 ./tolvar >/dev/null 2>&1) || true
  for stage in vs ps; do
    file="$(find "$run/Shaders/ShaderCache" -name "*-${stage}_*.qvs" -printf '%s %p\n' 2>/dev/null | sort -n | head -1 | cut -d' ' -f2-)"
    [ -n "$file" ] && cp "$file" "$corpus/fuzz_shader_cache/$(basename "$file")"
  done
  # The sprite-font cache file of the smallest font the game rasterised.
  file="$(find "$run/Data/Fonts/FontCache" -name "*.spritefont" -printf '%s %p\n' 2>/dev/null | sort -n | head -1 | cut -d' ' -f2-)"
  [ -n "$file" ] && cp "$file" "$corpus/fuzz_sprite_fonts/$(basename "$file")"
  rm -rf "$run"
fi
if ! ls "$corpus/fuzz_shader_cache"/*.qvs >/dev/null 2>&1; then
  echo "no shader cache file was written: build the tolvar target in $build first" >&2
  exit 1
fi
echo "seed corpora written to $corpus"
