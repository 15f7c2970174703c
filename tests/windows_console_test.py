"""Typed into cmd.exe in wine's console, on an X display of its own, requests end with Ctrl-Z and Enter."""
import os, select, shutil, subprocess, sys
from replaygen_testlib import EPILOGUE, PROLOGUE, SKIP, check, send

*wine, program = sys.argv[1:]
if not (shutil.which("Xvfb") and shutil.which("xdotool")):
    print("SKIPPED: no Xvfb or xdotool: install Debian's xvfb and xdotool")
    sys.exit(SKIP)
display_read, display_write = os.pipe()  # no lock file, no socket file: nothing outside the build folder
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(display_write), "-nolock", "-nolisten", "unix"], pass_fds=[display_write])
os.close(display_write)  # so that the read ends if Xvfb does; killed if it never writes
display = select.select([display_read], [], [], 30)[0] and os.read(display_read, 16).decode().strip() or xvfb.kill()
check(display, "Xvfb did not start: it ended, or gave no display in 30 s")
os.environ["DISPLAY"] = ":" + display
os.path.exists("console_script.py") and os.remove("console_script.py")  # no earlier run's script stands in for this one's
console = subprocess.Popen([*wine, "wineconsole", "cmd", "/c", "Z:%s > console_script.py" % program.replace("/", "\\")])
try:
    window = subprocess.run(["xdotool", "search", "--sync", "--name", "cmd.exe"], capture_output=True, timeout=60)
    # Two lines, so that a console read that ends at the first line is seen.
    subprocess.run(["xdotool", "windowfocus", "--sync", window.stdout.split()[0], "type", "[0]a\n[1.5]b"], timeout=60)
    subprocess.run(["xdotool", "key", "--delay", "200", "Return", "ctrl+z", "Return"], timeout=60)
    console.wait(timeout=30)  # a program that reads on past Ctrl-Z and Enter fails here
    script = open("console_script.py", "rb").read().replace(b"\r\n", b"\n")
    check(script == PROLOGUE + send(b"a") + b"time.sleep(1.5)\n" + send(b"b") + EPILOGUE, f"the script was {script}")
finally:
    console.kill()  # what wine runs ends with its server, in the tests' cleanup
    xvfb.terminate()
