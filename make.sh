#!/usr/bin/env bash
# ./make.sh run | test | sanitize | bench
# Installs the Debian packages that are missing, builds out of tree in build/, then runs.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make pkg-config qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev liberfa-dev fonts-liberation2
          tzdata locales xvfb openbox x11-utils libxcb1-dev)
# The window placement tests run again on an X server of their own (Xvfb) under the openbox
# window manager; xprop (x11-utils) reads what the windows ask of it, and the tests speak to
# the window manager through libxcb.
# The tests run under a comma as decimal separator and set a two-byte one (U+066B) themselves;
# they run again under a locale whose date and time texts are wider than the C locale's.
TEST_LOCALES=(de_DE.UTF-8 ps_AF.UTF-8 ja_JP.UTF-8)

# Root's work (installing packages, generating locales): through sudo for anyone else, and
# only when there is some, so that a user without sudo builds and tests on a ready machine.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "make.sh: needs root or sudo for: $*" >&2
    return 1
  fi
}

install_missing() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

generate_test_locales() {
  local missing=() l
  for l in "${TEST_LOCALES[@]}"; do
    [ "$(LC_ALL="$l" locale charmap 2>/dev/null)" = UTF-8 ] || missing+=("$l")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Generating locales: ${missing[*]}"
  for l in "${missing[@]}"; do
    grep -qxF "$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
  done
  as_root locale-gen --keep-existing
}

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j "$(nproc)"
}

# AddressSanitizer (leaks included; suppressed only in the libraries tools/lsan.supp names,
# none of ours) and UndefinedBehaviorSanitizer; the first report ends the program, so the
# test fails. The build needs the options too: it runs the test programs to list their tests.
sanitize() {
  export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g -DNDEBUG" \
        -DKOVA_SANITIZE=ON -DKOVA_BENCHMARKS=OFF
  cmake --build build-sanitize -j "$(nproc)"
  (cd build-sanitize && LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
}

case "${1:-}" in
  run)
    install_missing
    build
    exec build/Clock
    ;;
  test)
    install_missing
    generate_test_locales
    build
    (cd build && LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen ctest --output-on-failure)
    echo "Again under a locale with a comma as decimal separator:"
    (cd build && LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
    echo "Again under a locale with wider date and time texts:"
    (cd build && LC_ALL=ja_JP.UTF-8 QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
    echo "Again under AddressSanitizer and UndefinedBehaviorSanitizer:"
    sanitize
    ;;
  sanitize)
    install_missing
    generate_test_locales
    sanitize
    ;;
  bench)
    install_missing
    build
    for b in build/bench/*_bench; do "$b"; done
    ;;
  *)
    echo "usage: $0 run|test|sanitize|bench" >&2
    exit 2
    ;;
esac
