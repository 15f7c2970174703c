"""REPLAYGEN_JAR on a table of paths: java gets -jar and the path made absolute, byte for byte, as the script run for
real with python3 and a java that writes out its arguments tells, or, from the Windows build, as cmd.exe hands line 5
on; a path that cannot be carried is refused with status 1, one line that names REPLAYGEN_JAR, and no script."""
import ast, os, re, shlex, subprocess, sys, tempfile
from replaygen_testlib import check, replaygen_command, run

CASES = [  # a path (for the Windows build from C:, with "\" for "/"), and whether the Windows build refuses it
    (b"/opt/my tests/R&D's $HOME `id`.jar", 0), (b"-version", 0), (b"/a\\b\\", 0), (b"/" + b"x" * 4000, 0),
    ("/José/😀.jar".encode(), 0), (b'/a"b.jar', 1), (b"/a\nb\x01\x7f.jar", 1), (b"/\xff\xfe.jar", 1)]


def java_arguments(script, folder, windows):
    if windows:  # cmd.exe hands on what is in Python's quotes; the C runtime reads 2n backslashes before a quote as n
        words = shlex.split(ast.parse(script.splitlines()[4]).body[0].value.args[0].value, posix=False)
        return [re.sub(r'(\\+)"', lambda m: m[1][: len(m[1]) // 2], word).strip('"').encode() for word in words[1:]]
    open(os.path.join(folder, "replay.py"), "wb").write(script)
    subprocess.run([sys.executable, "replay.py"], cwd=folder, env=dict(os.environ, PATH=folder + os.pathsep + os.environ["PATH"], LC_ALL="C"), check=True, timeout=60)
    return open(os.path.join(folder, "java.args"), "rb").read().split(b"\0")[:-1]


def main(replaygen, folder, windows):
    with open(os.path.join(folder, "java"), "w") as java:  # first on the script's PATH
        java.write('#!/bin/sh\nprintf "%s\\0" "$@" > "$0.args"\ncat > /dev/null\n')
    os.chmod(java.name, 0o755)
    check(run(replaygen, b"[0]a", env=dict(os.environ, REPLAYGEN_JAR="")).stdout == run(replaygen, b"[0]a").stdout, "empty")
    for jar, windows_refuses in CASES:
        jar = b"C:" + jar.replace(b"/", b"\\") if windows and jar[:1] == b"/" else jar
        result = run(replaygen, b"[0]a", cwd=folder, env=dict(os.environ, REPLAYGEN_JAR=jar))
        if windows and windows_refuses:
            error = result.stderr.splitlines()
            check((result.returncode, result.stdout, len(error)) == (1, b"", 1) and b"REPLAYGEN_JAR" in error[0], f"{jar}: {result}")
        else:  # a relative path from the folder, which wine shows on Z:
            absolute = jar if jar[:1] != b"-" else b"Z:" + os.path.join(folder, jar.decode()).replace("/", "\\").encode() if windows else os.path.join(folder.encode(), jar)
            check(result.returncode == 0 and java_arguments(result.stdout, folder, windows) == [b"-jar", absolute], f"{jar}: {result.stderr}")
    print("replaygen_jar: all checks passed")


with tempfile.TemporaryDirectory() as work:
    main(replaygen_command(), work, sys.argv[-1].endswith(".exe"))
