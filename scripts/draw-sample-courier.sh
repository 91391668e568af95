#!/usr/bin/env bash
# Draws resources/sample-courier.jpg, the sample courier's form picture.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -O1 scripts/DrawSampleCourierForm.cpp -o "$work/draw" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/draw" resources/sample-courier.jpg
echo "resources/sample-courier.jpg written"
