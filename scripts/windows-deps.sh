#!/usr/bin/env bash
# Builds the libraries that the Windows build links, as static libraries for 64-bit Windows,
# from Debian 12's own source packages: Highway, libsodium, Google Benchmark (fetched with
# apt-get source through scripts/windows-deps.sources, with apt's state and cache kept in the
# build folder so that the machine's apt configuration is not touched) and GoogleTest (from
# /usr/src/googletest, which Debian ships as source).
#
# Usage: windows-deps.sh DEPS_FOLDER. Installs into DEPS_FOLDER/install; a library already
# built there (its stamp names the source version) is not built again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$deps/install
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${ORVEL_JOBS:-$(nproc)}
mkdir -p "$prefix" "$deps/stamps"

# Source package name, and the version that Debian 12 ships.
PACKAGES=(highway:1.0.3 libsodium:1.0.18 benchmark:1.7.1)

apt_dir=$deps/apt
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/orvel.sources"
  -o "Dir::Etc::SourceParts=/dev/null"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::State::status=/var/lib/dpkg/status"
  -o "APT::Sandbox::User=$(id -un)"
)

apt_update() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  cp "$root/scripts/windows-deps.sources" "$apt_dir/orvel.sources"
  apt-get "${apt_opts[@]}" -q update >/dev/null
}

fetch() { # package version -> unpacked folder in $deps/src
  local pkg=$1 version=$2
  rm -rf "$deps/src/$pkg" && mkdir -p "$deps/src/$pkg"
  (cd "$deps/src/$pkg" && apt-get "${apt_opts[@]}" -q source "$pkg=$(apt_version "$pkg" "$version")" >/dev/null)
  local dir
  dir=$(find "$deps/src/$pkg" -mindepth 1 -maxdepth 1 -type d -name "$pkg-$version*" | head -n 1)
  [ -n "$dir" ] || { echo "windows-deps: no source of $pkg $version unpacked" >&2; exit 1; }
  echo "$dir"
}

# The newest Debian revision of the upstream version (a security update keeps its version).
apt_version() {
  apt-cache "${apt_opts[@]}" showsrc "$1" | awk -v v="$2" '
    /^Package: /{p=$2} /^Version: /{ if (p==pkg && index($2, v"-")==1) print $2 }' pkg="$1" |
    sort -V | tail -n 1
}

cmake_build() { # source folder, name, extra options...
  local src=$1 name=$2
  shift 2
  cmake -S "$src" -B "$deps/build/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >/dev/null
  cmake --build "$deps/build/$name" -j "$jobs" >/dev/null
  cmake --install "$deps/build/$name" >/dev/null
}

updated=0
for entry in "${PACKAGES[@]}" googletest:system; do
  pkg=${entry%%:*}
  version=${entry#*:}
  if [ "$pkg" = googletest ]; then
    version=$(dpkg-query -W -f='${Version}' googletest)
  fi
  stamp=$deps/stamps/$pkg-$version
  [ -f "$stamp" ] && continue
  echo "windows-deps: building $pkg $version for Windows"
  if [ "$pkg" != googletest ] && [ "$updated" = 0 ]; then
    apt_update
    updated=1
  fi
  case $pkg in
  highway)
    src=$(fetch "$pkg" "$version")
    cmake_build "$src" "$pkg" -DHWY_ENABLE_TESTS=OFF -DHWY_ENABLE_EXAMPLES=OFF \
      -DHWY_ENABLE_CONTRIB=OFF -DHWY_ENABLE_INSTALL=ON -DHWY_WARNINGS_ARE_ERRORS=OFF
    ;;
  benchmark)
    src=$(fetch "$pkg" "$version")
    cmake_build "$src" "$pkg" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
      -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DGIT_VERSION="$version" -DBENCHMARK_INSTALL_DOCS=OFF
    ;;
  googletest)
    cmake_build /usr/src/googletest "$pkg" -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
    ;;
  libsodium)
    src=$(fetch "$pkg" "$version")
    # The source package has no generated configure script; Debian's build makes it the same way.
    (cd "$src" && autoreconf -fi >/dev/null 2>&1)
    rm -rf "$deps/build/$pkg" && mkdir -p "$deps/build/$pkg"
    (cd "$deps/build/$pkg" &&
      "$src/configure" -q --host=x86_64-w64-mingw32 --prefix="$prefix" --disable-shared \
        --enable-static --disable-dependency-tracking \
        CC=x86_64-w64-mingw32-gcc-posix CFLAGS="-O2 -Wa,-muse-unaligned-vector-move" >/dev/null &&
      make -s -j "$jobs" >/dev/null 2>&1 && make -s install >/dev/null)
    ;;
  esac
  touch "$stamp"
done
