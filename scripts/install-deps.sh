#!/usr/bin/env bash
# Installs every Debian 12 package the engine, its tests and its benchmarks build against.
# Idempotent; run as root (or with sudo available). Skips apt when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config dpkg-dev
  liblua5.1-0-dev
  libboost-dev libboost-thread-dev libboost-chrono-dev libboost-program-options-dev
  libboost-random-dev libboost-stacktrace-dev libboost-locale-dev libboost-system-dev
  libsdl2-dev
  libgl-dev libegl-dev libopengl-dev libgl1-mesa-dri libegl-mesa0
  glslang-dev glslang-tools libspirv-cross-c-shared-dev spirv-tools
  libbullet-dev
  libsfml-dev libopenal-dev
  libimgui-dev
  libstb-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libcurl4-openssl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb libxtst-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# luabind is built from Debian's source package, which needs the deb-src entries.
enable_sources() {
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ] && ! grep -q '^Types: deb deb-src' "$f"; then
    $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    return 0
  fi
  if [ -f /etc/apt/sources.list ] && ! grep -q '^deb-src' /etc/apt/sources.list; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee -a /etc/apt/sources.list >/dev/null
    return 0
  fi
  return 1
}

need_update=0
enable_sources && need_update=1
if [ ${#missing[@]} -gt 0 ]; then need_update=1; fi

if [ "$need_update" -eq 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
