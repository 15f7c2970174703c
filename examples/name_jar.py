"""Names your jar in a script that replaygen wrote, in place.

Usage: python3 name_jar.py SCRIPT JAR

Rewrites line 5 alone, so that the script starts "java -jar JAR". The path
is quoted for the shell that runs the script on this machine (cmd.exe on
Windows, /bin/sh elsewhere) and written as a Python string, whatever it
holds. Every other line stays as it is: a request whose text names the old
path is sent as it stands. A file that replaygen did not write is refused,
and left unchanged.
"""
import ast
import os
import shlex
import sys
import tempfile
import warnings

OPENING_LINES = [b"import subprocess", b"import time", b"import threading", b'ff = open("output.txt","w")']
LAUNCH_START = b"output1 = subprocess.Popen("
LAUNCH_END = b",stdin = subprocess.PIPE,stdout = ff,shell=True)"


class Refusal(Exception):
    pass


def windows_word(path):
    """The path as one argument to cmd.exe and to java: in double quotes, in
    which spaces, & and ^ are plain characters, with the backslashes before
    the closing quote doubled, since a Windows program reads \\" as a quote."""
    if '"' in path:
        raise Refusal("a Windows path cannot hold a double quote")
    trailing_backslashes = len(path) - len(path.rstrip("\\"))
    return '"' + path + "\\" * trailing_backslashes + '"'


def python_string(text):
    """A Python string literal of `text`, in ASCII alone."""

    def escaped(character):
        code = ord(character)
        if character in '\\"':
            return "\\" + character
        if 0x20 <= code < 0x7F:
            return character
        return "\\x%02x" % code if code < 0x100 else "\\u%04x" % code if code < 0x10000 else "\\U%08x" % code

    return '"' + "".join(map(escaped, text)) + '"'


def launches_java(line):
    """Whether `line` is replaygen's fifth line, whatever jar it names."""
    if not (line.startswith(LAUNCH_START) and line.endswith(LAUNCH_END)):
        return False
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # the unchanged path's "\c" is an invalid escape
        try:
            command = ast.literal_eval(line[len(LAUNCH_START) : -len(LAUNCH_END)].decode("ascii"))
        except (ValueError, SyntaxError, UnicodeDecodeError):
            return False
    return isinstance(command, str) and command.startswith("java -jar ")


def rewrite(script, jar, windows):
    """The script with line 5 naming `jar`, its line end kept."""
    lines = script.splitlines(keepends=True)
    bare = [line.rstrip(b"\r\n") for line in lines[:5]]
    if bare[:4] != OPENING_LINES or len(bare) < 5 or not launches_java(bare[4]):
        raise Refusal("not a script that replaygen wrote")
    word = windows_word(jar) if windows else shlex.quote(jar)
    launch = LAUNCH_START + python_string("java -jar " + word).encode("ascii") + LAUNCH_END
    lines[4] = launch + lines[4][len(bare[4]) :]
    return b"".join(lines)


def replace_file(path, data):
    """Writes `data` in the place of `path` whole or not at all, keeping its mode."""
    folder = os.path.dirname(os.path.abspath(path))
    with tempfile.NamedTemporaryFile(dir=folder, delete=False) as new_file:
        try:
            new_file.write(data)
            new_file.close()
            os.chmod(new_file.name, os.stat(path).st_mode)
            os.replace(new_file.name, path)
        except BaseException:
            os.remove(new_file.name)
            raise


def main():
    if len(sys.argv) != 3:
        print("usage: python3 name_jar.py SCRIPT JAR", file=sys.stderr)
        sys.exit(2)
    script_path, jar = sys.argv[1:]
    try:
        with open(script_path, "rb") as file:
            script = rewrite(file.read(), jar, windows=os.name == "nt")
        replace_file(script_path, script)
    except OSError as error:
        sys.exit(f"name_jar.py: {error.filename or script_path}: {error.strerror or error}; nothing changed")
    except Refusal as refusal:
        sys.exit(f"name_jar.py: {script_path}: {refusal}; nothing changed")


if __name__ == "__main__":
    main()
