# Installs the Debian packages the project needs, only those missing.
# Sourced by the scripts in scripts/; quiet when everything is there.

VR_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev
  libx11-dev libxtst-dev libxext-dev libxrender-dev libxrandr-dev libxinerama-dev
  libxft-dev libfontconfig-dev fonts-dejavu-core
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri mesa-utils
  libdw-dev
  xvfb xauth x11-utils x11-apps xclip xdotool openbox
  imagemagick pngcheck gzip
  libfltk1.3-dev desktop-file-utils
  python3-gi gir1.2-gtk-3.0
  clang libclang-rt-14-dev
  valgrind libmimalloc-dev libjemalloc-dev libgoogle-perftools-dev
  locales
)

vr_install_deps() {
  local missing=()
  local pkg
  for pkg in "${VR_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

vr_jobs() {
  nproc 2>/dev/null || echo 2
}

# ccache keys on paths relative to the checkout, so a clone in another folder
# (CI's) reuses what earlier builds compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
