#!/usr/bin/env bash
# Cross-builds the project's dependencies for 64-bit Windows from Debian's source packages into
# PREFIX: GLM and GoogleTest, libjpeg-turbo, zlib, libpng, libdeflate, SDL2 and Bullet as static
# libraries, libepoxy as a DLL
# (it sets itself up when its DLL is loaded). Called by scripts/build-windows.sh, which caches PREFIX.
# Usage: build-deps.sh PREFIX WORKDIR TOOLCHAIN_FILE
set -euo pipefail
prefix="$1" work="$2" toolchain="$3"
jobs="$(nproc)"
mkdir -p "$prefix" "$work"
cd "$work"

# Unpacks a downloaded source package, with Debian's patches when its Debian part is there.
unpack() {
  local pkg="$1" dsc orig
  dsc="$(ls "${pkg}"_*.dsc | head -n 1)"
  if ls "${pkg}"_*.debian.tar.* >/dev/null 2>&1; then
    dpkg-source --no-check -x "$dsc" "src-$pkg" >/dev/null
  else
    orig="$(ls "${pkg}"_*.orig.tar.* | head -n 1)"
    mkdir "src-$pkg"
    tar -xf "$orig" -C "src-$pkg" --strip-components=1
  fi
}

cmake_dep() {
  local src="$1"
  shift
  cmake -S "$src" -B "build-$(basename "$src")" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGAMELIB_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -Wno-dev "$@" >/dev/null
  cmake --build "build-$(basename "$src")" -j "$jobs" >/dev/null
  cmake --install "build-$(basename "$src")" >/dev/null
}

for pkg in glm googletest libjpeg-turbo zlib libpng1.6 libdeflate libsdl2 bullet libepoxy; do
  unpack "$pkg"
done

echo "  GLM (headers)"
mkdir -p "$prefix/include" "$prefix/lib/cmake"
cp -r src-glm/glm "$prefix/include/"
find "$prefix/include/glm" -name CMakeLists.txt -delete
mkdir -p "$prefix/lib/cmake/glm"
cat >"$prefix/lib/cmake/glm/glmConfig.cmake" <<'CONFIG'
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include")
CONFIG

# stb's headers are the same for every target: Debian's own package provides them.
cp -r /usr/include/stb "$prefix/include/"

echo "  GoogleTest"
cmake_dep src-googletest -DINSTALL_GTEST=ON -DBUILD_GMOCK=OFF

echo "  libjpeg-turbo"
cmake_dep src-libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON \
  -DCMAKE_ASM_NASM_COMPILER=nasm -DREQUIRE_SIMD=ON

echo "  zlib"
# Debian's zlib sources come without their Windows makefiles: its few C files make the library.
(cd src-zlib && for c in *.c; do x86_64-w64-mingw32-gcc-posix -O2 -c "$c" & done; wait
 x86_64-w64-mingw32-gcc-ar-posix rcs libz.a ./*.o)
mkdir -p "$prefix/lib/pkgconfig"
cp src-zlib/libz.a "$prefix/lib/"
cp src-zlib/zlib.h src-zlib/zconf.h "$prefix/include/"
cat >"$prefix/lib/pkgconfig/zlib.pc" <<PC
prefix=$prefix
Name: zlib
Description: zlib compression library
Version: 0
Libs: -L\${prefix}/lib -lz
Cflags: -I\${prefix}/include
PC

echo "  libpng"
cmake_dep src-libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"

echo "  libdeflate"
# Its Makefile names a Windows static library libdeflatestatic.lib; it is an ordinary archive.
make -C src-libdeflate -j "$jobs" CC=x86_64-w64-mingw32-gcc-posix \
  AR=x86_64-w64-mingw32-gcc-ar-posix libdeflatestatic.lib >/dev/null
cp src-libdeflate/libdeflatestatic.lib "$prefix/lib/libdeflate.a"
cp src-libdeflate/libdeflate.h "$prefix/include/"
cat >"$prefix/lib/pkgconfig/libdeflate.pc" <<PC
prefix=$prefix
Name: libdeflate
Description: DEFLATE, zlib and gzip compression and decompression
Version: 0
Libs: -L\${prefix}/lib -ldeflate
Cflags: -I\${prefix}/include
PC

echo "  SDL2"
# Video, events and joysticks are all the library uses.
cmake_dep src-libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DSDL_AUDIO=OFF -DSDL_RENDER=OFF

echo "  Bullet"
# Debian's patches make the OpenGL lookup fail in a cross build; the demos that need it are off.
cmake_dep src-bullet -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_BULLET3=OFF \
  -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF

echo "  libepoxy (DLL)"
cat >cross-mingw.txt <<CROSS
[binaries]
c = 'x86_64-w64-mingw32-gcc-posix'
ar = 'x86_64-w64-mingw32-gcc-ar-posix'
strip = 'x86_64-w64-mingw32-strip'
windres = 'x86_64-w64-mingw32-windres'
pkg-config = 'pkg-config'

[properties]
pkg_config_libdir = '$prefix/lib/pkgconfig'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
CROSS
meson setup build-epoxy src-libepoxy --cross-file cross-mingw.txt --prefix "$prefix" \
  --libdir lib --buildtype release -Degl=no -Dx11=false -Dtests=false -Ddocs=false >/dev/null
meson install -C build-epoxy >/dev/null
