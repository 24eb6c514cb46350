#!/usr/bin/env bash
# The Debian packages made of the suite's build by `cpack -G DEB`, looked into as apt would
# see them: their names, fields, contents and the dependencies computed from the binaries.
# (Installing them is for a machine of one's own: README.md says how.)
#
#   deb_test.sh BUILD CPACK
set -uo pipefail

build_dir=$1
cpack=$2

mkdir -p "$build_dir/Testing/Temporary" || exit 1
work=$(mktemp -d "$build_dir/Testing/Temporary/deb.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The packages go to a directory of the test's own; the build directory is only read.
if ! output=$(cd "$build_dir" && timeout 240 "$cpack" -G DEB -B "$work" 2>&1); then
    echo "$output" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
architecture=$(dpkg --print-architecture)
program_deb=$work/scenelab_${version}-1_${architecture}.deb
dev_deb=$work/libveldrin-dev_${version}-1_${architecture}.deb
for deb in "$program_deb" "$dev_deb"; do
    [[ -f $deb ]] || { fail "no $(basename "$deb") among: $(cd "$work" && ls ./*.deb)"; exit 1; }
done

# package | a file it must hold (path in the package)
contents=(
    "$program_deb|./usr/bin/scenelab"
    "$program_deb|./usr/bin/scene_runner"
    "$program_deb|./usr/share/applications/scenelab.desktop"
    "$program_deb|./usr/share/icons/hicolor/scalable/apps/scenelab.svg"
    "$program_deb|./usr/share/man/man1/scenelab.1"
    "$program_deb|./usr/share/man/man1/scene_runner.1"
    "$dev_deb|./usr/include/veldrin/Veldrin.h"
    "$dev_deb|./usr/include/veldrin/physics/physics.h"
    "$dev_deb|./usr/lib/cmake/Veldrin/VeldrinConfig.cmake"
    "$dev_deb|./usr/lib/cmake/Veldrin/VeldrinConfigVersion.cmake"
    "$dev_deb|./usr/lib/pkgconfig/veldrin.pc"
)
for deb in "$program_deb" "$dev_deb"; do
    dpkg-deb -c "$deb" | awk '{ print $6 }' >"$deb.files" || fail "dpkg-deb -c $(basename "$deb")"
    outside=$(grep -v '^\./usr/' "$deb.files" | grep -vx '\./')
    [[ -z $outside ]] || fail "$(basename "$deb") installs outside /usr: $outside"
done
for entry in "${contents[@]}"; do
    IFS='|' read -r deb path <<<"$entry"
    grep -qxF "$path" "$deb.files" || fail "$(basename "$deb") does not hold $path"
done
# The library is in one package only, as an archive or a shared object with its link.
grep -qE '^\./usr/lib/libveldrin\.(a|so)$' "$dev_deb.files" ||
    fail "libveldrin-dev holds no libveldrin.a or libveldrin.so"
if grep -q 'libveldrin' "$program_deb.files"; then
    grep -qE '^\./usr/lib/libveldrin\.so\.[0-9]+' "$program_deb.files" ||
        fail "scenelab holds a libveldrin that is not the shared object"
fi

# package | field | what it must hold (an extended regular expression)
fields=(
    "$program_deb|Package|^scenelab$"
    "$program_deb|Version|^${version}-1$"
    "$program_deb|Architecture|^${architecture}$"
    "$program_deb|Section|^science$"
    "$program_deb|Maintainer|."
    "$program_deb|Description|^Box2D physics demonstration scenes$"
    # Computed by dpkg-shlibdeps from the programs: the libraries they load, with versions.
    "$program_deb|Depends|(^|, )libbox2d2 \\(>= 2\\.4\\.1\\)(,|$)"
    "$program_deb|Depends|(^|, )libbox2d2 \\(<< 2\\.4\\.2~\\)(,|$)"
    "$program_deb|Depends|(^|, )libjsoncpp25 \\(>= [0-9.]+\\)(,|$)"
    "$program_deb|Depends|(^|, )libglut3\\.12 "
    "$program_deb|Depends|(^|, )libc6 \\(>= [0-9.]+\\)(,|$)"
    "$program_deb|Depends|(^|, )libstdc\\+\\+6 "
    "$dev_deb|Package|^libveldrin-dev$"
    "$dev_deb|Section|^libdevel$"
    "$dev_deb|Depends|(^|, )libbox2d-dev \\(>= 2\\.4\\.1\\), libbox2d-dev \\(<< 2\\.4\\.2~\\)"
    "$dev_deb|Depends|(^|, )libjsoncpp-dev(,|$)"
)
for entry in "${fields[@]}"; do
    IFS='|' read -r deb field pattern <<<"$entry"
    value=$(dpkg-deb -f "$deb" "$field" | head -1)
    grep -qE -- "$pattern" <<<"$value" ||
        fail "$(basename "$deb"): $field is '$value', not matching $pattern"
done

# The packaged programs are stripped and start: --help needs no display.
extracted=$work/extracted
dpkg-deb -x "$program_deb" "$extracted" || fail "dpkg-deb -x"
for program in scenelab scene_runner; do
    binary=$extracted/usr/bin/$program
    file "$binary" | grep -q ', stripped' || fail "$program is not stripped: $(file "$binary")"
    if [[ -z $(find "$extracted" -name 'libveldrin.so*') ]]; then
        help=$(env -u DISPLAY timeout 10 "$binary" --help 2>&1) ||
            fail "the packaged $program --help: $help"
        [[ $help == "usage: $program "* ]] || fail "the packaged $program --help printed: $help"
    fi
done

if [[ $failures -ne 0 ]]; then
    echo "scenelab: $(dpkg-deb -f "$program_deb" Depends)" >&2
    exit 1
fi
echo "packages: $(basename "$program_deb") (Depends: $(dpkg-deb -f "$program_deb" Depends))"
echo "          $(basename "$dev_deb") (Depends: $(dpkg-deb -f "$dev_deb" Depends))"
