#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite on a private
# virtual X display of its own.
#   ./test.sh             the suite
#   ./test.sh --sanitize  the suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#   ./test.sh --fuzz      a short fuzz run of the JSON reader and of the script parser (clang,
#                         sanitizers)
#   --display             (with any of the above) the window tests run on $DISPLAY instead,
#                         where they take over the pointer and the keyboard focus
set -euo pipefail
cd "$(dirname "$0")"

mode=""
own_display=false
for argument in "$@"; do
    case "$argument" in
        --display) own_display=true ;;
        *)
            if [ -n "$mode" ]; then
                echo "usage: $0 [--sanitize | --fuzz] [--display]" >&2
                exit 2
            fi
            mode="$argument"
            ;;
    esac
done

tools/setup.sh

jobs="$(nproc)"
targets=()
# A warning of either compiler fails the build, in every mode.
warnings_as_errors=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON
case "$mode" in
    "")
        dir=build
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            "$warnings_as_errors" >/dev/null
        labels=(-LE fuzz)
        ;;
    --sanitize)
        dir=build-sanitize
        cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSCENELAB_SANITIZE=ON \
            -DSCENELAB_BUILD_BENCH=OFF "$warnings_as_errors" >/dev/null
        labels=(-LE fuzz)
        # The leak checker's record of dynamically loaded thread-local storage (the GL
        # driver's) now and then holds a block of nonsense bounds, such as 0xa72 to
        # 0x1800001b74, and scanning it at exit crashes the checker ("Tracer caught signal
        # 11"). Without that record, our code's own thread-local storage is still scanned:
        # it is linked into the executables.
        export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
        export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        # The software GL driver's worker threads can be half gone when the leak checker
        # stops the process at exit, and its tracer then crashes; drawing on the calling
        # thread alone leaves it nothing to trip over.
        export LP_NUM_THREADS=0
        ;;
    --fuzz)
        dir=build-fuzz
        CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DSCENELAB_FUZZ=ON -DSCENELAB_SANITIZE=ON -DSCENELAB_BUILD_BENCH=OFF \
            "$warnings_as_errors" >/dev/null
        labels=(-L fuzz)
        targets=(--target veldrin_fuzz --target script_fuzz)
        export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        ;;
    *)
        echo "usage: $0 [--sanitize | --fuzz] [--display]" >&2
        exit 2
        ;;
esac

cmake --build "$dir" -j "$jobs" "${targets[@]}"

# The window tests drive the pointer and the keyboard and resize windows, so by default they
# get a display of their own, whatever DISPLAY holds: the user's own windows stay out of their
# way. By default Xvfb resets whenever its last client leaves, and a test connecting during the
# reset fails to open the display (about one connection in 1500 with three at a time);
# -noreset keeps the server up between tests.
run_tests=(ctest --test-dir "$dir" --output-on-failure --timeout 300 -j "$jobs" "${labels[@]}")
if [ "$own_display" = true ]; then
    if [ -z "${DISPLAY:-}" ]; then
        echo "$0: --display needs DISPLAY set" >&2
        exit 2
    fi
    exec "${run_tests[@]}"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${run_tests[@]}"
