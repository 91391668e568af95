#!/usr/bin/env bash
# Fails on an include that runs upward: each source folder has a level and may
# include only folders of a lower level (and itself). Feature folders share a
# level and stay out of each other. exchange/ (workbooks, export, print preview)
# sits below them, since the user list and the list reports print and export
# through it. tests/ and bench/ may include anything.
#
# Usage: check-includes.sh [SOURCE_DIR [QTWIDGETS_INCLUDE_DIR]]
# With the second argument the widget-free folders are also checked for
# QtWidgets headers.
set -euo pipefail

root=${1:-$(dirname "$0")/..}
widgets_dir=${2:-}
cd "$root"

declare -A level=(
    [common]=1
    [data]=2
    [forms]=3
    [exchange]=4
    [users]=5 [records]=5 [waybill]=5 [reports]=5 [maintenance]=5
    [app]=6
)
exempt=" tests bench scripts resources "
widget_free=" common data "

failed=0
report() {
    echo "$1" >&2
    failed=1
}

for dir in */; do
    dir=${dir%/}
    [[ $exempt == *" $dir "* ]] && continue
    [[ -f $dir/CMakeCache.txt ]] && continue # a build folder
    sources=$(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
    [[ -z $sources ]] && continue
    if [[ -z ${level[$dir]:-} ]]; then
        report "$dir/: source folder without a level; add it to scripts/check-includes.sh"
        continue
    fi
    mine=${level[$dir]}
    while IFS=: read -r file line target; do
        to=${target%%/*}
        to_level=${level[$to]:-}
        if [[ -z $to_level ]]; then
            report "$file:$line: includes \"$target\" from a folder outside the layers"
        elif ((to_level > mine)); then
            report "$file:$line: $dir (level $mine) includes \"$target\" (level $to_level)"
        elif ((to_level == mine)) && [[ $to != "$dir" ]]; then
            report "$file:$line: feature $dir includes \"$target\" of another feature"
        fi
    done < <(grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' $sources |
             sed -E 's/^([^:]*):([0-9]+):.*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1:\2:\3/')

    if [[ -n $widgets_dir && $widget_free == *" $dir "* ]]; then
        while IFS=: read -r file line header; do
            if [[ $header == QtWidgets* || -f $widgets_dir/$header ]]; then
                report "$file:$line: $dir stays widget-free but includes <$header>"
            fi
        done < <(grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' $sources |
                 sed -E 's/^([^:]*):([0-9]+):.*#[[:space:]]*include[[:space:]]*<([^>]*)>.*/\1:\2:\3/')
    fi
done

if ((failed)); then
    echo "check-includes: includes must run bottom-up: common, data, forms, features, app" >&2
    exit 1
fi
echo "check-includes: every include runs bottom-up"
