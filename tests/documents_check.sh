#!/usr/bin/env bash
# The documents hold true: the manual page's lint and width, each document's
# example and its command that names the jar, run in a real replay,
# name_jar.py's quoting for cmd.exe and its refusals, and how much of the manual
# page the README repeats.
# Usage: tests/documents_check.sh REPLAYGEN
set -euo pipefail
cd "$(dirname "$0")/.."
export PATH="$(cd "$(dirname "$1")" && pwd):$PATH"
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

# The java that the script starts prints its arguments, then what it is sent.
printf '#!/bin/sh\nprintf "%%s\\n" "$@"\nexec cat\n' > "$work/java" && chmod +x "$work/java"
mkdir "$work/examples" && cp examples/name_jar.py "$work/examples" && cp examples/name_jar.py "$work"
old_path='G:\compus\OO\quillmarsh\quillmarsh.jar'
printf '[0]%s [0.1]b\n' "$old_path" > "$work/requests.txt"
export JAR="$work/my tests/R&D's \$HOME.jar"
{ grep '^python3 examples/name_jar.py replay.py /path/to/your.jar$' README.md;
  sed -n 's/^\$ \(python3 name_jar.py replay.py \/path\/to\/your.jar\)$/\1/p' doc/replaygen.1; } | sed 's|/path/to/your.jar|"$JAR"|' > "$work/commands"
[ "$(wc -l < "$work/commands")" = 2 ] || fail "the documents do not hold their commands that name the jar"
while IFS= read -r command; do
  (cd "$work" && rm -f output.txt && PATH="$work:$PATH" bash -c "replaygen < requests.txt > replay.py && $command && python3 replay.py")
  expected=$(printf -- '-jar\n%s\n%s\nb' "$JAR" "$old_path")
  # The script does not wait for its java.
  for _ in $(seq 100); do [ "$(cat "$work/output.txt")" = "$expected" ] && break; sleep 0.1; done
  [ "$(cat "$work/output.txt")" = "$expected" ] || fail "with $command, java got: $(cat "$work/output.txt")"
done < "$work/commands"

# cmd.exe hands each argument on as it stands, backslashes and all, but for the double quotes round it.
replaygen < "$work/requests.txt" | sed 's/$/\r/' > "$work/windows.py"
PYTHONPATH=examples python3 - "$work/windows.py" 'C:\my tests\R&D'"'"'s $HOME.jar' << 'EOF' || fail "name_jar.py's quoting for cmd.exe"
import ast, shlex, sys, name_jar
script = open(sys.argv[1], "rb").read()
lines, named = script.splitlines(True), name_jar.rewrite(script, sys.argv[2], windows=True).splitlines(True)
command = ast.parse(named[4]).body[0].value.args[0].value
assert [word.strip('"') for word in shlex.split(command, posix=False)] == ["java", "-jar", sys.argv[2]], command
assert named[:4] + named[5:] == lines[:4] + lines[5:] and named[4].endswith(b"\r\n")
EOF
cp README.md "$work/not_a_script.py"
status=0 && python3 examples/name_jar.py "$work/not_a_script.py" /x.jar 2> /dev/null || status=$?
[ "$status" = 1 ] && cmp -s README.md "$work/not_a_script.py" || fail "name_jar.py did not refuse a file that is not a script"

# Each fact in one place: few runs of 8 words of the manual page stand in the README too.
mandoc -T ascii doc/replaygen.1 | col -bx | python3 -c '
import re, sys
page, readme = (re.findall(r"[a-z0-9]+", text.lower()) for text in (sys.stdin.read(), open("README.md").read()))
runs = {tuple(readme[i : i + 8]) for i in range(len(readme) - 7)}
repeated = {i + k for i in range(len(page)) if tuple(page[i : i + 8]) in runs for k in range(8)}
print(f"The README repeats {len(repeated)} of the manual page'"'"'s {len(page)} words")
sys.exit(len(repeated) > len(page) / 5)' || fail "the README repeats more than a fifth of the manual page"
echo "Documents check: all passed"
