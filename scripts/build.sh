#!/usr/bin/env bash
# Configures and builds everything into ./build (or $VEK_BUILD_DIR), with
# $VEK_BUILD_JOBS compilers at once (default: one a core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VEK_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" --parallel "${VEK_BUILD_JOBS:-$(nproc)}"
