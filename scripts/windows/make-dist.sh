#!/usr/bin/env bash
# Lays out BUILD/dist/: the programs, the DLLs they load beyond Windows' own, and a README.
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
GameLib viewer for 64-bit Windows

viewer.exe shows one animated character on a stage. It opens two files, relative to the folder
it is started in:

  那珂ver1.01\那珂ver1.0.1.pmd                     the character (PMD)
  那珂ver1.01\那珂ver1.0.1000_dance.vmd            its motion: the model's name, 000, anything, .vmd
  かぼちゃステージ\カボチャステージ(空セット）.pmx    the stage (PMX)

Put your models there, or run "demo-scene.exe ." once to write our own demo scene, and start
viewer.exe from that folder. Arrow keys (or the numeric keypad, or the first game pad) move the
character; close the window to quit. Log.txt, written beside the models, says what was loaded,
what was missing and why.

model-info.exe MODEL prints a model's or motion's summary as JSON; with --at TIMES it prints the
posed skeleton. Keep libepoxy-0.dll beside the programs.
README
echo "Windows build: $dist"
ls -l "$dist"
