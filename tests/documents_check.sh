#!/usr/bin/env bash
# The documents hold true: the manual page's lint and width, each document's
# example, the README's first steps and the manual's example that names the jar,
# each run in a real replay, and how much of the manual page the README repeats.
# Usage: tests/documents_check.sh, after the README's build into build/
set -euo pipefail
cd "$(dirname "$0")/.."
export PATH="$PWD/build:$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
for tool in mandoc col; do command -v "$tool" > /dev/null || fail "no $tool: install Debian's mandoc and bsdextrautils"; done

# A reference to a manual that this machine lacks says nothing of the page.
lint=$(mandoc -T lint -W style doc/replaygen.1 2>&1 | grep 'doc/replaygen\.1:' | grep -v 'referenced manual not found' || true)
[ -z "$lint" ] || fail "the manual page does not pass mandoc's lint: $lint"
! mandoc -T ascii doc/replaygen.1 | col -bx | grep '.\{81\}' || fail "the manual page is wider than 80 columns"

for document in README.md doc/replaygen.1; do
  example=$(sed -n '/^\$ printf/,/^ff.close()$/p' "$document" | sed 's/\\e/\\/g')
  cmp <(tail -n +2 <<< "$example") <(bash -c "$(head -1 <<< "$example" | sed 's/^\$ //')") ||
    fail "$document's example is not the program's"
done

# The first steps, pasted in order into an empty home folder, after an install from the build and from its .tar.gz (beside
# the aarch64 one), then the manual's example: java, which prints its arguments, and what it is sent half a second after
# its input ends, has written it all when the last command returns. After cpack, the uninstall recipe removes it all.
printf '#!/bin/sh\nprintf "%%s\\n" "$@"\nsent=$(cat)\nsleep 0.5\necho "$sent"\n' > "$work/java" && chmod +x "$work/java"
export JAR="$work/my tests/R&D's \$HOME.jar"
(cd build && cpack > /dev/null)
archive=$(echo build/replaygen-*-Linux-x86_64.tar.gz)
mkdir "$work/archives" && cp "$archive" "$work/archives" && tar -czf "$work/archives/$(basename "${archive/x86_64/aarch64}")" -T /dev/null
steps=$(sed -n '/^## First steps$/,/^## The input$/p' README.md)
readme=$(sed -n '/^export PATH=/,/^```$/p' <<< "$steps" | sed '$d; s|/path/to/your.jar|"$JAR"|')
manual=$(sed -n 's/^\$ \(REPLAYGEN_JAR=\|python3 \)/\1/p' doc/replaygen.1 | sed 's|/path/to/your.jar|"$JAR"|')
uninstall=$(sed -n '/^prefix=~\/.local$/,/^```$/p' CONTRIBUTING.md | sed '$d')
# replay HOME PATH COMMANDS: runs the commands in HOME, after which java has written all it was sent.
replay() {
  (cd "$1" && rm -f output.txt && HOME=$1 PATH=$2 bash -ec "$3") &&
    [ "$(cat "$1/output.txt")" = "$(printf -- '-jar\n%s\nhello\nworld' "$JAR")" ] || fail "in $1: $3"
}
for install in "$(grep '^cmake --install' <<< "$steps")" "cd $work/archives && $(grep '^mkdir -p ~/.local && tar' <<< "$steps")"; do
  home=$(mktemp -d -p "$work")
  HOME=$home bash -ec "$install" > /dev/null && [ -x "$home/.local/bin/replaygen" ] || fail "$install"
  replay "$home" "$work:$PATH" "$readme"
  replay "$home" "$home/.local/bin:$work:$PATH" "$manual"
  HOME=$home bash -ec "$uninstall" && [ -z "$(find "$home/.local" -type f)" ] || fail "$uninstall"
done

# Each fact in one place: few runs of 8 words of the manual page stand in the README too.
mandoc -T ascii doc/replaygen.1 | col -bx | python3 -c '
import re, sys
page, readme = (re.findall(r"[a-z0-9]+", text.lower()) for text in (sys.stdin.read(), open("README.md").read()))
runs = {tuple(readme[i : i + 8]) for i in range(len(readme) - 7)}
repeated = {i + k for i in range(len(page)) if tuple(page[i : i + 8]) in runs for k in range(8)}
print(f"The README repeats {len(repeated)} of the manual page'"'"'s {len(page)} words")
sys.exit(len(repeated) > len(page) / 5)' || fail "the README repeats more than a fifth of the manual page"
echo "Documents check: all passed"
