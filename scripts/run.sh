#!/usr/bin/env bash
# Builds Tellurix into build/ and starts it on the bundled sample landscape.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"
cd build
exec ./tellurix "${1:-sample.lnd}"
