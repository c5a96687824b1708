# Shared by the scripts. Sourcing it moves to the top of the tree.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

is_arm() { [[ $(uname -m) == aarch64 ]]; }

# Goes by what a package provides, so that tools from elsewhere are accepted too.
have() {
  case $1 in
    binutils) command -v readelf ;;
    clang) command -v clang++ ;;
    g++-aarch64-linux-gnu) command -v aarch64-linux-gnu-g++ ;;
    libbenchmark-dev) test -e /usr/include/benchmark/benchmark.h ;;
    libc++-dev) clang++ -stdlib=libc++ -E -xc++ - <<<'#include <version>' ;;
    libc++abi-dev) test -e "$(clang++ -print-file-name=libc++abi.so)" ;;
    libclang-rt-dev) clang++ -E -xc++ - <<<'#include <fuzzer/FuzzedDataProvider.h>' ;;
    libgtest-dev) test -d /usr/src/googletest ;;
    ninja-build) command -v ninja ;;
    pdqsort-dev) test -e /usr/include/pdqsort.h ;;
    qemu-user) command -v qemu-aarch64 ;;
    *) command -v "$1" ;;
  esac >/dev/null 2>&1
}

# Installs those of the given Debian packages, and of the tools of every build, that are missing.
require() {
  local package missing=() apt=(env DEBIAN_FRONTEND=noninteractive apt-get --quiet --yes)
  for package in cmake ninja-build clang "$@"; do
    have "$package" || missing+=("$package")
  done
  ((${#missing[@]} > 0)) || return 0

  echo "Installing ${missing[*]}"
  # Without sudo, apt says itself that it needs root, and the message below names the packages.
  ((EUID == 0)) || ! command -v sudo >/dev/null || apt=(sudo "${apt[@]}")
  # One unreachable source fails the update, but need not fail the installation.
  "${apt[@]}" update || true
  if ! "${apt[@]}" install --no-install-recommends --no-remove "${missing[@]}"; then
    echo "error: could not install these Debian packages: ${missing[*]}" >&2
    echo "Install them as root, or what your system has in their place, and try again." >&2
    exit 1
  fi
}

# configure PRESET [CMAKE ARGUMENT...]
configure() { cmake --no-warn-unused-cli --preset "$@" >/dev/null; }

# Runs an AArch64 program, under the emulator unless this machine can run it itself.
run_aarch64() {
  if is_arm; then "$@"; else qemu-aarch64 -L /usr/aarch64-linux-gnu "$@"; fi
}
