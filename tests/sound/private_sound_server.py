"""A private sound server for tests: its own D-Bus, PipeWire, WirePlumber and
pipewire-pulse in a throw-away runtime folder, so that nothing a developer's
desktop keeps (its default output, its saved volumes) is touched.

Every wait has a deadline; a failure is one line. Without the packages of
`scripts/setup-deps --sound-tests` a test says in one line that it was skipped
(CTest sees exit code 77), except under CI, where the packages must be there.
"""

import math
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import deadline  # noqa: E402

SKIPPED = 77

PROGRAMS = ("dbus-daemon", "pipewire", "wireplumber", "pipewire-pulse",
            "pactl", "pw-record", "pw-play", "pw-link", "pw-cli")


def require_or_skip(why):
    """Ends the test (skipped, or failed under CI) when a program is missing."""
    missing = [p for p in PROGRAMS if shutil.which(p) is None]
    if not missing:
        return
    line = "%s needs %s: run scripts/setup-deps --sound-tests" % (why, ", ".join(missing))
    if os.environ.get("CI"):
        print("FAILED: " + line, flush=True)
        sys.exit(1)
    print("skipped: " + line, flush=True)
    sys.exit(SKIPPED)


SoundServerError = deadline.DeadlinePassed


def wait_until(what, check, timeout=10.0):
    return deadline.wait_until(what, check, timeout)


