# Shared helpers of the build, test and run scripts. Sourced, not run.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# Debian packages that building the Linux program and the recorder takes,
# with the face the settings dialog shows: all that scripts/run.sh installs.
# gettext compiles the message catalogues (msgfmt), also for the Windows
# build, and extracts their texts (xgettext, scripts/po.sh).
PG_BUILD_PACKAGES=(
  cmake g++ make pkg-config gettext
  nlohmann-json3-dev libpng-dev libgif-dev
  libsdl2-dev libx11-dev libx11-xcb-dev libxcb-shm0-dev libxext-dev libxrandr-dev libgtk-3-dev
  libfontconfig-dev
  libwayland-dev
  fonts-ipafont-gothic
)
# On top of that, for scripts/package.sh: CPack finds the package's
# dependencies with dpkg-shlibdeps, and the files to look at with file.
PG_PACKAGE_PACKAGES=(dpkg-dev file)
# On top of both, for the tests and the benchmarks: the Wayland tests' headless
# compositors and their screenshot, key and idle tools; MATE's saver, with a
# session bus of its own; the schema compiler for the wallpaper's tests;
# dbus-x11, whose dbus-launch D-Bus's autolaunch runs, so that a test can see
# that the program never starts a session bus.
PG_TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libxtst-dev libxdamage-dev xvfb xauth xdotool x11-utils x11-apps imagemagick python3
  desktop-file-utils man-db xscreensaver xsecurelock gifsicle fonts-dejavu-core lintian
  libglib2.0-bin sway xwayland grim wtype swayidle weston mate-screensaver dbus-daemon
  dbus-x11
)
# Of those, what scripts/pictures.sh takes beyond the build: gifsicle cuts
# the README's animation, the rest takes the dialog's picture on a screen of
# its own.
PG_PICTURE_PACKAGES=(gifsicle xvfb xdotool imagemagick python3)
# Everything scripts/test.sh needs for the Linux build and its tests.
PG_PACKAGES=("${PG_BUILD_PACKAGES[@]}" "${PG_PACKAGE_PACKAGES[@]}" "${PG_TEST_PACKAGES[@]}")
# Packages of the Windows cross build and its downloads (ImageMagick draws
# the icon, NSIS makes the installer): what scripts/package.sh adds.
PG_WIN32_BUILD_PACKAGES=(mingw-w64 imagemagick nsis)
# With its tests under Wine (i386).
PG_WIN32_PACKAGES=("${PG_WIN32_BUILD_PACKAGES[@]}" wine wine32:i386 python3 locales)
# clang++ for the second compiler's build, with its sanitizer and libFuzzer
# run-time libraries for the fuzz targets, and the tree's formatter and
# linter (.clang-format, .clang-tidy).
PG_CLANG_PACKAGES=(clang libclang-rt-14-dev clang-format clang-tidy)

# The C++ files of the tree: the tracked ones in a git checkout, else all.
cxx_sources() {
  if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$ROOT" ls-files -- '*.cpp' '*.h'
  else
    (cd "$ROOT" && find . -path ./build -prune -o -path './build-*' -prune -o \
      \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||')
  fi
}

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

# ensure_packages PKG...: installs what is missing when run as root; else
# prints the apt-get line to run and fails.
ensure_packages() {
  local missing
  missing=$(missing_packages "$@" | tr '\n' ' ')
  [[ -z ${missing// /} ]] && return 0
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: $missing"
    if [[ $missing == *":i386"* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      dpkg --add-architecture i386
    fi
    export DEBIAN_FRONTEND=noninteractive
    # With the recommended packages: the GTK theme, icons and fonts that the
    # dialog's reference picture was taken with come in through them.
    apt-get update -q >/dev/null && apt-get install -y -q $missing >/dev/null \
      || { echo "apt-get install failed for: $missing" >&2; return 1; }
  else
    echo "Missing Debian packages. Install them with:" >&2
    if [[ $missing == *":i386"* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      echo "  sudo dpkg --add-architecture i386 && sudo apt-get update" >&2
    fi
    echo "  sudo apt-get install $missing" >&2
    return 1
  fi
}

# ensure_locales NAME...: generates missing glibc locales (e.g. ja_JP.UTF-8,
# which the GTK windows are tested in, and the Wine tests run in so that Wine
# uses code page 932). Root only; otherwise prints what to do and fails.
ensure_locales() {
  local l missing=()
  for l in "$@"; do
    locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || missing+=("$l")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing locales ${missing[*]}: enable them in /etc/locale.gen and run locale-gen" >&2
    return 1
  fi
  ensure_packages locales
  for l in "${missing[@]}"; do
    grep -q "^$l UTF-8" /etc/locale.gen 2>/dev/null || echo "$l UTF-8" >>/etc/locale.gen
  done
  locale-gen >/dev/null
}
