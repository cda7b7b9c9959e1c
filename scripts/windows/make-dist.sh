#!/usr/bin/env bash
# Lays out BUILD/dist/: the programs, the DLLs they load beyond Windows' own, a README and the
# licence notices of everything linked in or shipped; then packs it as BUILD/GameLib-VERSION-windows-x64.zip.
# Usage: make-dist.sh BUILD PREFIX
set -euo pipefail
build="$1" prefix="$2"
dist="$build/dist"
rm -rf "$dist"
mkdir -p "$dist"
for program in viewer/viewer.exe player/player.exe tools/model-info.exe tools/demo-scene.exe tools/render-scene.exe; do
  [ -f "$build/$program" ] || continue
  x86_64-w64-mingw32-strip -o "$dist/$(basename "$program")" "$build/$program"
done
x86_64-w64-mingw32-strip -o "$dist/libepoxy-0.dll" "$prefix/bin/libepoxy-0.dll"
bash "$(dirname "$0")/check-resources.sh" "$dist"/*.exe

# Every DLL named by a program must be either in the folder or part of Windows.
system_dlls='^(kernel32|user32|gdi32|winmm|imm32|ole32|oleaut32|version|advapi32|setupapi|shell32|msvcrt|opengl32|cfgmgr32|shlwapi|comdlg32|winspool\.drv|dinput8|api-ms-win-.*)(\.dll)?$'
for file in "$dist"/*.exe "$dist"/*.dll; do
  x86_64-w64-mingw32-objdump -p "$file" | awk '/DLL Name:/ {print $3}' | while read -r dll; do
    lower="${dll,,}"
    if ! [[ "$lower" =~ $system_dlls ]] && [ ! -f "$dist/$dll" ]; then
      echo "$(basename "$file") needs $dll, which is neither in $dist nor part of Windows" >&2
      exit 1
    fi
  done
done

cat >"$dist/README.txt" <<'README'
GameLib for 64-bit Windows
==========================

Unpack the whole folder anywhere; keep libepoxy-0.dll beside the programs (Windows refuses to start
viewer.exe without it and names the missing file).

viewer.exe
  Shows one animated character on a stage. It opens these files, relative to the folder it is
  started in (for a double-click: its own folder):

    那珂ver1.01\那珂ver1.0.1.pmd                     the character (PMD)
    那珂ver1.01\那珂ver1.0.1000_dance.vmd            its motion: the model's name, 000, anything, .vmd
    かぼちゃステージ\カボチャステージ(空セット）.pmx    the stage (PMX)

  Arrow keys (or the numeric keypad, or the first game pad) move the character; close the window
  (or press Alt+F4) to quit. Log.txt, written beside the models, says what was loaded, what was
  missing and why. The viewer needs OpenGL 3.3: where the graphics driver does not offer it, a
  message says so and the viewer ends; updating the graphics driver usually helps.

player.exe [FILES...]
  Plays models (PMD, PMX) dancing to their motions (VMD), with a camera motion and a song (WAV),
  all named on its command line or dropped on its window. F1 shows its keys.

demo-scene.exe
  Writes a demo scene of our own (character, dance, stage) at the paths above. Double-clicked, it
  writes them beside itself and says where; then start viewer.exe. From a command prompt,
  "demo-scene.exe FOLDER" writes them into FOLDER.

model-info.exe MODEL
  Prints a model's or motion's summary as JSON; "model-info.exe MODEL --at TIMES" prints the
  posed skeleton at those motion frames. Run it from a command prompt.

licences\
  The licence notices of the libraries built into these programs or shipped with them.
README

# The licence notices of what is linked in or shipped, from the Debian packages the dependencies'
# sources (and the MinGW-w64 run time) come from.
notices=(libepoxy:libepoxy-dev libjpeg-turbo:libturbojpeg0-dev libpng:libpng-dev zlib:zlib1g-dev
         libdeflate:libdeflate-dev SDL2:libsdl2-dev Bullet:libbullet-dev GLM:libglm-dev
         stb:libstb-dev "MinGW-w64 run time and winpthreads:mingw-w64-x86-64-dev"
         "GCC run-time libraries:gcc-mingw-w64-base")
mkdir -p "$dist/licences"
for entry in "${notices[@]}"; do
  component="${entry%%:*}" package="${entry#*:}"
  copyright="/usr/share/doc/$package/copyright"
  [ -f "$copyright" ] || { echo "no licence notice for $component: $copyright is missing" >&2; exit 1; }
  # Windows' own editor wants CR LF.
  sed 's/$/\r/' "$copyright" >"$dist/licences/$component.txt"
done
sed -i 's/$/\r/' "$dist/README.txt"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
archive="$build/GameLib-$version-windows-x64.zip"
rm -f "$archive"
# The archive unpacks into one folder named after it.
folder="$(basename "$archive" .zip)"
(cd "$build" && rm -rf "$folder" && cp -r dist "$folder" && zip -qr -X "$(basename "$archive")" "$folder" && rm -rf "$folder")
echo "Windows build: $dist, packed as $archive"
ls -l "$dist"
