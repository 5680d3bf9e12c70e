#!/bin/bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -eu
packages=(
    cmake ninja-build make
    g++ clang libclang-rt-14-dev googletest libgtest-dev
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    wine wine64 xvfb xauth
    x11-utils x11-apps xdotool imagemagick locales
    libagg-dev libwine-dev
    librsvg2-bin icoutils nodejs
    fonts-dejavu-core fonts-wqy-zenhei
    zip nsis
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Some machines carry a Node.js build that brings its own npm; Debian's npm package would
# conflict with it, so it is asked for only where npm is missing.
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" != 0 ]; then
    echo "deps: missing packages: ${missing[*]} (run 'make deps' as root)" >&2
    exit 1
fi
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
