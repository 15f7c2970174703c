"""REPLAYGEN_JAR on a table of paths: java gets -jar and the path made absolute, byte for byte, run for real by python3
and sh (for the Windows build, as cmd.exe reads line 5); a path that build refuses gets status 1, one line, no script."""
import ast, os, re, shlex, sys, tempfile
from replaygen_testlib import check, replaygen_command, run, run_script

CASES = [  # a path (for the Windows build from C:, with "\" for "/"), and whether the Windows build refuses it
    (b"/opt/my tests/R&D's $HOME `id`.jar", 0), (b"-version", 0), (b"/a\\b\\", 0), (b"/" + b"x" * 4000, 0),
    ("/José/😀.jar".encode(), 0), (b'/a"b.jar', 1), (b"/a\nb\x01\x7f.jar", 1), (b"/\xff\xfe.jar", 1)]


def cmd_exe_words(script):
    """cmd.exe runs what is inside Python's outer quotes; the C runtime reads 2n backslashes before a quote as n."""
    words = shlex.split(ast.parse(script.splitlines()[4]).body[0].value.args[0].value, posix=False)
    return [re.sub(r'(\\+)"', lambda m: m[1][: len(m[1]) // 2], word).strip('"').encode() for word in words[1:]]


def sh_words(script, folder):  # as its java gives them
    return run_script(script, folder, folder, timeout=60, LC_ALL="C").split(b"\0")[:-1]


replaygen, windows = replaygen_command(), sys.argv[-1].endswith(".exe")
check(run(replaygen, b"[0]a", env=dict(os.environ, REPLAYGEN_JAR="")).stdout == run(replaygen, b"[0]a").stdout, "empty")
with tempfile.TemporaryDirectory() as folder:
    with open(os.path.join(folder, "java"), "w") as java:
        java.write('#!/bin/sh\nprintf "%s\\0" "$@" >&2\ncat > /dev/null\n')
    os.chmod(java.name, 0o755)
    for jar, windows_refuses in CASES:
        jar = b"C:" + jar.replace(b"/", b"\\") if windows and jar[:1] == b"/" else jar
        result = run(replaygen, b"[0]a", cwd=folder, env=dict(os.environ, REPLAYGEN_JAR=jar))
        if windows and windows_refuses:
            said = (result.returncode, result.stdout, result.stderr.count(b"\n"), b"REPLAYGEN_JAR" in result.stderr)
            check(said == (1, b"", 1, True), f"{jar}: {result}")
            continue
        absolute = jar if jar[:2] == b"C:" else os.path.join(folder.encode(), jar)  # the folder on Z: to wine
        absolute = b"Z:" + absolute.replace(b"/", b"\\") if windows and absolute[:1] == b"/" else absolute
        got = cmd_exe_words(result.stdout) if windows else sh_words(result.stdout, folder)
        check(got == [b"-jar", absolute], f"{jar}: java got {got}, {result.stderr}")
print("replaygen_jar: all checks passed")
