#!/usr/bin/env bash
# The tree configured against Box2D packages of its own making (a box2d-config.cmake and,
# but in one case, a box2d-config-version.cmake in a temporary directory): any release but
# the pinned one stops the configuration with a message naming the version found, and the
# pinned one passes the check.
#
#   library_pin_test.sh SOURCE CMAKE GENERATOR CXX
set -uo pipefail

source_dir=$1
cmake=$2
generator=$3
cxx=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/box2d_pin.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

# A package directory that says it is Box2D VERSION ("" : no version file at all).
make_package() {
    local dir=$1 version=$2
    mkdir -p "$dir"
    echo 'add_library(box2d::box2d INTERFACE IMPORTED)' >"$dir/box2d-config.cmake"
    if [[ -n $version ]]; then
        cat >"$dir/box2d-config-version.cmake" <<VERSION
set(PACKAGE_VERSION "$version")
set(PACKAGE_VERSION_COMPATIBLE TRUE)
if(PACKAGE_FIND_VERSION STREQUAL PACKAGE_VERSION)
    set(PACKAGE_VERSION_EXACT TRUE)
endif()
VERSION
    fi
}

# Configures the tree (the serializer alone, nothing built) against the package.
configure() {
    local package=$1 build=$2
    timeout 60 "$cmake" -S "$source_dir" -B "$build" -G "$generator" \
        -DCMAKE_CXX_COMPILER="$cxx" -DSCENELAB_BUILD_PROGRAM=OFF -DSCENELAB_BUILD_TESTS=OFF \
        -DSCENELAB_BUILD_BENCH=OFF -Dbox2d_DIR="$package" 2>&1
}

# name | version the package says | whether the configuration must stop | what the output names
cases=(
    "next patch release|2.4.2|stops|version 2.4.2"
    "earlier patch release|2.4.0|stops|version 2.4.0"
    "next minor release|2.5.0|stops|version 2.5.0"
    "no version file| |stops|of unknown version (no version file)"
    "the pinned release|2.4.1|passes|"
)

index=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name version expected named <<<"$entry"
    version=${version// /}
    index=$((index + 1))
    package=$work/package$index
    make_package "$package" "$version"
    output=$(configure "$package" "$work/build$index")
    status=$?
    # CMake wraps a message's lines: compare with the whitespace run together.
    joined=$(tr -s ' \n' ' ' <<<"$output")
    problem=""
    if [[ $expected == stops ]]; then
        if [[ $status -eq 0 ]]; then
            problem="configured without error"
        elif ! grep -qF "Box2D 2.4.1 exactly is required" <<<"$joined"; then
            problem="stopped (status $status) without the pin's message"
        elif ! grep -qF "Found Box2D $named at $package/box2d-config.cmake" <<<"$joined"; then
            problem="the message does not name '$named' at the package's file"
        fi
    elif [[ $status -ne 0 ]]; then
        problem="stopped (status $status)"
    elif grep -qF "exactly is required" <<<"$joined"; then
        problem="passed but printed the pin's message"
    fi
    if [[ -n $problem ]]; then
        echo "FAIL: $name ($version): $problem. Output:" >&2
        echo "$output" >&2
        failures=$((failures + 1))
    fi
done

if [[ $failures -ne 0 ]]; then
    exit 1
fi
echo "every case as expected"
