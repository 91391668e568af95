#!/usr/bin/env bash
# Runs the include check on small made-up trees: each case names one file,
# one line in it, and whether the check must pass.
set -uo pipefail

check=$1
widgets_dir=$(mktemp -d)
touch "$widgets_dir/QWidget"
work=$(mktemp -d)
trap 'rm -rf "$work" "$widgets_dir"' EXIT

failures=0
run_case() { # expect file line
    local expect=$1 file=$2 line=$3
    local tree=$work/tree
    rm -rf "$tree"
    mkdir -p "$tree"/{common,data,forms,users,waybill,app,tests,bench}
    for dir in common data forms users waybill app; do
        echo '#include "common/Base.h"' > "$tree/$dir/Base.h"
    done
    mkdir -p "$(dirname "$tree/$file")"
    echo "$line" >> "$tree/$file"
    if bash "$check" "$tree" "$widgets_dir" > "$work/out" 2>&1; then got=pass; else got=fail; fi
    if [[ $got != "$expect" ]]; then
        echo "FAILED: $file with '$line' should $expect, check said:" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    elif [[ $expect == fail ]] && ! grep -qE "^($file|${file%%/*}/):" "$work/out"; then
        echo "FAILED: $file with '$line' was refused without naming the file:" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    fi
}

# Downward and same-folder includes.
run_case pass data/X.cpp '#include "common/Clock.h"'
run_case pass forms/X.cpp '#include "data/QZQueryUnit.h"'
run_case pass users/X.cpp '#include "forms/FormShell.h"'
run_case pass app/X.cpp '#include "users/UserRights.h"'
run_case pass app/X.cpp '#include "app/Y.h"'
run_case pass forms/X.cpp '#include <QWidget>'
run_case pass common/X.cpp '#include <QString>'
# tests and benchmarks may include anything.
run_case pass tests/X.cpp '#include "app/MainFormUnit.h"'
run_case pass bench/X.cpp '#include "app/MainFormUnit.h"'
# Upward, sideways between features, outside the layers, widgets in core.
run_case fail common/X.cpp '#include "app/MessageRoutines.h"'
run_case fail common/X.h '#include "data/Database.h"'
run_case fail data/X.cpp '  #  include "forms/QZEditUnit.h"'
run_case fail forms/X.h '#include "users/UserRights.h"'
run_case fail users/X.cpp '#include "app/MainFormUnit.h"'
run_case fail users/X.cpp '#include "waybill/Layout.h"'
run_case fail data/X.cpp '#include "tests/support/TestDatabase.h"'
run_case fail common/X.cpp '#include <QWidget>'
run_case fail data/X.h '#include <QtWidgets/QWidget>'
# A new source folder must be given a level.
run_case fail printing/X.cpp '#include "common/Clock.h"'

if ((failures)); then
    echo "$failures case(s) failed" >&2
    exit 1
fi
echo "all cases behave"
