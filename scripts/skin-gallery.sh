#!/usr/bin/env bash
# Renders the main window in each of the 25 skins (docs/skins/skin-NN.png) and a contact
# sheet of all of them (docs/skins/contact-sheet.png).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
./scripts/install-deps.sh || exit 1
build=${QESH_BUILD_DIR:-build/win64}
[ "$build" != build/win64 ] || cmake --preset win64 >/dev/null || exit 1
cmake --build "$build" --target skin_gallery || exit 1

QESH_RIG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qesh-gallery-rig.XXXXXX")
export QESH_RIG_DIR
source scripts/wine-env.sh
trap 'wine_env_teardown 1' EXIT
wine_env_require || exit 1

work="$QESH_RIG_DIR/demo"
mkdir -p "$work" docs/skins
cp -r demo/ini demo/icon "$work/"
wine_exec "$build/tools/skin_gallery.exe" "$(_wine_env_winpath "$work")" \
    "$(_wine_env_winpath "$root/docs/skins")" </dev/null >/dev/null 2>&1 || exit 1
labels=()
i=0
while IFS= read -r name; do
    labels+=(-label "$name" "docs/skins/skin-$(printf '%02d' $i).png")
    i=$((i + 1))
done < <(printf '%s\n' 默认样式 蓝色经典1 时尚世界 蓝色魅力1 幽蓝世界 流线造型1 流线造型2 深海幽蓝 金属时代 \
    蓝色魅力2 电子时尚1 发光金属 缤纷世界 蓝色经典2 电子时尚2 电子时尚3 条纹之美 天蓝光泽 蓝色超平 时尚蓝色 \
    "Mac 风格" 红色管道 "XP 时代" 微型世界 水晶巧克力)
montage -font "$(fc-match -f '%{file}' 'WenQuanYi Micro Hei')" -pointsize 14 "${labels[@]}" \
    -tile 5x -geometry 384x+6+6 -background "#F4F4F4" -depth 8 docs/skins/contact-sheet.png
echo "Wrote docs/skins/skin-00.png .. skin-24.png and docs/skins/contact-sheet.png"
