#!/usr/bin/env bash
# Builds prospex and runs every test: the unit and program tests, the same unit tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the GUI tests on a private Xvfb display,
# and each fuzz target briefly when clang's libFuzzer is there. Exits non-zero on any failure
# and says at the end which stages passed, failed, were skipped or did not run.
set -euo pipefail
cd "$(dirname "$0")"
source tools/install_deps.sh
source tools/stages.sh

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-30}
xvfb_pid=""
declare_stages "packages" "build and test" "unit tests under sanitizers" "fuzz targets"
trap '[ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true; report_stages' EXIT

packages() {
  install_missing_packages
  check_listed_programs
}

build_and_test() {
  # a private X server for the GUI tests, stopped on exit
  local display_number=99
  while [ -e /tmp/.X11-unix/X$display_number ] || [ -e /tmp/.X$display_number-lock ]; do
    display_number=$((display_number + 1))
  done
  Xvfb :$display_number -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$display_number
  for _ in $(seq 50); do
    [ -e /tmp/.X11-unix/X$display_number ] && break
    sleep 0.1
  done
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$jobs"
  (cd build && ctest --output-on-failure -j "$jobs")
}

sanitizer_tests() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPROSPEX_SANITIZE=ON >/dev/null
  cmake --build build-asan -j "$jobs"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/../tests/lsan_suppressions.txt:print_suppressions=0" \
    ctest --output-on-failure -j "$jobs" -LE gui)
}

fuzz_targets() {
  echo "$fuzz_seconds s each"
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROSPEX_FUZZ=ON \
    -DPROSPEX_GUI=OFF -DPROSPEX_TESTS=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  local target name corpus
  for target in build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus=$(mktemp -d)
    cp -r fuzz/corpus/"${name#fuzz_}"/. "$corpus"/ 2>/dev/null || true
    echo "-- $name"
    (cd "$(mktemp -d)" && "$OLDPWD/$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 "$corpus" 2>&1 | tail -n 3)
  done
}

run_stage "packages" packages
run_stage "build and test" build_and_test
run_stage "unit tests under sanitizers" sanitizer_tests
if command -v clang++ >/dev/null && ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 \
   && [ -f fuzz/CMakeLists.txt ]; then
  run_stage "fuzz targets" fuzz_targets
else
  skip_stage "fuzz targets" "clang's libFuzzer is not installed"
fi
echo "all tests passed"
