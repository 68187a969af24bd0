#!/usr/bin/env bash
# Writes the small seed corpora of the fuzz targets into tests/fuzz/corpus/<target>/: a few
# valid inputs of each format (the fuzzer mutates from there). Run again after a format changes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="$root/tests/fuzz/corpus"
rm -rf "$corpus"
mkdir -p "$corpus/fuzz_qvon" "$corpus/fuzz_streams" "$corpus/fuzz_rules_parser" "$corpus/fuzz_rules_compile"

# QVON: the empty table; the number 1.5 under the name X; a nested table with a string value
# and an unsigned number.
printf '\x00\x00\x00\x00\x00\x00' >"$corpus/fuzz_qvon/empty-table.qvon"
printf '\x06\x00\x00\x00\x00\x00\x00\x00X\x00\x0b\x00\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\xf8\x3f\x00\x00' \
  >"$corpus/fuzz_qvon/number.qvon"
printf '\x0c\x00\x00\x00\x00\x00\x00\x00a\x00\x01\x00\x00\x00b\x00\x0b\x00\x00\x00\x00\x0c\x0b\x01\x00\x00\x00\x0b\x00\x00\x00\x00\x00\x0b\x01\x00\x00\x00\x06\x07\x00\x00\x00\x00\x00' \
  >"$corpus/fuzz_qvon/nested.qvon"

# Streams: 8 bytes choose the reads, the rest is the file.
printf '\x00\x05\x04\x02\x03\x06\x07\x0a\x01\x00\x00\x00\x03\x00\x00\x00abc\x01\x00\x00\x80\x3f' \
  >"$corpus/fuzz_streams/binary-values.bin"
printf '\x00\x01\x02\x03\x04\x05\x06\x07TOLVAR SAVE\r\n42\r\n1.5\r\ntrue\r\nname\r\n1 2 3\r\n' \
  >"$corpus/fuzz_streams/text-values.bin"

# Rules: the rule files of the rule tests.
for file in Recursion Unresolved InteriorExtras; do
  cp "$root/tests/rules/data/$file.tsl" "$corpus/fuzz_rules_parser/$file.tsl"
  cp "$root/tests/rules/data/$file.tsl" "$corpus/fuzz_rules_compile/$file.tsl"
done
echo "seed corpora written to $corpus"
