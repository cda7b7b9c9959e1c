#!/usr/bin/env bash
# Builds everything and runs every test: unit, picture and end-to-end tests through CTest, and a
# bounded run of each fuzz target. Real models are read from $GAMELIB_MODELS (default: the
# shared models folder beside the checkout, when it exists); tests that need them skip otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The library's layering: no folder includes one above it, programs reach public headers only.
bash scripts/include-graph.sh >/dev/null

if [ -z "${GAMELIB_MODELS:-}" ] && [ -d ../shared/models ]; then
  GAMELIB_MODELS="$(cd ../shared/models && pwd)"
fi
export GAMELIB_MODELS="${GAMELIB_MODELS:-}"
jobs="$(nproc)"

if [ -d fuzz ] && ls fuzz/*.cpp >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DGAMELIB_BUILD_TESTS=OFF -DGAMELIB_BUILD_BENCH=OFF -DGAMELIB_BUILD_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzz_pmd fuzz_pmx fuzz_vmd fuzz_texture fuzz_pose fuzz_physics fuzz_seeds
  bash fuzz/run.sh build-fuzz 15
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
