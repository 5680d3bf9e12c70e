#!/bin/bash
# make-dist.sh PROGRAM_DIR FLAG_TABLE ICON VERSION OUT_DIR WORK_DIR
# Builds OUT_DIR/Orvane-VERSION-win64.zip and OUT_DIR/Orvane-VERSION-setup.exe from the program
# folder (Orvane.exe, layoutwatch.dll, Icons\) and the texts of the source tree, and beside them
# BUILDINFO.txt (the Debian packages that built them, with their versions) and SHA256SUMS.
#
# Both hold the same files, staged once in WORK_DIR/Orvane: the program, the flag icons that
# FLAG_TABLE names (a stale icon left in the build's Icons folder is not shipped), README.txt,
# LICENSE.txt and THIRD-PARTY-NOTICES.txt with Windows line ends. The zip holds them in a folder
# "Orvane", in byte order of their names, with one fixed time stamp (SOURCE_DATE_EPOCH when set),
# fixed modes and no extra attributes, so the same inputs give the same zip.
set -euo pipefail
program=$1 table=$2 icon=$3 version=$4 out=$5 work=$6
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
export LC_ALL=C TZ=UTC

# The packages whose versions decide the release's bytes: the cross compiler and its runtime, the
# build tools, the libraries and converters of the sources, the packers.
BUILD_PACKAGES="gcc-mingw-w64-base gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev mingw-w64-common libagg-dev cmake ninja-build
    librsvg2-bin icoutils imagemagick-6.q16 nodejs nsis nsis-common zip"

stage=$work/Orvane
rm -rf "$work"
mkdir -p "$stage/Icons" "$out"

cp "$program/Orvane.exe" "$program/layoutwatch.dll" "$stage/"
names=$(grep -oE '^[A-Z]+,' "$table" | tr -d ,)
for name in $names; do
    cp "$program/Icons/$name.ico" "$stage/Icons/"
done

# Notepad of older Windows shows a file with bare LF line ends as one long line. The texts name
# the version as @VERSION@.
crlf() { sed -e 's/\r$//' -e 's/$/\r/' -e "s/@VERSION@/$version/g" "$1" >"$2"; }
crlf "$here/README.txt" "$stage/README.txt"
crlf "$root/LICENSE" "$stage/LICENSE.txt"
crlf "$root/THIRD-PARTY-NOTICES.txt" "$stage/THIRD-PARTY-NOTICES.txt"
crlf "$program/Icons/LICENSE-flag-icons.txt" "$stage/Icons/LICENSE-flag-icons.txt"

# The zip records each file's mode and time: fixed ones, whatever the umask and the clock.
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
stamp=${SOURCE_DATE_EPOCH:-1767225600}  # 2026-01-01 00:00 UTC
find "$stage" -exec touch -h -d "@$stamp" {} +

zip=$out/Orvane-$version-win64.zip
rm -f "$zip.tmp"
(cd "$work" && find Orvane -type f | sort | zip -q -X -D -9 "$zip.tmp" -@)
mv -f "$zip.tmp" "$zip"

# The installer installs and records, the uninstaller removes exactly these files, nothing the
# user added.
files=$work/installed-files.nsh
(cd "$stage" && find . -type f | sort | sed -e 's|^\./||' -e 's|/|\\|g' \
    -e 's|.*|    ${OrvaneFile} "&"|') >"$files"

# Warnings stop the build: a text missing in one language would otherwise show in English there.
setup=$out/Orvane-$version-setup.exe
rm -f "$setup.tmp"
makensis -NOCD -INPUTCHARSET UTF8 -V2 -WX \
    "-DVERSION=$version" "-DSTAGE=$stage" "-DFILE_LIST=$files" "-DICON=$icon" \
    "-DOUTFILE=$setup.tmp" "$root/installer/orvane.nsi"
mv -f "$setup.tmp" "$setup"

# With the same versions of these packages, the same sources give the same bytes.
buildinfo=$out/BUILDINFO.txt
{
    debian=$(cat /etc/debian_version 2>/dev/null || echo unknown)
    echo "Orvane $version was built on Debian $debian"
    echo "with these packages (name and version):"
    { dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Version}\n' $BUILD_PACKAGES 2>/dev/null ||
        true; } | sed -n 's/^ii  *//p' | sort
} | sed -e 's/$/\r/' >"$buildinfo.tmp"
mv -f "$buildinfo.tmp" "$buildinfo"

(cd "$out" && sha256sum --text "$(basename "$zip")" "$(basename "$setup")" BUILDINFO.txt) \
    >"$out/SHA256SUMS.tmp"
mv -f "$out/SHA256SUMS.tmp" "$out/SHA256SUMS"
echo "make-dist: $zip, $setup, $buildinfo, $out/SHA256SUMS"
