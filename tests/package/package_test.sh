#!/usr/bin/env bash
# Veldrin as a user gets it: installed into a temporary prefix, with the example program of
# serialization/README.md (its CMakeLists.txt and main.cpp, taken from the README's text)
# built against the installed copy twice, by a CMake project of its own with
# find_package(Veldrin) and by one compiler line through pkg-config, and each build run.
#
#   package_test.sh installed SOURCE CMAKE GENERATOR CXX BUILD [FLAGS]
#       installs the library of the suite's own build BUILD (static unless it was configured
#       otherwise); FLAGS go to the example's compiler and linker (the sanitizers' flags
#       when the suite is built with them)
#   package_test.sh shared-library-only SOURCE CMAKE GENERATOR CXX
#       configures SOURCE afresh with -DBUILD_SHARED_LIBS=ON -DSCENELAB_BUILD_PROGRAM=OFF,
#       which must not look for the GUI packages, builds and installs that
set -euo pipefail

mode=$1
source_dir=$2
cmake=$3
generator=$4
cxx=$5
build_dir=${6:-}
flags=${7:-}

work=$(mktemp -d "${TMPDIR:-/tmp}/veldrin_package.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
log=$work/log

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs a command with its output kept, shown only when it fails.
quietly() {
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        fail "$*"
    fi
}

case $mode in
    installed)
        quietly "$cmake" --install "$build_dir" --prefix "$prefix"
        ;;
    shared-library-only)
        library=$work/library
        quietly "$cmake" -S "$source_dir" -B "$library" -G "$generator" \
            -DCMAKE_CXX_COMPILER="$cxx" -DBUILD_SHARED_LIBS=ON -DSCENELAB_BUILD_PROGRAM=OFF \
            -DSCENELAB_BUILD_TESTS=OFF -DSCENELAB_BUILD_BENCH=OFF
        if grep -qiE '^(GLUT|OPENGL|IMGUI)_' "$library/CMakeCache.txt"; then
            fail "the library-only configuration looked for the GUI packages"
        fi
        quietly "$cmake" --build "$library" -j 2
        quietly "$cmake" --install "$library" --prefix "$prefix"
        # The library alone: no programs, desktop entry or manual pages.
        for program_part in bin share; do
            [ ! -e "$prefix/$program_part" ] ||
                fail "the library-only build installed $program_part/: $(ls "$prefix/$program_part")"
        done
        ;;
    *)
        fail "unknown mode $mode"
        ;;
esac

[ -f "$prefix/include/veldrin/Veldrin.h" ] || fail "no include/veldrin/Veldrin.h"
[ -f "$prefix/include/veldrin/physics/physics.h" ] || fail "no include/veldrin/physics/physics.h"
[ -n "$(find "$prefix" -path '*/cmake/Veldrin/VeldrinConfig.cmake')" ] || fail "no CMake package"
pc_file=$(find "$prefix" -name veldrin.pc)
[ -n "$pc_file" ] || fail "no veldrin.pc"

# The README's section on programs of their own: its first block of the given language.
readme_block() {
    awk -v fence="\`\`\`$1" '
        /^## / { inside = ($0 == "## Using it in a program of your own") }
        inside && !taking && $0 == fence { taking = 1; next }
        taking && $0 == "```" { exit }
        taking { print }
    ' "$source_dir/serialization/README.md"
}
consumer=$work/consumer
mkdir -p "$consumer"
readme_block cmake >"$consumer/CMakeLists.txt"
readme_block cpp >"$consumer/main.cpp"
grep -q 'find_package(Veldrin' "$consumer/CMakeLists.txt" || fail "no CMake project in the README"
grep -q 'int main' "$consumer/main.cpp" || fail "no example program in the README"

expected='2 bodies, 2 fixtures as the document holds them (3 in the library'"'"'s lists); "box" at (0, 4)'

