#!/usr/bin/env bash
# Unpacks Debian's luabind source package (with Debian's patches applied) into the given folder.
set -euo pipefail
dest="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
apt-get source -qq luabind >/dev/null 2>&1 || { apt-get update -qq && apt-get source -qq luabind; }
src="$(find . -maxdepth 1 -type d -name 'luabind-*' | head -n 1)"
[ -n "$src" ] || { echo "luabind source not found" >&2; exit 1; }
rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
mv "$src" "$dest"
