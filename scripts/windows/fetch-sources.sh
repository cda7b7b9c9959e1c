#!/usr/bin/env bash
# Downloads Debian source packages into FOLDER through apt, from a deb-src entry for the archive
# the machine already uses, which is added for the download and removed afterwards.
# Usage: fetch-sources.sh FOLDER PACKAGE=VERSION...
set -euo pipefail
folder="$1"
shift
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

list=/etc/apt/sources.list.d/gamelib-windows-src.sources
# The first deb entry's archive and suites, from either style of source list.
archive="" suites=""
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  archive="$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)"
  suites="$(awk '/^Suites:/ {$1=""; print; exit}' /etc/apt/sources.list.d/debian.sources)"
fi
if [ -z "$archive" ] && [ -f /etc/apt/sources.list ]; then
  read -r archive suites < <(awk '$1 == "deb" && $2 !~ /^\[/ {print $2, $3; exit}' /etc/apt/sources.list)
fi
archive="${archive:-http://deb.debian.org/debian}"
suites="${suites:-$(. /etc/os-release && echo "$VERSION_CODENAME")}"

remove_list() { $sudo rm -f "$list"; }
trap remove_list EXIT
$sudo tee "$list" >/dev/null <<LIST
Types: deb-src
URIs: $archive
Suites: $suites
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
# Only this list is read again.
$sudo apt-get update -qq -o Dir::Etc::sourcelist="$list" -o Dir::Etc::sourceparts=- \
  -o APT::Get::List-Cleanup=0

cd "$folder"
for package in "$@"; do
  # Each file of the package by its own download, checked against its hash; some archives have
  # lost a package's Debian part, and its original sources serve without Debian's patches.
  apt-get source --print-uris -qq "$package" | while read -r uri name _ hash; do
    uri="${uri//\'/}"
    if ! /usr/lib/apt/apt-helper download-file "$uri" "$name" "$hash" >/dev/null 2>&1; then
      case "$name" in
        *.debian.tar.*) echo "  $name is missing from the archive: building from the original sources" ;;
        *) echo "cannot download $uri" >&2; exit 1 ;;
      esac
    fi
  done
done
