#!/bin/sh
# The compiler launcher when ccache is installed: QVCompilerCache.sh <ccache> <compiler> <args>...
#
# ccache caches the files that use a precompiled header (the script bindings', the tests') only
# with pch_defines,time_macros sloppiness: the headers come in by -include, and no source uses
# __DATE__ or __TIME__. Hashing a precompiled header (hundreds of megabytes) for every file that
# uses it costs more than compiling many of them, so each precompiled header gets a ".sum" file
# beside it, the hash of its bytes, which ccache hashes instead (pch_external_checksum). GCC's
# precompiled headers differ from build to build; one restored from the cache is the same bytes
# again, so the files that use it hit the cache too.
ccache="$1"
shift
output=""
previous=""
for argument in "$@"; do
  [ "$previous" = "-o" ] && output="$argument"
  previous="$argument"
done
case "$output" in
  *.gch)
    # The header is made anew: its old sum goes first (a stale sum would stand for new bytes),
    # and the old header too, which ccache would otherwise count as an input of its own rebuild.
    rm -f "$output.sum" "$output"
    # A header made in another checkout names that checkout's files inside it, and GCC then reads
    # the same headers a second time under their other names ("redefinition of class ..."): the
    # build folder goes into the header's hash, so each checkout makes and restores its own.
    env -u CCACHE_NOHASHDIR CCACHE_HASHDIR=true CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_PCH_EXTSUM=true \
      "$ccache" "$@" || exit $?
    # Without a sum (an older ccache) the files that use the header hash the header itself.
    "$ccache" --hash-file "$output" > "$output.sum.tmp" && mv "$output.sum.tmp" "$output.sum" \
      || rm -f "$output.sum.tmp"
    exit 0
    ;;
  *)
    CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_PCH_EXTSUM=true exec "$ccache" "$@"
    ;;
esac
