#!/usr/bin/env bash
# Installs what is needed, builds, prepares the database on first use and
# starts the program. An existing database is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${QZ_BUILD_DIR:-build}
"$build_dir/app/qingzhou-setup"
exec "$build_dir/app/qingzhou" "$@"
