"""DevedOzirav hears what is played into the default output of a private sound
server, keeps hearing when another output becomes the default, and stays up,
trying again, while no sound server is there.

usage: recorder_follows_default_output.py DEVEDOZIRAV BUS_PEER Q31_MSG
"""
import math
import os
import queue
import subprocess
import sys
import threading
import time

import private_sound_server as pss

RECORDER, BUS_PEER, Q31_MSG = sys.argv[1:4]
COMMAND = "{4695579F-999A-41d4-9FAF-EFFCE93EBE19}"
SPECTRUM_RECORD = 1
TIMEOUT = 15.0


def spectrum_frequency(index):
    return 40.0 * (16000.0 / 40.0) ** (index / 499.0)


def fail(line):
    print("FAILED: " + line, flush=True)
    sys.exit(1)


class Lines:
    """What a child prints, line by line, read on a thread so every wait has a deadline."""

    def __init__(self, process):
        self.lines = queue.Queue()
        threading.Thread(target=self._read, args=(process.stdout,), daemon=True).start()

    def _read(self, stream):
        for line in stream:
            self.lines.put(line.rstrip("\n"))

    def wait_for(self, what, check, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                fail("timed out after %.0f s waiting for %s" % (timeout, what))
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if check(line):
                return line


def peak_frequency(line):
    """The frequency of a spectrum record's highest value, or None for other lines and silence."""
    parts = line.split()
    if len(parts) < 5 or parts[0] != "copy" or int(parts[1]) != SPECTRUM_RECORD:
        return None
    values = [int(v) for v in parts[4:]]
    if max(values) < 4000:  # about -40 dBFS: the tone, not a leftover
        return None
    return spectrum_frequency(values.index(max(values)))


def hears(frequency):
    return lambda line: (peak_frequency(line) or 0) and abs(peak_frequency(line) - frequency) < frequency * 0.03


def command(env, number, argument=0):
    """Sends a command; retries (with a deadline) until the recorder's window exists."""
    pss.wait_until("the recorder's window to take command %d" % number,
                   lambda: subprocess.run([Q31_MSG, "--to", "Q-31AudioRecord", "--title", "Q-31AUDIORECORD",
                                           COMMAND, str(number), str(argument)],
                                          env=env, capture_output=True, timeout=10).returncode == 0,
                   timeout=TIMEOUT)


def stop(process):
    try:
        return process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        fail("%s did not end" % process.args[0])


def follows_the_default_output(s):
    s.add_null_sink("q31_first")
    s.set_default_sink("q31_first")
    s.add_null_sink("q31_second")
    listener = s.popen([BUS_PEER, "listen", "MainWnd", "Q-31", "values"], stdout=subprocess.PIPE, text=True)
    program = Lines(listener)
    program.wait_for("the stand-in program window", lambda line: line == "ready")
    recorder = s.popen([RECORDER])
    try:
        for number in (0, 3, 1):
            command(s.env, number, os.getpid() if number == 0 else 0)
        tone = s.start_tone("q31_first", 1000, 20)
        program.wait_for("1 kHz from the first output", hears(1000))
        tone.kill()
        tone.wait()
        s.set_default_sink("q31_second")
        tone = s.start_tone("q31_second", 4000, 20)
        program.wait_for("4 kHz from the new default output", hears(4000))
        tone.kill()
        tone.wait()
        command(s.env, 5)
        if stop(recorder) != 0:
            fail("the recorder ended with %d after command 5" % recorder.returncode)
    finally:
        if recorder.poll() is None:
            recorder.kill()
            recorder.wait()
        listener.kill()
        listener.wait()


def stays_up_without_a_server(s):
    env = dict(s.env, PULSE_SERVER="unix:" + os.path.join(s.home, "no-server-here"), QT_LOGGING_RULES="q31*=true")
    recorder = subprocess.Popen([RECORDER], env=env, stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        command(env, 1)
        time.sleep(3.5)  # tries at 0, 1 and 3 s
        if recorder.poll() is not None:
            fail("the recorder ended (%d) without a sound server" % recorder.returncode)
        command(env, 5)
        stop(recorder)
    finally:
        if recorder.poll() is None:
            recorder.kill()
            recorder.wait()
    waits = [int(line.split()[-2]) for line in recorder.stderr.read().splitlines()
             if "trying the sound server again in" in line]
    if waits != [1, 2, 4]:
        fail("the waits between tries were %s, not 1, 2 and 4 s" % waits)


def main():
    pss.require_or_skip("the recorder's capture test")
    with pss.SoundServer() as s:
        follows_the_default_output(s)
        stays_up_without_a_server(s)
    print("passed", flush=True)


if __name__ == "__main__":
    main()