# Runs one build of the example: a world saved and read back, a write into a missing
# directory refused, and a write cut short (a file size limit of 0, as a full disk would cut
# it) leaving the file that was there as it was.
check_example() {
    local program=$1 how=$2
    local run=$work/run-$how
    mkdir -p "$run"

    local output
    output=$("$program" "$run/world.json" 2>&1) || fail "$how: the example failed: $output"
    [ "$output" = "$expected" ] || fail "$how: printed '$output', expected '$expected'"
    python3 -m json.tool "$run/world.json" >/dev/null || fail "$how: the document is not strict JSON"

    if output=$("$program" "$run/missing/world.json" 2>&1); then
        fail "$how: a write into a missing directory succeeded"
    fi
    grep -qF "Could not open file $run/missing/world.json for writing" <<<"$output" ||
        fail "$how: no message for the missing directory: $output"
    grep -qF "the world was not saved to $run/missing/world.json" <<<"$output" ||
        fail "$how: writeToFile did not return false: $output"

    printf 'the document saved before' >"$run/kept.json"
    if output=$( (ulimit -f 0 && trap '' XFSZ && exec "$program" "$run/kept.json") 2>&1); then
        fail "$how: a write beyond the file size limit succeeded"
    fi
    grep -qF "Could not write file $run/kept.json: File too large" <<<"$output" ||
        fail "$how: no message for the failed write: $output"
    [ "$(cat "$run/kept.json")" = 'the document saved before' ] ||
        fail "$how: the failed write changed the file that was there"
    [ "$(ls -A "$run" | tr '\n' ' ')" = "kept.json world.json " ] ||
        fail "$how: files left behind: $(ls -A "$run")"

    local needs_shared=no
    readelf -d "$program" >"$run/dynamic-section" || fail "$how: readelf failed"
    grep -q 'NEEDED.*libveldrin\.so' "$run/dynamic-section" && needs_shared=yes
    rm "$run/dynamic-section"
    local expect_shared=no
    [ -n "$(find "$prefix" -name 'libveldrin.so*')" ] && expect_shared=yes
    [ "$needs_shared" = "$expect_shared" ] ||
        fail "$how: linked against libveldrin.so: $needs_shared, installed shared: $expect_shared"
    echo "$how: ok"
}

# With CMake, as the README shows it.
quietly "$cmake" -S "$consumer" -B "$consumer/build" -G "$generator" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
quietly "$cmake" --build "$consumer/build"
check_example "$consumer/build/world_example" find_package

# With pkg-config, as the README shows it; a shared library is found at run time through
# the path recorded in the program.
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$pc_file")
pkg_flags=$(pkg-config --cflags --libs veldrin) || fail "pkg-config does not know veldrin"
libdir=$(pkg-config --variable=libdir veldrin)
# shellcheck disable=SC2086 # the flags are words
quietly "$cxx" -std=c++17 $flags "$consumer/main.cpp" $pkg_flags -Wl,-rpath,"$libdir" \
    -o "$work/world_example_pc"
check_example "$work/world_example_pc" pkg-config

# A shared library and no path to it recorded: the loader does not search the prefix, and
# LD_LIBRARY_PATH (serialization/README.md) names it.
if [ -n "$(find "$prefix" -name 'libveldrin.so*')" ]; then
    # shellcheck disable=SC2086 # the flags are words
    quietly "$cxx" -std=c++17 $flags "$consumer/main.cpp" $pkg_flags \
        -o "$work/world_example_bare"
    if output=$(env -u LD_LIBRARY_PATH "$work/world_example_bare" "$work/bare.json" 2>&1); then
        fail "a program without the library's path started: $output"
    fi
    grep -qF "libveldrin.so.1: cannot open shared object file" <<<"$output" ||
        fail "not the loader's message: $output"
    LD_LIBRARY_PATH=$libdir check_example "$work/world_example_bare" LD_LIBRARY_PATH
fi
