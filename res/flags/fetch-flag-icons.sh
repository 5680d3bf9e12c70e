#!/bin/bash
# fetch-flag-icons.sh SOURCE_DIR NPM_DIR STAMP
# Installs the flag-icons package pinned by SOURCE_DIR/package-lock.json into NPM_DIR (a folder
# of the build tree), then touches STAMP. An installed copy of the pinned version is kept as it
# is, so a build without network access works once the package has been fetched.
set -eu
src=$1 dir=$2 stamp=$3

mkdir -p "$dir"
# npm works on the folder it runs in; copy the manifest only when it changed, so that npm sees
# the same files as the last time.
for f in package.json package-lock.json; do
    cmp -s "$src/$f" "$dir/$f" || cp "$src/$f" "$dir/$f"
done

pinned=$(sed -n '/"node_modules\/flag-icons": {/,/"version"/ s/.*"version": *"\([^"]*\)".*/\1/p' \
         "$dir/package-lock.json")
installed=
if [ -f "$dir/node_modules/flag-icons/package.json" ]; then
    installed=$(sed -n 's/^ *"version": *"\([^"]*\)".*/\1/p' \
                "$dir/node_modules/flag-icons/package.json" | head -n 1)
fi

if [ -z "$pinned" ]; then
    echo "fetch-flag-icons: package-lock.json pins no flag-icons version" >&2
    exit 1
fi
if [ "$installed" != "$pinned" ]; then
    if ! command -v npm >/dev/null; then
        echo "fetch-flag-icons: npm is needed once to fetch flag-icons $pinned into $dir" >&2
        exit 1
    fi
    echo "fetch-flag-icons: fetching flag-icons $pinned"
    # --ignore-scripts: the package is data; nothing of it is ever run.
    (cd "$dir" && npm ci --ignore-scripts --prefer-offline --no-audit --no-fund --loglevel=error)
fi
touch "$stamp"
