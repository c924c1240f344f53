# Shared by scripts/run, scripts/test and scripts/bench: installs what is missing
# and configures and builds the project.  Source it; do not run it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# ccache hashes paths below the checkout relative to it, so a fresh clone in
# another folder reuses what an earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

# Debian packages the build, the tests and the program need.
PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-l10n-tools qt6-connectivity-dev
  qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev fonts-liberation poppler-utils imagemagick
  libgtest-dev libgmock-dev libbenchmark-dev
  libxlsxwriter-dev unzip
  libcpp-httplib-dev libjs-openlayers libjs-dygraphs chromium
  xvfb xauth locales tzdata openbox xdotool x11-utils
  libreoffice-dev libcups2-dev
  # The live link drives LibreOffice Calc (the SDK above brings only the
  # office's core); the build with windows, not the -nogui one, which ends as
  # soon as a document's window is shown.
  libreoffice-calc
)

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
  fi
}

# The number tests run under a German locale too; the date editors are typed
# into in the short date formats of German, US English and Hungarian.
ensure_locales() {
  local l
  for l in de_DE en_US hu_HU; do
    if ! locale -a 2>/dev/null | grep -qi "^${l}\.utf-\?8$"; then
      localedef -i "$l" -f UTF-8 "$l.UTF-8"
    fi
  done
}

jobs() {
  nproc 2>/dev/null || echo 2
}

# configure_and_build <build dir> [cmake options...]
configure_and_build() {
  local dir="$1"
  shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" --parallel "$(jobs)"
}
