# Installs the Debian packages the project needs, only those missing.
# Sourced by the scripts in scripts/; quiet when everything is there.

VR_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev
  libx11-dev libxtst-dev libxext-dev libxrender-dev libxrandr-dev libxinerama-dev libxfixes-dev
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

# The Windows cross build and Wine (scripts/test-windows); wine32 needs Debian's
# i386 architecture, which vr_install_win32_deps adds.
VR_WIN32_PACKAGES=(
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev
  googletest dpkg-dev wine wine32
)

vr_install_deps() {
  vr_install_packages "${VR_PACKAGES[@]}"
}

vr_install_win32_deps() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture for wine32"
    if [ "$(id -u)" -ne 0 ]; then sudo dpkg --add-architecture i386; else dpkg --add-architecture i386; fi
  fi
  vr_install_packages "${VR_WIN32_PACKAGES[@]}"
}

# Installs those of the packages that are missing.
vr_install_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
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
# (CI's) reuses what earlier builds compiled. Debug builds would otherwise also
# key on the folder the compiler runs in.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR=1
