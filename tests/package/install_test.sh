#!/usr/bin/env bash
# The programs as a user installs them: the suite's build installed into a temporary prefix
# in the build tree, and what was installed used from there.
#
#   install_test.sh files BUILD CMAKE
#       the files, both programs' --help without a display, their manual pages read with
#       man -l against --help, the desktop entry and its icon
#   install_test.sh run BUILD CMAKE
#       the installed scene_runner runs a scene (needs a display; exit status 77, skipped,
#       without one)
set -uo pipefail

mode=$1
build_dir=$2
cmake=$3

mkdir -p "$build_dir/Testing/Temporary" || exit 1
work=$(mktemp -d "$build_dir/Testing/Temporary/install.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

if ! output=$("$cmake" --install "$build_dir" --prefix "$prefix" 2>&1); then
    echo "$output" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi

if [[ $mode == run ]]; then
    if [[ -z ${DISPLAY:-} ]] || ! xdpyinfo >/dev/null 2>&1; then
        echo "no X display: the runner is not run"
        exit 77
    fi
    output=$(timeout 60 "$prefix/bin/scene_runner" --scene Pyramid --frames 10 2>&1)
    status=$?
    [[ $status -eq 0 ]] || fail "scene_runner --scene Pyramid --frames 10: status $status"
    grep -qx 'scene: Pyramid (row [0-9]*)' <<<"$output" || fail "no scene line"
    grep -qx 'frames: 10' <<<"$output" || fail "no frames line"
    grep -qx 'bodies: [1-9][0-9]*' <<<"$output" || fail "no bodies line"
    [[ $failures -eq 0 ]] || { echo "$output" >&2; exit 1; }
    echo "the installed runner ran Pyramid"
    exit 0
fi

for file in bin/scenelab bin/scene_runner share/applications/scenelab.desktop \
    share/icons/hicolor/scalable/apps/scenelab.svg share/man/man1/scenelab.1 \
    share/man/man1/scene_runner.1 include/veldrin/Veldrin.h; do
    [[ -f $prefix/$file ]] || fail "not installed: $file"
done
for program in scenelab scene_runner; do
    [[ -x $prefix/bin/$program ]] || fail "bin/$program is not executable"
done

# The words of a text, one a line, as man lays it out, so that line breaks do not count.
words() { tr -s ' \t' '\n\n' | sed '/^$/d'; }

for program in scenelab scene_runner; do
    # --help needs no display, and the page gives every word of it, in its order.
    help=$(env -u DISPLAY timeout 10 "$prefix/bin/$program" --help 2>&1)
    status=$?
    [[ $status -eq 0 ]] || fail "$program --help without a display: status $status: $help"
    [[ $help == "usage: $program "* ]] || fail "$program --help does not start with its usage"
    page=$prefix/share/man/man1/$program.1
    manual=$(LC_ALL=C MANWIDTH=100 timeout 20 man -l "$page" 2>"$work/man.err")
    status=$?
    if [[ $status -ne 0 || -s $work/man.err ]]; then
        fail "man -l $program.1: status $status: $(cat "$work/man.err")"
        continue
    fi
    grep -qE "^ +$program - " <<<"$manual" || fail "$program.1 has no NAME line for $program"
    # Every option of --help is a term of its own on the page.
    for option in $(grep -oE '^  (-[a-z], )?--[a-z-]+' <<<"$help" | grep -oE -- '--[a-z-]+'); do
        grep -qE "^ +(-[a-z], )?$option( |$)" <<<"$manual" ||
            fail "$program.1 has no entry for $option"
    done
    # Every word of --help ("usage:" aside), in order, among the page's words.
    missing=$(awk 'NR == FNR { page[++n] = $0; next }
                   FNR == 1 && $0 == "usage:" { next }
                   { while (at < n && page[++at] != $0) {}
                     if (page[at] != $0) { print "\"" $0 "\" (word " FNR ")"; exit } }' \
        <(words <<<"$manual") <(words <<<"$help"))
    [[ -z $missing ]] || fail "$program.1 lacks --help's text from $missing on"
done

desktop=$prefix/share/applications/scenelab.desktop
if command -v desktop-file-validate >/dev/null; then
    output=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $output"
    [[ -z $output ]] || fail "desktop-file-validate has remarks: $output"
else
    echo "desktop-file-validate is not installed: the entry is not validated"
fi
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[[ -x $prefix/bin/$exec_program ]] || fail "the entry's Exec ($exec_program) is not installed"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] ||
    fail "the entry's Icon ($icon) is not installed"
# The icon is an SVG document drawn from the scene's bodies.
python3 - "$prefix/share/icons/hicolor/scalable/apps/scenelab.svg" <<'PYTHON' || fail "the icon"
import sys
import xml.etree.ElementTree as tree
root = tree.parse(sys.argv[1]).getroot()
assert root.tag == "{http://www.w3.org/2000/svg}svg", root.tag
polygons = root.findall(".//{http://www.w3.org/2000/svg}polygon")
assert len(polygons) > 100, "%d polygons" % len(polygons)
PYTHON

if [[ $failures -ne 0 ]]; then
    exit 1
fi
echo "installed: programs, manual pages, desktop entry and icon"
