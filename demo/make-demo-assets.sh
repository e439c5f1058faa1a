#!/usr/bin/env bash
# Draws the sample catalogues' icons and engine pictures (ImageMagick). The pictures are
# committed; run this only to change them. With names (`make-demo-assets.sh charmap mstsc`)
# only those icons are drawn, so the others keep their bytes.
set -euo pipefail
cd "$(dirname "$0")"
font=$(fc-match -f '%{file}' 'DejaVu Sans:bold')
only=" $* "

# icon NAME BACKGROUND GLYPH: a rounded tile with a white glyph, 16, 32 and 48 pixels.
icon() {
    local name=$1 bg=$2 glyph=$3 sizes=() s
    [ "$only" = "  " ] || [[ $only == *" $name "* ]] || return 0
    for s in 16 32 48; do
        convert -size ${s}x${s} xc:none -fill "$bg" \
            -draw "roundrectangle 0,0 $((s - 1)),$((s - 1)) $((s / 5)),$((s / 5))" \
            -fill '#FFFFFF' -font "$font" -pointsize $((s * 5 / 8)) -gravity center -annotate +0+0 "$glyph" \
            PNG32:/tmp/demo-icon-$s.png
        sizes+=(/tmp/demo-icon-$s.png)
    done
    convert "${sizes[@]}" "icon/$name.ico"
}

icon notepad '#3B82F6' 'N'
icon regedit '#0EA5E9' 'R'
icon cmd '#1F2937' '>'
icon write '#6366F1' 'W'
icon clock '#F59E0B' 'C'
icon calc '#10B981' '='
icon taskmgr '#EF4444' 'T'
icon control '#8B5CF6' 'P'
icon explorer '#F97316' 'E'
icon msinfo '#14B8A6' 'i'
icon winver '#64748B' 'v'
icon winefile '#84CC16' 'F'
icon mine '#DC2626' '*'
icon ping '#0891B2' 'P'
icon ipconfig '#2563EB' 'I'
icon tools '#2A5CAA' 'T'
icon system '#7C3AED' 'S'
icon games '#DB2777' 'G'
icon network '#059669' 'N'
# The Windows sample's own launchers.
icon charmap '#0F766E' 'A'
icon dxdiag '#B45309' 'D'
icon devmgmt '#475569' 'M'
icon appwiz '#9333EA' 'U'
icon cleanmgr '#65A30D' 'K'
icon ncpa '#0284C7' 'L'
icon inetcpl '#1D4ED8' 'O'
icon mstsc '#BE185D' 'R'

# Engine pictures, 16 x 16, in the working directory's ini folder.
[ "$only" = "  " ] || exit 0
engine() {
    convert -size 16x16 xc:none -fill "$2" -draw 'circle 7.5,7.5 7.5,0.5' \
        -fill '#FFFFFF' -font "$font" -pointsize 11 -gravity center -annotate +0+0 "$3" "$1"
}
engine ini/baidu.ico '#2932E1' 'B'
engine ini/gougou.ico '#F08300' 'G'
engine ini/google.gif '#4285F4' 'G'
engine ini/sogou.gif '#FB6022' 'S'
engine ini/ZD.gif '#6B7280' '?'
