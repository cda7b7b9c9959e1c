#!/usr/bin/env bash
# Downloads Debian source packages into FOLDER through apt, from deb-src entries for the archives
# the machine already installs from, which are added for the download and removed afterwards.
# Usage: fetch-sources.sh FOLDER PACKAGE=VERSION...
set -euo pipefail
folder="$1"
shift
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

list=/etc/apt/sources.list.d/gamelib-windows-src.sources
remove_list() { $sudo rm -f "$list"; }
trap remove_list EXIT
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  # Every archive the machine installs from (the main one, its updates and security), as sources.
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$list" >/dev/null
else
  read -r archive suites < <(awk '$1 == "deb" && $2 !~ /^\[/ {print $2, $3; exit}' \
    /etc/apt/sources.list 2>/dev/null || true)
  $sudo tee "$list" >/dev/null <<LIST
Types: deb-src
URIs: ${archive:-http://deb.debian.org/debian}
Suites: ${suites:-$(. /etc/os-release && echo "$VERSION_CODENAME")}
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
fi
# Only this list is read again.
$sudo apt-get update -qq -o Dir::Etc::sourcelist="$list" -o Dir::Etc::sourceparts=- \
  -o APT::Get::List-Cleanup=0

cd "$folder"
for package in "$@"; do
  # Each file of the package by its own download, checked against its hash; some archives have
  # lost a package's Debian part, and its original sources serve without Debian's patches.
  # An archive keeps only the newest update of a package: when the installed one is gone, the
  # newest source of the same package is built instead.
  uris="$(apt-get source --print-uris -qq "$package" 2>/dev/null)" || {
    echo "  ${package%%=*}: version ${package#*=} is no longer in the archive, taking its newest source"
    uris="$(apt-get source --print-uris -qq "${package%%=*}")"
  }
  printf '%s\n' "$uris" | while read -r uri name _ hash; do
    uri="${uri//\'/}"
    if ! /usr/lib/apt/apt-helper download-file "$uri" "$name" "$hash" >/dev/null 2>&1; then
      case "$name" in
        *.debian.tar.*) echo "  $name is missing from the archive: building from the original sources" ;;
        *) echo "cannot download $uri" >&2; exit 1 ;;
      esac
    fi
  done
done