class SoundServer:
    """with SoundServer() as s: ... — s.env is the environment for every child."""

    RATE = 48000

    def __init__(self):
        self.processes = []
        self.home = tempfile.mkdtemp(prefix="q31-sound-")
        run = os.path.join(self.home, "run")
        os.mkdir(run, 0o700)
        self.env = dict(os.environ)
        self.env.update({
            "XDG_RUNTIME_DIR": run,
            "PIPEWIRE_RUNTIME_DIR": run,
            "XDG_STATE_HOME": self._folder("state"),
            "XDG_CONFIG_HOME": self._folder("config"),
            "XDG_DATA_HOME": self._folder("data"),
            "XDG_CACHE_HOME": self._folder("cache"),
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(run, "bus"),
            "PULSE_SERVER": "unix:" + os.path.join(run, "pulse", "native"),
            "PIPEWIRE_LOG_SYSTEMD": "false",
        })
        for inherited in ("PULSE_SINK", "PULSE_SOURCE", "PIPEWIRE_REMOTE", "PIPEWIRE_NODE"):
            self.env.pop(inherited, None)
        self.run_dir = run

    def _folder(self, name):
        path = os.path.join(self.home, name)
        os.mkdir(path)
        return path

    def _log(self, name):
        return open(os.path.join(self.home, name + ".log"), "w")

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _daemon(self, name, argv):
        process = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=self._log(name), stderr=subprocess.STDOUT,
                                   start_new_session=True)
        self.processes.append((name, process))
        return process

    def _alive(self, name, process):
        if process.poll() is not None:
            raise SoundServerError("%s exited with %d: see %s" % (
                name, process.returncode, os.path.join(self.home, name + ".log")))

    def _start(self):
        bus = self._daemon("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                    "--address=" + self.env["DBUS_SESSION_BUS_ADDRESS"]])
        self._wait_for_file("the session bus", bus, "dbus", os.path.join(self.run_dir, "bus"))
        pipewire = self._daemon("pipewire", ["pipewire"])
        self._wait_for_file("pipewire", pipewire, "pipewire", os.path.join(self.run_dir, "pipewire-0"))
        # Without a session manager streams get no ports and nothing links.
        manager = self._daemon("wireplumber", ["wireplumber"])
        wait_until("wireplumber to join pipewire",
                   lambda: self._alive("wireplumber", manager) or "WirePlumber" in self._clients())
        pulse = self._daemon("pipewire-pulse", ["pipewire-pulse"])
        # Asking the pulse server before its socket exists can make it exit: wait for the file.
        self._wait_for_file("pipewire-pulse", pulse, "pipewire-pulse",
                            os.path.join(self.run_dir, "pulse", "native"))

    def _wait_for_file(self, what, process, name, path):
        def ready():
            self._alive(name, process)
            return os.path.exists(path)
        wait_until(what, ready)

    def _clients(self):
        return self.run(["pw-cli", "ls", "Client"], check=False).stdout

    def close(self):
        for name, process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                    process.wait(timeout=5)
                except (ProcessLookupError, subprocess.TimeoutExpired):
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        self.processes = []
        shutil.rmtree(self.home, ignore_errors=True)

    # --- children -----------------------------------------------------------------

    def run(self, argv, check=True, timeout=15):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and result.returncode != 0:
            raise SoundServerError("%s failed: %s" % (" ".join(argv), result.stderr.strip()))
        return result

    def popen(self, argv, **kwargs):
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        return subprocess.Popen(argv, env=self.env, **kwargs)

    # --- sinks --------------------------------------------------------------------

    def sinks(self):
        lines = self.run(["pactl", "list", "short", "sinks"]).stdout.splitlines()
        return [line.split("\t")[1] for line in lines if "\t" in line]

    def add_null_sink(self, name, description=None):
        argv = ["pactl", "load-module", "module-null-sink", "sink_name=" + name]
        if description:
            argv.append("sink_properties=device.description=" + description.replace(" ", "\\ "))
        module = self.run(argv).stdout.strip()
        self._sink_modules = getattr(self, "_sink_modules", {})
        self._sink_modules[name] = module
        wait_until("sink " + name, lambda: name in self.sinks())
        return name

    def remove_sink(self, name):
        module = self._sink_modules.pop(name)
        self.run(["pactl", "unload-module", module])
        wait_until("sink %s to go" % name, lambda: name not in self.sinks())

    def set_default_sink(self, name):
        self.run(["pactl", "set-default-sink", name])
        wait_until("default sink " + name, lambda: self.default_sink() == name)

    def default_sink(self):
        return self.run(["pactl", "get-default-sink"], check=False).stdout.strip()

    def links(self):
        return self.run(["pw-link", "-l"], check=False).stdout

    # --- sound --------------------------------------------------------------------

    def tone_file(self, freq_hz, seconds, dbfs=-12.0):
        path = os.path.join(self.home, "tone-%g-%g-%g.wav" % (freq_hz, seconds, dbfs))
        if not os.path.exists(path):
            write_tone(path, freq_hz, seconds, dbfs, self.RATE)
        return path

    def start_tone(self, sink, freq_hz, seconds, dbfs=-12.0):
        return self.popen(["pw-play", "--target", sink, self.tone_file(freq_hz, seconds, dbfs)],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def play_tone(self, sink, freq_hz, seconds, dbfs=-12.0):
        player = self.start_tone(sink, freq_hz, seconds, dbfs)
        if player.wait(timeout=seconds + 10) != 0:
            raise SoundServerError("pw-play into %s failed" % sink)

    def start_recording(self, sink):
        """Records the sink's monitor (left channel) until stop_recording()."""
        path = os.path.join(self.home, "monitor-%d.wav" % time.monotonic_ns())
        name = "q31-test-recorder-%d" % len(self.processes)
        argv = ["pw-record", "--rate", str(self.RATE), "--channels", "2", "--format", "f32",
                "--target", sink, "-P", "{ node.name=%s stream.capture.sink=true }" % name, path]
        recorder = self.popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until("the recorder on %s's monitor" % sink,
                   lambda: recorder.poll() is None and name + ":input_FL" in self.links()
                   and "%s:monitor_FL" % sink in self.links())
        return recorder, path

    def stop_recording(self, recording):
        recorder, path = recording
        recorder.send_signal(signal.SIGINT)
        try:
            recorder.wait(timeout=5)
        except subprocess.TimeoutExpired:
            recorder.kill()
            recorder.wait()
        return read_left_channel(path)

    def record_monitor(self, sink, seconds):
        recording = self.start_recording(sink)
        time.sleep(seconds)
        return self.stop_recording(recording)

    def measure_tone(self, play_sink, monitor_sink, freq_hz, seconds=1.0, dbfs=-12.0):
        """Plays a tone into play_sink, records monitor_sink; returns (level at freq, peak) in dBFS
        over the steady middle of the tone."""
        recording = self.start_recording(monitor_sink)
        self.play_tone(play_sink, freq_hz, seconds, dbfs)
        samples, rate = self.stop_recording(recording)
        steady = loudest_stretch(samples, rate, seconds / 2)
        return level_at(steady, rate, freq_hz), peak_dbfs(steady)


# --- analysis -----------------------------------------------------------------------

def write_tone(path, freq_hz, seconds, dbfs, rate):
    amplitude = 10 ** (dbfs / 20) * 32767
    count = int(seconds * rate)
    frames = bytearray()
    for i in range(count):
        value = int(round(amplitude * math.sin(2 * math.pi * freq_hz * i / rate)))
        frames += struct.pack("<hh", value, value)
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def read_left_channel(path):
    """pw-record writes an extensible WAV header that Python's wave module refuses:
    find the data chunk and read the interleaved 32-bit floats ourselves."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SoundServerError("%s is not a WAV file" % path)
    offset, rate, payload = 12, SoundServer.RATE, b""
    while offset + 8 <= len(data):
        chunk, size = data[offset:offset + 4], struct.unpack_from("<I", data, offset + 4)[0]
        body = data[offset + 8:offset + 8 + size]
        if chunk == b"fmt ":
            rate = struct.unpack_from("<I", body, 4)[0]
        elif chunk == b"data":
            payload = body
            break
        offset += 8 + size + (size & 1)
    frames = len(payload) // 8
    return list(struct.unpack_from("<%df" % (frames * 2), payload)[0::2]), rate


def loudest_stretch(samples, rate, seconds):
    """The stretch of the given length with the most energy: the tone, without the silence
    around it or its first and last moments."""
    length = min(len(samples), int(rate * seconds))
    if length == 0:
        return []
    step = max(1, rate // 50)
    best, best_start = -1.0, 0
    for start in range(0, len(samples) - length + 1, step):
        energy = sum(x * x for x in samples[start:start + length:16])
        if energy > best:
            best, best_start = energy, start
    return samples[best_start:best_start + length]


def level_at(samples, rate, freq_hz):
    """Amplitude at one frequency in dBFS (a full-scale sine gives 0), by Goertzel over a Hann window."""
    n = len(samples)
    if n == 0:
        return -math.inf
    coefficient = 2 * math.cos(2 * math.pi * freq_hz / rate)
    s1 = s2 = 0.0
    for i, x in enumerate(samples):
        w = 0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1)) if n > 1 else 1.0
        s1, s2 = x * w + coefficient * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - coefficient * s1 * s2
    amplitude = 2 * math.sqrt(max(power, 0.0)) / (n * 0.5)
    return 20 * math.log10(amplitude) if amplitude > 0 else -math.inf


def peak_dbfs(samples):
    peak = max((abs(x) for x in samples), default=0.0)
    return 20 * math.log10(peak) if peak > 0 else -math.inf
