#!/usr/bin/env bash
# Checks the Debian packages the game needs and installs the missing ones with apt-get.
# Sourced by scripts/play and scripts/test.
set -euo pipefail

TD_PACKAGES=(
  cmake ninja-build g++ pkg-config git
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev nlohmann-json3-dev
  libspdlog-dev libfmt-dev libsqlite3-dev libstb-dev libvorbis-dev libfreetype-dev libfontconfig-dev
  fonts-dejavu-core libgtest-dev libgmock-dev googletest libbenchmark-dev
)
TD_PACKAGES+=(xdg-utils)  # xdg-open: links from the settings open in the system browser
TD_PACKAGES+=(libsystemd-dev dbus)  # sd-bus: reminders as systemd user timers; dbus-daemon for their tests
TD_PACKAGES+=(emscripten)  # its musl sources: the maths the physics shares with the browser build (src/platform/libm)

td_missing_packages() {
  local missing=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  echo "${missing[@]:-}"
}

td_install_packages() {
  local missing
  missing=$(td_missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local runner=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      runner=(sudo)
    else
      echo "error: these packages are missing and neither root nor sudo is available to install them:" >&2
      echo "  $missing" >&2
      echo "install them with: apt-get install $missing" >&2
      exit 1
    fi
  fi
  # shellcheck disable=SC2086
  if ! { "${runner[@]}" apt-get update -qq && DEBIAN_FRONTEND=noninteractive "${runner[@]}" apt-get install -y -qq $missing; }; then
    echo "error: apt-get could not install: $missing" >&2
    echo "install them by hand with: apt-get install $missing" >&2
    exit 1
  fi
}

# td_configure <build-dir> <build-type> [extra cmake args...]: configures once, then leaves the
# existing configuration alone so that a second run rebuilds nothing needlessly.
td_configure() {
  local dir=$1 type=$2
  shift 2
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$TD_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
  fi
}

TD_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TD_JOBS=${TD_JOBS:-$(nproc)}
