"""Names your jar in a script that replaygen wrote, in place.

Usage: python3 name_jar.py SCRIPT JAR

Rewrites line 5 alone, so that the script starts "java -jar JAR", a relative
JAR made absolute from the current folder. The path is quoted for the shell
that runs the script on this machine (cmd.exe on Windows, /bin/sh elsewhere)
and written as a Python string, whatever it holds. Every other line stays as
it is: a request whose text names the old path is sent as it stands.

Refuses, and leaves unchanged, a file that is not the whole of a script that
replaygen wrote (a byte order mark before it, as an editor may save, is
kept), a read-only script, and an empty path. Reads and writes the script a
line at a time, in memory that does not grow with its length, and replaces
it whole, the target of a link as the link names it, keeping its owner,
group and mode.
"""
import ast
import ntpath
import os
import posixpath
import re
import shlex
import stat
import sys
import tempfile
import warnings

BYTE_ORDER_MARK = b"\xef\xbb\xbf"  # an editor's, kept
OPENING_LINES = [b"import subprocess", b"import time", b"import threading", b'ff = open("output.txt","w")']
LAUNCH_START = b"output1 = subprocess.Popen("
LAUNCH_END = b",stdin = subprocess.PIPE,stdout = ff,shell=True)"
# The lines after the opening ones, for each request a wait (but for the
# first), a send and a flush line, then the two closing lines: each kind, and
# the kinds that may follow it.
LINES = {
    "wait": re.compile(rb"time\.sleep\([0-9]+\.[0-9]\)"),
    "flush": re.compile(rb"output1\.stdin\.flush\(\)"),
    "close": re.compile(rb"output1\.stdin\.close\(\)"),
    "ff.close": re.compile(rb"ff\.close\(\)"),
}
MAY_FOLLOW = {"opening": ("send", "close"), "send": ("flush",), "flush": ("wait", "close"), "wait": ("send",),
        "close": ("ff.close",), "ff.close": ()}
# A send line holds its text in literal forms, plain bytes, \\, \" and \xNN, however long.
SEND_START, SEND_END = b'output1.stdin.write(b"', b'\\n")'
LITERAL_FORMS = re.compile(rb'(?:[!#-\[\]-~]|\\[\\"]|\\x[0-9a-f]{2})*')
PIECE = 1 << 16  # the most of a line held at once


class Refusal(Exception):
    pass


def not_a_script():
    return Refusal("not a script that replaygen wrote")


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


def launch_line(jar, windows):
    """Line 5, naming `jar`, without its line end."""
    if not jar:
        raise Refusal("the jar's path is empty")
    # Absolute, so that it names the same file wherever the script runs, and never reads as an option.
    jar = (ntpath if windows else posixpath).abspath(jar)
    word = windows_word(jar) if windows else shlex.quote(jar)
    return LAUNCH_START + python_string("java -jar " + word).encode("ascii") + LAUNCH_END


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


def copy_opening(source, target, launch):
    """Copies the opening lines, but for line 5, which becomes `launch`;
    returns the first line's end, which every line must have."""
    line = source.readline(PIECE)
    if line.startswith(BYTE_ORDER_MARK):
        target.write(BYTE_ORDER_MARK)
        line = line[len(BYTE_ORDER_MARK) :]
    line_end = b"\r\n" if line.endswith(b"\r\n") else b"\n"
    for expected in OPENING_LINES:
        if line != expected + line_end:
            raise not_a_script()
        target.write(line)
        line = source.readline(PIECE)
    if not (line.endswith(line_end) and launches_java(line[: -len(line_end)])):
        raise not_a_script()
    target.write(launch + line_end)
    return line_end


def copy_send_line(piece, source, target, line_end):
    """Copies a send line, which starts with `piece`, a piece at a time: each is
    checked up to a literal form, or the line's end, that the next may complete."""
    tail, unchecked = SEND_END + line_end, piece[len(SEND_START) :]
    target.write(piece)
    while not unchecked.endswith(b"\n"):
        unchecked = unchecked[LITERAL_FORMS.match(unchecked).end() :]
        piece = source.readline(PIECE)
        if len(unchecked) >= len(tail) or not piece:
            raise not_a_script()
        target.write(piece)
        unchecked += piece
    if not (unchecked.endswith(tail) and LITERAL_FORMS.fullmatch(unchecked, 0, len(unchecked) - len(tail))):
        raise not_a_script()


def copy_requests(source, target, line_end):
    """Copies the lines after the opening ones, each checked against the kinds that may come there."""
    kinds = MAY_FOLLOW["opening"]
    while line := source.readline(PIECE):
        if "send" in kinds and line.startswith(SEND_START):
            copy_send_line(line, source, target, line_end)
            kind = "send"
        else:
            text = line[: -len(line_end)]
            kind = next((other for other in kinds if other in LINES and LINES[other].fullmatch(text)), None)
            if kind is None or not line.endswith(line_end):
                raise not_a_script()
            target.write(line)
        kinds = MAY_FOLLOW[kind]
    if kinds:
        raise not_a_script()  # cut short


def rewrite(source, target, launch):
    """Copies the script from `source` to `target`, binary files both, with
    `launch` as line 5; refuses a file that is not a whole script that
    replaygen wrote, with one kind of line end."""
    copy_requests(source, target, copy_opening(source, target, launch))


def replace_file(path, write):
    """Replaces the file that `path` names, through links, with what `write`
    writes to a new file beside it, whole or not at all, keeping its owner,
    group and mode."""
    path = os.path.realpath(path)
    status = os.stat(path)
    if not (status.st_mode & stat.S_IWUSR and os.access(path, os.W_OK)):
        raise Refusal("the script is read-only")
    new_file = tempfile.NamedTemporaryFile(dir=os.path.dirname(path), prefix=".name_jar-", delete=False)
    try:
        with new_file:
            write(new_file)
            new_file.flush()
            os.fsync(new_file.fileno())  # on disk before it takes the script's place
        if hasattr(os, "chown"):  # but on Windows
            os.chown(new_file.name, status.st_uid, status.st_gid)
        os.chmod(new_file.name, stat.S_IMODE(status.st_mode))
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
        launch = launch_line(jar, windows=os.name == "nt")
        with open(script_path, "rb") as source:
            replace_file(script_path, lambda target: rewrite(source, target, launch))
    except OSError as error:
        sys.exit(f"name_jar.py: {script_path}: {error.strerror or error}; nothing changed")
    except Refusal as refusal:
        sys.exit(f"name_jar.py: {script_path}: {refusal}; nothing changed")


if __name__ == "__main__":
    main()
