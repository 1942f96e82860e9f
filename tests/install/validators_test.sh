#!/usr/bin/env bash
# The installed menu entry, AppStream entry and manual page pass their
# validators: desktop-file-validate, appstreamcli validate-tree (the entry
# with the menu entry and icon it names), man --warnings. The manual page's
# synopsis and options are those --help prints. Exit code 77 (skipped) when
# a validator is missing; scripts/install-deps --tests installs them.
#
# usage: validators_test.sh BUILD_DIR
set -euo pipefail
build=$1
missing=()
for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "skipped: ${missing[*]} not installed (scripts/install-deps --tests installs them)"
  exit 77
fi
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR="$scratch" cmake --install "$build" --prefix /usr >/dev/null
root="$scratch/usr"

desktop="$root/share/applications/org.brelkattack.BrelkAttack.desktop"
# Hints (such as two main categories, which is meant) are not failures.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
grep -v ': hint: ' <<<"$out" | grep -q . && fail "desktop-file-validate: $out"
grep -q '^Categories=Game;Education;' "$desktop" || fail "the menu entry is not in Game and Education"

out=$(appstreamcli validate-tree --no-net "$scratch/usr" 2>&1) || fail "appstreamcli validate-tree: $out"

page="$root/share/man/man6/brelk-attack.6.gz"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || fail "man failed"
[[ -z "$warnings" ]] || fail "man --warnings: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E ascii -l "$page" 2>/dev/null)
# Every option --help lists, with its value, is in the page's synopsis and options.
options=$("$build/host/brelk-attack" --help | grep -oE '^  --[a-z-]+( [^ ]+)?' | sed 's/^  //')
[[ -n "$options" ]] || fail "no options in --help"
while read -r option; do
  [[ $(grep -cF -- "$option" <<<"$text") -ge 2 ]] || fail "the manual page lacks the option $option"
done <<<"$options"
for section in SYNOPSIS OPTIONS KEYS FILES "EXIT STATUS"; do
  grep -q "$section" <<<"$text" || fail "the manual page has no $section section"
done

# The manual page's exit codes are the README's.
readme_codes=$(sed -n '/^## Exit codes/,/^## /p' "$(dirname "$0")/../../README.md" | sed -n -E 's/^- ([0-9]+):.*/\1/p' | xargs)
page_codes=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$text" | sed -n -E 's/^ {7}([0-9]+)( .*)?$/\1/p' | xargs)
[[ -n $readme_codes && $readme_codes == "$page_codes" ]] ||
  fail "the manual page's exit codes ($page_codes) are not the README's ($readme_codes)"

if [[ $failures -gt 0 ]]; then
  echo "$failures failures" >&2
  exit 1
fi
echo "desktop-file-validate, appstreamcli validate-tree and man --warnings pass"
