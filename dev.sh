#!/usr/bin/env bash
# Set-up, build and run in one place.
#   ./dev.sh run karn|velmora|sarvo|netgame [ARGS...]   build, then start the program
#   ./dev.sh test                                       build, then run every test
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-net-dev libfluidsynth-dev libsamplerate0-dev
  libspng-dev libstb-dev zlib1g-dev libasound2-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth)
BUILD_DIR=${BUILD_DIR:-build}

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages; as root run:"
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
  install_missing
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -G Ninja -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
  cmake --build "$BUILD_DIR" -j "$(nproc)"
}

cmd=${1:-}
case "$cmd" in
  run)
    shift
    game=${1:-karn}
    shift || true
    case "$game" in karn|velmora|sarvo|netgame) ;; *) echo "unknown program: $game"; exit 2;; esac
    build
    exec "$BUILD_DIR/merid-$game" "$@"
    ;;
  test)
    build
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
    ;;
  *)
    echo "usage: ./dev.sh run karn|velmora|sarvo|netgame [ARGS...] | ./dev.sh test"
    exit 2
    ;;
esac
