# Shared by scripts/run and scripts/test: install missing Debian packages, configure, build.
set -euo pipefail

LEXO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LEXO_BUILD="${LEXO_BUILD_DIR:-$LEXO_ROOT/build}"

LEXO_PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-multimedia-dev
  # Tests queue input as the window system does (QWindowSystemInterface).
  qt6-base-private-dev
  libsqlcipher-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  espeak-ng sqlite3 fonts-dejavu-core
  # Chinese meanings show only where a font named with "GB" (or 宋体, 黑体) is installed.
  fonts-arphic-gbsn00lp
  clang libclang-rt-14-dev
)

lexo_install_missing() {
  local missing=()
  for p in "${LEXO_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

lexo_build() {
  local launcher=()
  # ccache is optional; paths under the tree are hashed relative to it so clones share objects.
  if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$LEXO_ROOT"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$LEXO_ROOT" -B "$LEXO_BUILD" -G Ninja "${launcher[@]}" "$@" >/dev/null
  cmake --build "$LEXO_BUILD" -j "$(nproc)" ${LEXO_BUILD_TARGETS:-}
}
