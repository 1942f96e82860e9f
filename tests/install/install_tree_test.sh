#!/usr/bin/env bash
# cmake --install of the build into temporary prefixes: with DESTDIR under
# /usr, every file a desktop game needs is there; moved to a prefix of its
# own, the installed program runs a headless script from there, with no
# build or source tree to lean on, and seeds a new game folder with the
# level script it finds in its own share/.
#
# usage: install_tree_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# ---- DESTDIR and prefix are honoured --------------------------------------
DESTDIR="$scratch/stage" cmake --install "$build" --prefix /usr >"$scratch/install.log"
root="$scratch/stage/usr"
expected=(
  bin/brelk-attack
  share/applications/org.brelkattack.BrelkAttack.desktop
  share/metainfo/org.brelkattack.BrelkAttack.metainfo.xml
  share/icons/hicolor/scalable/apps/brelk-attack.svg
  share/man/man6/brelk-attack.6.gz
  share/doc/brelk-attack/copyright
  share/doc/brelk-attack/changelog.gz
)
for size in 16 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/brelk-attack.png"); done
if [[ -f "$source/data/lev1.dat" ]]; then
  expected+=(share/brelk-attack/lev1.dat)
else
  echo "NOTE: the source tree has no data/lev1.dat yet; the install has no level script to check"
fi
for f in "${expected[@]}"; do
  [[ -f "$root/$f" ]] || fail "the install tree lacks $f"
done
[[ -x "$root/bin/brelk-attack" ]] || fail "bin/brelk-attack is not executable"
# Nothing is installed outside DESTDIR/usr.
stray=$(cd "$scratch/stage" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z "$stray" ]] || fail "installed outside the prefix: $stray"

# Each PNG icon has the size its folder names (width and height from the
# PNG header, bytes 16..23, big-endian).
for size in 16 32 48 64 128 256; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/brelk-attack.png"
  [[ -f "$png" ]] || continue
  read -r -a header < <(od -An -tu1 -j16 -N8 "$png")
  width=$(( (header[0] << 24) | (header[1] << 16) | (header[2] << 8) | header[3] ))
  height=$(( (header[4] << 24) | (header[5] << 16) | (header[6] << 8) | header[7] ))
  [[ $width == "$size" && $height == "$size" ]] || fail "the ${size}x${size} icon is ${width}x${height}"
done
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/brelk-attack.svg" || fail "the scalable icon is no SVG"
[[ $(gzip -dc "$root/share/man/man6/brelk-attack.6.gz" | head -c 2) == '.\' ]] || fail "the manual page is no roff"

# ---- The installed program, moved to a prefix of its own ------------------
prefix="$scratch/elsewhere/games-prefix"
cmake --install "$build" --prefix "$prefix" >>"$scratch/install.log"
program="$prefix/bin/brelk-attack"

[[ $("$program" --version) == "brelk-attack "* ]] || fail "--version of the installed program"
"$program" --help | grep -q -- '--headless' || fail "--help of the installed program"

if [[ -f "$prefix/share/brelk-attack/lev1.dat" ]]; then
  # A level script of our own in the installed share/, so the seeded copy
  # shows where the program looked.
  printf 'ASDF;LKJ\n' >"$prefix/share/brelk-attack/lev1.dat"
fi
mkdir -p "$scratch/home" "$scratch/run"
# A shot of the intro, then the control-break path, which leaves the game
# from any screen with exit code 0 and the exit message.
printf '3000 shot intro.png\n+100 key Ctrl+Break\n' >"$scratch/run/keys.txt"
status=0
(cd "$scratch/run" && env -u XDG_DATA_HOME HOME="$scratch/home" \
   "$program" --headless --keys keys.txt --rtc "2024-01-01 12:00:00" --stop-after 60000 >out.txt 2>err.txt) ||
  status=$?
[[ $status == 0 ]] || fail "the installed program exited with $status: $(cat "$scratch/run/err.txt")"
grep -q "BRELK ATTACK" "$scratch/run/out.txt" || fail "the installed program's exit message is missing"
[[ -s "$scratch/run/intro.png" ]] || fail "the installed program saved no screenshot"
game="$scratch/home/.local/share/brelk-attack"
[[ -d "$game" ]] || fail "the installed program created no game folder"
if [[ -f "$prefix/share/brelk-attack/lev1.dat" ]]; then
  cmp -s "$game/lev1.dat" "$prefix/share/brelk-attack/lev1.dat" ||
    fail "the game folder was not given the installed level script"
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "the install tree holds ${#expected[@]} files and the installed program runs"
