"""examples/name_jar.py on a table of scripts, jars and modes: a script that replaygen wrote is named whole through a
link, keeping owner, group and mode, in little memory, as Python's parser and shlex read line 5; others are refused."""
import ast, os, shlex, subprocess, sys, tempfile
from replaygen_testlib import TIME, check, replaygen_command, run

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples"))
import name_jar  # noqa: E402



def command_words(launch, posix=True):
    return [word.strip('"') for word in shlex.split(ast.parse(launch).body[0].value.args[0].value, posix=posix)]


def check_case(work, tmpdir, script, jar, mode, accepted):
    folder, peak = tempfile.mkdtemp(dir=work), os.path.join(work, "peak")
    with open(os.path.join(folder, "replay.py"), "wb") as file:
        file.write(script)
    os.chmod(file.name, mode)
    if os.geteuid() == 0:
        os.chown(file.name, 65534, 65534)  # another user's
    os.symlink(file.name, os.path.join(folder, "link.py"))
    command, before = [TIME, "-f", "%M", "-o", peak, sys.executable, name_jar.__file__, "link.py", jar], os.stat(file.name)
    result = subprocess.run(command, cwd=folder, capture_output=True, env=dict(os.environ, TMPDIR=tmpdir))
    after, text, kilobytes = os.stat(file.name), open(file.name, "rb").read(), int(open(peak).read().split()[-1])
    kept = sorted(os.listdir(folder)) == ["link.py", "replay.py"] and [before[i] for i in (0, 4, 5)] == [after[i] for i in (0, 4, 5)]
    check(kept and kilobytes < 40 << 10, f"{jar!r}: files, owner or mode not kept, or {kilobytes} KiB for {len(script)} bytes")
    if accepted:
        lines, new_lines = script.splitlines(True), text.splitlines(True)
        same = new_lines[:4] + new_lines[5:] == lines[:4] + lines[5:] and before.st_ino != after.st_ino  # replaced
        named = ["java", "-jar", os.path.join(folder, jar)]  # a relative path made absolute from the current folder
        check(result.returncode == 0 and same and command_words(new_lines[4]) == named, f"{jar!r}: {result}")
    else:
        check(result.returncode == 1 and text == script and b"link.py: " in result.stderr, f"{jar!r}: {result}")


def main(work, tmpdir):
    replaygen = replaygen_command()
    check(os.access(TIME, os.X_OK), f"no {TIME}, which measures name_jar.py's memory: install Debian's time")
    good = run(replaygen, b"[0]a [0.25]b\\ [1]\"c\" [2]\x01 [3]").stdout
    long = run(replaygen, b"[0]" + b"x\\" * (8 << 20) + b" [1]b" * (1 << 20)).stdout  # 85 MB, a line of 24 MB
    crlf, lines = good.replace(b"\n", b"\r\n"), good.splitlines(True)
    for script, jar, mode, accepted in [
        (good, "/opt/my tests/R&D's $HOME.jar", 0o640, True), (good, "-version", 0o755, True),
        (b"\xef\xbb\xbf" + crlf, "/a\\b\x07c.jar", 0o600, True), (long, "/\U0001f600\u00e9.jar", 0o640, True),
        (run(replaygen, b"").stdout, "/a.jar", 0o640, True), (good, "", 0o640, False), (good, "/a.jar", 0o444, False),
    ] + [(bad, "/a.jar", 0o640, False) for bad in (
        good[:300], long[:100000], good + b"x\n", crlf[:-1], crlf[:-2] + b"\n", b"".join(lines[:5] + lines[7:]),
        b"".join(lines[:5]) + b"import os\n", good.replace(b"java -jar", b"rm -rf"), good.replace(b"\n", b"\r\n", 3),
        good.replace(b'(b"a', b'(b" a'), good.replace(b"\\x01", b"\\x1"), good.replace(b"\\x01", b"\\X01"),
        good.replace(b"import time", b"import os"), long.replace(b'(b"x', b'(b" x'), good[:-1] + b"x", b"".join(lines[:-1]),
        b"".join(lines[:7] + lines[8:]), good.replace(b"(0.2)", b"(0.25)"))]:
        check_case(work, tmpdir, script, jar, mode, accepted)
    # cmd.exe hands each argument on as it stands, backslashes and all, but for the double quotes round it.
    for jar, words in [("C:\\my tests\\R&D's $HOME.jar", ["C:\\my tests\\R&D's $HOME.jar"]), ("C:\\", ["C:\\\\"])]:
        check(command_words(name_jar.launch_line(jar, windows=True), posix=False)[2:] == words, f"{jar} for cmd.exe")
    try:
        check(not name_jar.launch_line('C:\\a"b', windows=True), "a Windows path with a double quote")
    except name_jar.Refusal:
        print("name_jar: all checks passed")


# name_jar.py's temporary folder is on another file system than the scripts' where there is one: no file made there
# could take a script's place.
with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory(dir="/dev/shm" if os.path.isdir("/dev/shm") else None) as tmpdir:
    main(work, tmpdir)
