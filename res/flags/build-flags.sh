#!/bin/bash
# build-flags.sh TABLE SVG_DIR LICENSE VERSION OUT_DIR WORK_DIR
# Draws OUT_DIR/<name>.ico for every row of TABLE (languages.csv) from the 4:3 flag pictures in
# SVG_DIR, each file holding 16, 20, 24, 30, 32, 36, 48 and 64 pixel images of 32 bits with
# alpha, and writes the package's licence beside them as LICENSE-flag-icons.txt. 16 and 24 are
# the indicator's sides on a 96-DPI display; 20/30 (125 %), 24/36 (150 %) and 32/48 (200 %) are
# the same sides on scaled displays, and 64 is the larger image the program shrinks for sides in
# between.
# Tools: RSVG_CONVERT, MAGICK_CONVERT and ICOTOOL (default: found on the PATH).
#
# How a flag sits in its square: the flag keeps its 4:3 shape across the full width and is
# centred vertically, with transparent bands above and below (16x12 on 16, 24x18 on 24, 32x24
# on 32, 48x36 on 48). At these sizes the flag's edges fall on whole pixels, so they stay sharp;
# where three quarters of the side is no whole number (20, 30, 36) the flag's height is rounded
# down and the bands differ by a pixel at most. A flag stretched over the whole square would be distorted, and one shrunk to leave room
# for a frame would lose what little detail 16 pixels hold.
# Its corners are rounded by a sixteenth of the side, and a 1 pixel dark outline at 35 %
# opacity is laid over the flag's own edge pixels: white flags (Japan, Finland, Korea, ...) keep a
# visible edge on white, while on dark backgrounds the outline only darkens the edge slightly.
# The outline covers the flag instead of shrinking it, so no pixel of the picture is lost.
#
# Speed: every flag is drawn into one sheet per size (one rsvg-convert run per size) and the
# sheets are cut into tiles in one ImageMagick run each; then one icotool run per distinct flag.
# The flags' SVG ids are unique across the package, so all of them can live in one document.
set -eu
table=$1 svg_dir=$2 license=$3 version=$4 out=$5 work=$6
rsvg=${RSVG_CONVERT:-rsvg-convert}
magick=${MAGICK_CONVERT:-convert}
icotool=${ICOTOOL:-icotool}

sizes=(16 20 24 30 32 36 48 64)
columns=16   # sheets stay far below ImageMagick's default width limit

# --- the table: name,lcid,flag,locale; '#' starts a comment; the header row names the columns.
names=() flag_of_row=()
declare -A seen_name=()
while IFS=, read -r name lcid flag _; do
    name=${name%$'\r'}
    case $name in ''|'#'*|name) continue ;; esac
    if [ -z "$flag" ] || [ -z "$lcid" ]; then
        echo "build-flags: $table: row '$name' needs a language id and a flag" >&2
        exit 1
    fi
    if [[ ! $name =~ ^[A-Z]+$ ]]; then
        echo "build-flags: $table: '$name' is not an abbreviated language name" >&2
        exit 1
    fi
    if [ -n "${seen_name[$name]:-}" ]; then
        echo "build-flags: $table: '$name' is listed twice" >&2
        exit 1
    fi
    if [ ! -f "$svg_dir/$flag.svg" ]; then
        echo "build-flags: $table: no picture '$flag' for '$name' in $svg_dir" >&2
        exit 1
    fi
    seen_name[$name]=1
    names+=("$name")
    flag_of_row+=("$flag")
done < "$table"

# Each distinct flag is drawn once; rows that share a flag share its file content.
flags=()
declare -A tile_of=()
for flag in "${flag_of_row[@]}"; do
    if [ -z "${tile_of[$flag]:-}" ]; then
        tile_of[$flag]=${#flags[@]}
        flags+=("$flag")
    fi
done

rm -rf "$work"
mkdir -p "$work" "$out"

# --- one sheet per size, flags in row-major order.
declare -A svg_text=()
for flag in "${flags[@]}"; do
    svg_text[$flag]=$(<"$svg_dir/$flag.svg")
done

rows=$(( (${#flags[@]} + columns - 1) / columns ))
for size in "${sizes[@]}"; do
    height=$(( size * 3 / 4 ))
    top=$(( (size - height) / 2 ))
    radius=$(awk -v s="$size" 'BEGIN { print s / 16 }')
    outline_radius=$(awk -v r="$radius" 'BEGIN { print (r > 0.5 ? r - 0.5 : 0) }')
    {
        printf '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">\n' \
               $(( columns * size )) $(( rows * size ))
        printf '<defs><clipPath id="orvane-flag-shape"><rect x="0" y="%d" width="%d" height="%d" rx="%s"/></clipPath></defs>\n' \
               "$top" "$size" "$height" "$radius"
        i=0
        for flag in "${flags[@]}"; do
            printf '<svg x="%d" y="%d" width="%d" height="%d"><g clip-path="url(#orvane-flag-shape)">\n' \
                   $(( (i % columns) * size )) $(( (i / columns) * size )) "$size" "$size"
            # The flag's own root element becomes a nested viewport of the flag's area.
            printf '%s\n' "${svg_text[$flag]/<svg /<svg x=\"0\" y=\"$top\" width=\"$size\" height=\"$height\" preserveAspectRatio=\"none\" }"
            printf '</g><rect x="0.5" y="%s" width="%d" height="%d" rx="%s" fill="none" stroke="#000" stroke-opacity="0.35"/></svg>\n' \
                   "$top.5" $(( size - 1 )) $(( height - 1 )) "$outline_radius"
            i=$(( i + 1 ))
        done
        printf '</svg>\n'
    } > "$work/sheet-$size.svg"
done

pids=()
for size in "${sizes[@]}"; do
    ( "$rsvg" -o "$work/sheet-$size.png" "$work/sheet-$size.svg" &&
      "$magick" "$work/sheet-$size.png" -crop "${size}x${size}" +repage \
                "PNG32:$work/tile-$size-%d.png" ) &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done

# --- one icon per distinct flag, then one file per name.
mkdir -p "$work/ico"
for flag in "${flags[@]}"; do
    t=${tile_of[$flag]}
    tiles=()
    for size in "${sizes[@]}"; do
        tiles+=("$work/tile-$size-$t.png")
    done
    "$icotool" -c -b 32 -o "$work/ico/$flag.ico" "${tiles[@]}"
done

declare -A wanted=()
for i in "${!names[@]}"; do
    cp "$work/ico/${flag_of_row[$i]}.ico" "$out/${names[$i]}.ico"
    wanted[${names[$i]}.ico]=1
done
# Files of languages that left the table would otherwise linger in the program folder.
for file in "$out"/*.ico; do
    [ -e "$file" ] || continue
    [ -n "${wanted[${file##*/}]:-}" ] || rm -f "$file"
done

{
    printf 'The flag pictures in this folder are drawn from flag-icons %s (npm package\n' "$version"
    printf '"flag-icons"), used under the following licence.\n\n'
    cat "$license"
} > "$out/LICENSE-flag-icons.txt"
