# Sourced by the Windows build and test scripts: Wine runs quietly, without the .NET and HTML
# engine installers, on a prefix of this build's own (build-windows/wine, or $GAMELIB_WINEPREFIX).
# A prefix shared with other builds, or with the user's ~/.wine, would share its Wine server,
# desktop and temporary folder: windows, one-copy locks and "wineserver -k" would reach across.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p build-windows
export WINEPREFIX="${GAMELIB_WINEPREFIX:-$(pwd)/build-windows/wine}"
