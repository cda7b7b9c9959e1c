#!/usr/bin/env bash
# Puts a Windows ffmpeg.exe, for render-scene.exe's video test under Wine, into the Windows
# dependency cache (once) and prints the folder that holds it. It is a test dependency only: the
# Windows dist leaves ffmpeg to the user.
#
# Debian has no Windows ffmpeg; the npm package below carries a static 64-bit build (ffmpeg git
# N-92722, between 4.1 and 4.2, GPL v3, with libx264) inside its tarball. The tarball is taken with
# "npm pack" (nothing installed, no package scripts run), at the pinned version, and must match the
# pinned SHA-512 (npm's integrity field for it, in hex).
# Usage: fetch-ffmpeg.sh CACHE-FOLDER
set -euo pipefail
cache="$1"
package=@ffmpeg-installer/win32-x64
version=4.1.0
sha512=0ebb79bb6bf30e720e35fe191242ad1656efc23eab237931c350a4f5fa6e766b606992070f8b9cb160769426415d1c4981747ed88312b62fb8aed3380b8ad782
folder="$cache/ffmpeg-$version-${sha512:0:16}"

if [ ! -f "$folder/.complete" ]; then
  fail() { echo "fetch-ffmpeg.sh: $*" >&2; exit 1; }
  command -v npm >/dev/null || fail "npm is not installed (scripts/install-deps.sh windows installs it)"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  echo "Fetching $package@$version (a Windows ffmpeg.exe for the tests under Wine) with npm" >&2
  if ! (cd "$work" && npm pack --ignore-scripts --cache "$work/npm-cache" "$package@$version") \
      >"$work/npm.log" 2>&1; then
    cat "$work/npm.log" >&2
    fail "npm could not fetch $package@$version from its registry (above what npm said)"
  fi
  tarball="$work/ffmpeg-installer-win32-x64-$version.tgz"
  [ -f "$tarball" ] || fail "npm pack wrote no $(basename "$tarball")"
  actual="$(sha512sum "$tarball" | cut -d' ' -f1)"
  [ "$actual" = "$sha512" ] ||
    fail "$package@$version's tarball has SHA-512 $actual, not the pinned $sha512"
  tar -xzf "$tarball" -C "$work" package/ffmpeg.exe
  # Used only once marked whole.
  rm -rf "$folder"
  mkdir -p "$folder"
  mv "$work/package/ffmpeg.exe" "$folder/ffmpeg.exe"
  touch "$folder/.complete"
fi
echo "$folder"
