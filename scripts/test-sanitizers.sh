#!/usr/bin/env bash
# Builds the tests with AddressSanitizer + UndefinedBehaviorSanitizer and runs every one of them,
# then builds the test programs that start threads with ThreadSanitizer and runs those. Nothing
# recovers from a report: the test that makes one fails, and so does this script. Benchmarks and
# fuzz targets are not built here (the fuzz targets have their own sanitizers).
#   bash scripts/test-sanitizers.sh [asan] [tsan]      (no argument: both)
# Suppressions live in scripts/sanitizers/, each with the reason it is there.
set -euo pipefail
limits_address_space="PhysicsRecords.RunningOutOfMemoryLeavesTheMotionWithoutPhysicsAndSaysSo"
# The benchmarks' scenes, enlarged to 4096-pixel textures, take minutes to decode under
# ThreadSanitizer; they check files, and the decoding threads are tested on smaller images.
full_size_scenes="BenchScenes\\.StartupSceneLoadsEveryTexture/FullSize"
cd "$(dirname "$0")/.."
jobs="$(nproc)"
suppressions="$PWD/scripts/sanitizers"
runs=("$@")
[ ${#runs[@]} -eq 0 ] && runs=(asan tsan)

# -O1 with line tables only: what the sanitizers need for readable reports, at about 60% of the
# compile time of the usual -O2 -g.
configure() {
  local flags="-O1 -g1 -DNDEBUG"
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAMELIB_SANITIZE="$2" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
    -DGAMELIB_BUILD_BENCH=OFF -DGAMELIB_BUILD_FUZZ=OFF >/dev/null
}

for run in "${runs[@]}"; do
  start=$SECONDS
  case "$run" in
    asan)
      configure build-asan address,undefined
      # Everything but benchmarks: the end-to-end tests run the instrumented viewer and tools.
      cmake --build build-asan -j "$jobs"
      asan="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
      export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
      export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
      # Mesa's EGL unloads its driver when the display is terminated; LeakSanitizer then no
      # longer sees the driver's globals and takes what they point to for leaks (it cannot name
      # the unloaded module to suppress them either). Loaded first, the driver stays loaded.
      driver="$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1 || true)"
      if [ -n "$driver" ]; then
        export LD_PRELOAD="$driver"
        asan="$asan:verify_asan_link_order=0"
      fi
      # The out-of-memory test limits the address space, which a sanitizer's shadow memory
      # already spans many times over: it runs in the plain build only.
      ASAN_OPTIONS="$asan" ctest --test-dir build-asan -j "$jobs" --output-on-failure -LE e2e \
        -E "$limits_address_space"
      # The viewer keeps its scene objects until it exits, as designed, and lsan.supp names
      # them by the function that makes them, WinMain. Allocation stacks two frames deep (the
      # allocator and its caller) keep that rule to what WinMain allocates itself.
      ASAN_OPTIONS="$asan:malloc_context_size=2" \
        ctest --test-dir build-asan -j "$jobs" --output-on-failure -L e2e
      unset LD_PRELOAD
      ;;
    tsan)
      configure build-tsan thread
      # Texture decoding, physics bakes, model loading and render-scene's frame pipeline start
      # threads; text conversion is tested from several threads at once.
      cmake --build build-tsan -j "$jobs" \
        --target test_formats test_assets test_physics test_api test_tools
      TSAN_OPTIONS="suppressions=$suppressions/tsan.supp:halt_on_error=1:second_deadlock_stack=1" \
        ctest --test-dir build-tsan -j "$jobs" --output-on-failure \
        -E "_NOT_BUILT\$|$limits_address_space|$full_size_scenes"
      ;;
    *)
      echo "usage: scripts/test-sanitizers.sh [asan] [tsan]" >&2
      exit 2
      ;;
  esac
  echo "== sanitizers: $run passed in $((SECONDS - start)) s on $jobs cores"
done
