#!/usr/bin/env bash
# Prints, for each test that failed in the last CTest run of a build folder, the lines of its
# output that say what failed (GoogleTest's failure lines, sanitizer reports), short and together.
# CTest prints a failed test's whole output where it ends, which in a long parallel run may be far
# from the end of the log; this summary comes last, where a truncated log still shows it.
#
#   bash scripts/summarize-test-failures.sh BUILD_DIR
set -uo pipefail
log="${1:?a build folder}/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
echo "=== What failed ==="
awk '
  # A failed test with no line of the kinds below shows the end of its output instead.
  function flush() {
    if (name == "") return
    if (buf == "") for (i = (n > 15 ? n - 15 : 0); i < n; i++) buf = buf "  " tail[i % 15] "\n"
    printf "--- %s\n%s", name, buf
    name = ""; buf = ""
  }
  / Testing: / { flush(); name = $3; shown = 0; after = 0; n = 0; next }
  /^Test Passed\./ { name = ""; buf = ""; next }
  name == "" { next }
  /^<end of output>|^Test time =|^-+$/ { next }
  { tail[n % 15] = substr($0, 1, 300); n++ }
  /Failure$|^\[  FAILED  \]|ERROR: (Address|Thread|Undefined|Leak)Sanitizer|Sanitizer: CHECK failed|runtime error:|WARNING: ThreadSanitizer|\*\*\*Timeout|\*\*\*Exception/ {
    after = 6
  }
  after > 0 && shown < 40 { buf = buf "  " substr($0, 1, 300) "\n"; shown++; after-- }
  END { flush() }
' "$log"
