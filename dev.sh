#!/usr/bin/env bash
# Set-up, build and run in one place.
#   ./dev.sh run karn|velmora|sarvo|netgame [ARGS...]   build, then start the program
#   ./dev.sh test                                       build, then run every test:
#       the ordinary build, the sanitizer build (AddressSanitizer and
#       UndefinedBehaviorSanitizer) and a bounded run of every fuzz target
#   MERID_QUICK=1 ./dev.sh test                         the ordinary build's tests only
#   ./dev.sh fuzz TARGET [SECONDS]                      one fuzz target, for longer
#   ./dev.sh bench [NAME [BENCHMARK ARGS...]]           the benchmarks (or one, e.g.
#       motion_bench), on an optimised build: Release with link-time
#       optimisation, in build-bench/
set -euo pipefail
cd "$(dirname "$0")"

# xfonts-base: the X server's core fonts, without which SDL's own message box
# (the error dialog) cannot open; x11-utils: xwininfo, which the dialog test
# uses to find that window (its title is not one xdotool can match).
PACKAGES=(cmake ninja-build g++ pkg-config python3
  libsdl2-dev libsdl2-mixer-dev libsdl2-net-dev libfluidsynth-dev libsamplerate0-dev
  libspng-dev libstb-dev zlib1g-dev libasound2-dev timgm6mb-soundfont
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils xfonts-base clang libclang-rt-14-dev)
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

# configure_and_build DIR [TARGET] -- [CMAKE OPTIONS]
configure_and_build() {
  local dir=$1 target=$2
  shift 2
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -G Ninja -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  fi
  if [ -n "$target" ]; then
    cmake --build "$dir" -j "$(nproc)" --target "$target"
  else
    cmake --build "$dir" -j "$(nproc)"
  fi
}

build() {
  install_missing
  configure_and_build "$BUILD_DIR" ""
}

FUZZ_DIR=${FUZZ_DIR:-build-fuzz}
fuzz_build() {
  CC=clang CXX=clang++ configure_and_build "$FUZZ_DIR" merid_fuzz_all \
    -DMERID_FUZZ=ON -DMERID_SANITIZE=ON -DMERID_BENCH=OFF
  rm -rf "$FUZZ_DIR/seeds"
  "$FUZZ_DIR/merid_fuzz_seeds" "$FUZZ_DIR/seeds"
}

# run_fuzz TARGET SECONDS: a crash, leak or sanitizer report fails, and the
# input that caused it is printed into the log.
run_fuzz() {
  local name=$1 seconds=$2
  local corpus="$FUZZ_DIR/corpus-$name" artifacts="$FUZZ_DIR/artifacts-$name/"
  # A target the seed writer has no seeds for starts from an empty folder.
  mkdir -p "$corpus" "$artifacts" "$FUZZ_DIR/seeds/$name"
  # fuzz/NAME.flags holds the target's own libFuzzer options, if it needs any.
  local flags=()
  [ -f "fuzz/$name.flags" ] && read -r -a flags < <(grep -v "^#" "fuzz/$name.flags")
  echo "== fuzz $name for ${seconds}s"
  if ! "$FUZZ_DIR/${name}_fuzz" "${flags[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "$FUZZ_DIR/seeds/$name" \
      > "$FUZZ_DIR/$name.log" 2>&1; then
    tail -60 "$FUZZ_DIR/$name.log"
    for f in "$artifacts"*; do
      [ -f "$f" ] || continue
      echo "-- input $f:"
      od -A x -t x1z -v "$f" | head -64
    done
    return 1
  fi
  grep -aE "stat::number_of_executed_units|Done [0-9]+ runs" "$FUZZ_DIR/$name.log" | tail -2
}

# phase NAME: the time since the last phase began is printed under that
# phase's name ("== time tests 412 s"), so that a run's log shows where its
# time went; "end" closes the last one.
phase_name="" phase_start=0
phase() {
  local now
  now=$(date +%s)
  [ -n "$phase_name" ] && echo "== time $phase_name $((now - phase_start)) s"
  phase_name=$1 phase_start=$now
  [ "$1" = end ] && phase_name=""
  return 0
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
    phase build
    build
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    phase tests
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
    if [ "${MERID_QUICK:-0}" = 1 ]; then phase end; exit 0; fi
    echo "== sanitizer build"
    phase sanitizer-build
    configure_and_build build-asan "" -DMERID_SANITIZE=ON -DMERID_BENCH=OFF
    phase sanitizer-tests
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
    echo "== fuzz build"
    phase fuzz-build
    fuzz_build
    phase fuzz-runs
    # The targets run side by side, one for each core (each is one process
    # of one thread); their reports are printed in name order after.
    failed=0
    jobs_max=$(nproc)
    names=()
    for t in "$FUZZ_DIR"/*_fuzz; do
      name=$(basename "$t" _fuzz)
      names+=("$name")
      ( rc=0; run_fuzz "$name" "${FUZZ_SECONDS:-20}" || rc=1; echo "$rc" > "$FUZZ_DIR/$name.rc" ) \
        > "$FUZZ_DIR/$name.report" 2>&1 &
      while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do sleep 1; done
    done
    wait
    for name in "${names[@]}"; do
      cat "$FUZZ_DIR/$name.report"
      [ "$(cat "$FUZZ_DIR/$name.rc" 2>/dev/null)" = 0 ] || { echo "== fuzz $name failed"; failed=1; }
    done
    phase end
    exit $failed
    ;;
  bench)
    shift
    install_missing
    BENCH_DIR=${BENCH_DIR:-build-bench}
    configure_and_build "$BENCH_DIR" merid_bench_all \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    if [ $# -ge 1 ]; then
      name=$1
      shift
      [ -x "$BENCH_DIR/$name" ] || { echo "no benchmark $name in $BENCH_DIR"; exit 2; }
      exec "$BENCH_DIR/$name" "$@"
    fi
    for b in "$BENCH_DIR"/*_bench; do
      echo "== $(basename "$b")"
      "$b"
    done
    ;;
  fuzz)
    shift
    [ $# -ge 1 ] || { echo "usage: ./dev.sh fuzz TARGET [SECONDS]"; exit 2; }
    install_missing
    fuzz_build
    run_fuzz "$1" "${2:-600}"
    ;;
  *)
    echo "usage: ./dev.sh run karn|velmora|sarvo|netgame [ARGS...] | ./dev.sh test | ./dev.sh fuzz TARGET [SECONDS] | ./dev.sh bench [NAME [ARGS...]]"
    exit 2
    ;;
esac
