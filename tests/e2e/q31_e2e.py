"""Drives the real q31 window the way assistive technology does.

A Session starts, in private folders, an X server (Xvfb), a session bus, the
accessibility bus (at-spi-bus-launcher), q31-devsim with the four devices and
q31 --simulate, and ends them all. Controls are found by role and accessible
name over AT-SPI and acted on there; results are read back with
"q31-devsim dump" and from the files on disk. A story is a function taking the
session; run_story() runs one and turns any failure into one clear line.

Every wait has a deadline: what another process does is looked at again until
it holds or the deadline passes.
"""

import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import deadline  # noqa: E402

DEADLINE_S = 15.0
DATA_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")
LANGUAGE_FILES = {1033: "en.json", 2052: "zh_CN.json"}
START_DEADLINE_S = 30.0


# A story's check that did not hold; its text is the one line reported.
StoryFailed = deadline.DeadlinePassed


def wait_until(what, check, deadline_s=DEADLINE_S):
    return deadline.wait_until(what, check, deadline_s)


def _read_line_from(fd, what, deadline_s):
    """One line a starting program writes to fd, to tell it is ready."""
    data = b""
    end = time.monotonic() + deadline_s
    while not data.endswith(b"\n"):
        left = end - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise StoryFailed(f"{what} did not start within {deadline_s:.0f} s")
        chunk = os.read(fd, 256)
        if not chunk:
            raise StoryFailed(f"{what} ended while starting")
        data += chunk
    return data.decode().strip()


class Session:
    """The programs of one end-to-end run; use it as a context manager."""

    def __init__(self, q31=None, devsim=None, language=1033, devices="keyboard,mouse,mousepad,headset"):
        """Without q31 only the desktop starts: the X server and the two buses."""
        self.programs = {"q31": q31, "q31-devsim": devsim}
        self.language = language
        self.devices = devices
        self.home = tempfile.mkdtemp(prefix="q31-e2e-")
        self.env = self._private_environment()
        self._processes = []
        self.desktop = None
        self.app = None

    # Folders and environment -------------------------------------------------

    def _private_environment(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "DBUS_", "AT_SPI", "QT_", "Q31_", "DISPLAY", "WAYLAND"))}
        for name in ("config", "data", "state", "cache", "runtime"):
            os.makedirs(os.path.join(self.home, name), mode=0o700)
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_STATE_HOME": os.path.join(self.home, "state"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "0",
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        })
        os.makedirs(os.path.join(env["XDG_CONFIG_HOME"], "Q-31"))
        with open(os.path.join(env["XDG_CONFIG_HOME"], "Q-31", "Q-31.conf"), "w") as conf:
            conf.write(f"[General]\nLANGUAGE={self.language}\n")
        return env

    def text(self, text_id, language=None):
        """The shipped text of a language id in the session's language (or the one given)."""
        name = LANGUAGE_FILES[language or self.language]
        with open(os.path.join(DATA_DIR, "skin", "lang", name), encoding="utf-8") as file:
            return json.load(file)[text_id]

    def row_name(self, row, tip_id):
        """The name of one control of a row, named by its tip: "2: Resolution of this stage"."""
        return self.text("row_name_text").replace("%1", str(row)).replace("%2", self.text(tip_id))

    def user_file(self, *parts):
        """A file of the user data folder, e.g. user_file("keyboard", "ProfileList.ini")."""
        return os.path.join(self.env["XDG_DATA_HOME"], "Q-31", *parts)

    def runtime_file(self, name):
        return os.path.join(self.env["XDG_RUNTIME_DIR"], "q31", name)

    def program(self, name):
        return self.programs[name]

    # Starting and ending -------------------------------------------------------

    def _spawn(self, what, arguments, **options):
        log = open(os.path.join(self.home, what.replace(" ", "_") + ".log"), "wb")
        try:
            process = subprocess.Popen(arguments, env=self.env, stdout=options.pop("stdout", log),
                                       stderr=log, start_new_session=True, **options)
        except OSError as error:
            raise StoryFailed(f"{what} cannot start ({arguments[0]}: {error.strerror}); run scripts/setup-deps")
        self._processes.append((what, process))
        return process

    def _start_x(self):
        read_end, write_end = os.pipe()
        self._spawn("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=[write_end])
        os.close(write_end)
        try:
            self.env["DISPLAY"] = ":" + _read_line_from(read_end, "the X server (Xvfb)", START_DEADLINE_S)
        finally:
            os.close(read_end)

    def _start_session_bus(self):
        read_end, write_end = os.pipe()
        self._spawn("session bus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                    f"--address=unix:dir={self.env['XDG_RUNTIME_DIR']}",
                                    f"--print-address={write_end}"], pass_fds=[write_end])
        os.close(write_end)
        try:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = _read_line_from(read_end, "the session bus (dbus-daemon)",
                                                                  START_DEADLINE_S)
        finally:
            os.close(read_end)

    def _accessibility_bus_address(self):
        result = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--reply-timeout=2000",
                                 "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                                env=self.env, capture_output=True, text=True)
        return result.returncode == 0 and "true" in result.stdout

    def _start_accessibility_bus(self):
        launcher = next((path for path in ("/usr/libexec/at-spi-bus-launcher",
                                           "/usr/lib/at-spi2-core/at-spi-bus-launcher") if os.path.exists(path)),
                        None)
        if not launcher:
            raise StoryFailed("at-spi-bus-launcher is not installed (at-spi2-core); run scripts/setup-deps")
        process = self._spawn("accessibility bus", [launcher, "--launch-immediately"])
        try:
            wait_until("the accessibility bus (at-spi-bus-launcher)",
                       lambda: process.poll() is None and self._accessibility_bus_address(), START_DEADLINE_S)
        except StoryFailed:
            raise StoryFailed("the accessibility bus (at-spi-bus-launcher) could not start: " + self._log_tail(
                "accessibility bus"))

    def devsim(self, *words, check=True):
        """Runs "q31-devsim WORDS..."; returns its standard output."""
        result = subprocess.run([self.program("q31-devsim"), *words], env=self.env, capture_output=True,
                                text=True, timeout=DEADLINE_S)
        if check and result.returncode != 0:
            raise StoryFailed(f"q31-devsim {' '.join(words)}: {result.stderr.strip()}")
        return result.stdout

    def _start_devsim(self):
        process = self._spawn("q31-devsim", [self.program("q31-devsim"), "start", "--devices", self.devices])
        wait_until("q31-devsim to listen", lambda: process.poll() is None and
                   self.devsim("list", check=False) != "", START_DEADLINE_S)

    def _start_q31(self):
        q31 = self._spawn("q31", [self.program("q31"), "--simulate"])
        try:
            import pyatspi  # only now: it finds the accessibility bus through the environment
        except ImportError:
            raise StoryFailed("pyatspi is missing (python3-pyatspi); run scripts/setup-deps")
        self.pyatspi = pyatspi
        self.desktop = pyatspi.Registry.getDesktop(0)

        def window_shown():
            if q31.poll() is not None:
                raise StoryFailed(f"q31 ended with status {q31.returncode}: {self._log_tail('q31')}")
            for app in self.desktop:
                if app is not None and app.get_process_id() == q31.pid:
                    frames = [child for child in app if child is not None and
                              child.getState().contains(pyatspi.STATE_SHOWING)]
                    if frames:
                        return app
            return None
        self.app = wait_until("the q31 window on the accessibility bus", window_shown, START_DEADLINE_S)

    def __enter__(self):
        try:
            self._start_x()
            self._start_session_bus()
            os.environ.update({key: self.env[key] for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
            os.environ.pop("AT_SPI_BUS_ADDRESS", None)
            self._start_accessibility_bus()
            if self.programs["q31"]:
                self._start_devsim()
                self._start_q31()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for what, process in reversed(self._processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
        for what, process in reversed(self._processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait(timeout=5)
        self._processes.clear()
        if os.environ.get("Q31_E2E_KEEP"):
            print(f"kept {self.home}", file=sys.stderr)
        else:
            shutil.rmtree(self.home, ignore_errors=True)
        return False

    def _log_tail(self, what):
        try:
            with open(os.path.join(self.home, what.replace(" ", "_") + ".log"), "rb") as log:
                lines = log.read().decode(errors="replace").strip().splitlines()
            return lines[-1] if lines else "(no output)"
        except OSError:
            return "(no output)"

    # Finding controls ----------------------------------------------------------

    def showing(self, accessible):
        return accessible.getState().contains(self.pyatspi.STATE_SHOWING)

    def walk(self, root=None, showing_only=True):
        """Every accessible under root (the application by default), depth first."""
        stack = [root or self.app]
        while stack:
            node = stack.pop()
            yield node
            try:
                children = [child for child in node if child is not None]
            except Exception:
                continue
            stack.extend(reversed([child for child in children if not showing_only or self.showing(child)]))

    def find_now(self, role, name, root=None):
        role_code = getattr(self.pyatspi, "ROLE_" + role.upper().replace(" ", "_"))
        for node in self.walk(root):
            if node.getRole() == role_code and node.name == name:
                return node
        return None

    def find(self, role, name, root=None, deadline_s=DEADLINE_S):
        """The showing control of that role ("push button", "slider", ...) and accessible name."""
        return wait_until(f'a {role} named "{name}"', lambda: self.find_now(role, name, root), deadline_s)

    def windows(self):
        return [child for child in self.app if child is not None and self.showing(child)]

    def window(self, name, deadline_s=DEADLINE_S):
        """A showing top-level window of q31 by its accessible name (its title)."""
        return wait_until(f'the window "{name}"',
                          lambda: next((w for w in self.windows() if w.name == name), None), deadline_s)

    def labelled_now(self, role, label, root=None, skip=()):
        role_code = getattr(self.pyatspi, "ROLE_" + role.upper().replace(" ", "_"))
        for node in self.walk(root):
            if node.getRole() != role_code or node in skip:
                continue
            if node.name == label or label in self.labels_of(node):
                return node
        return None

    def find_labelled(self, role, label, root=None, skip=(), deadline_s=DEADLINE_S):
        """The showing control of that role named or labelled (a label's buddy) by label,
        leaving out those in skip."""
        return wait_until(f'a {role} labelled "{label}"', lambda: self.labelled_now(role, label, root, skip),
                          deadline_s)

    def labels_of(self, node):
        names = []
        for relation in node.getRelationSet():
            if relation.getRelationType() == self.pyatspi.RELATION_LABELLED_BY:
                names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
        return names

    def gone(self, role, name, root=None, deadline_s=DEADLINE_S):
        wait_until(f'the {role} "{name}" to go', lambda: self.find_now(role, name, root) is None, deadline_s)

    # Acting ------------------------------------------------------------------

    def press(self, control):
        """The control's first action (press, toggle), as a screen reader's activation does."""
        # As a person waits for a control that is still greyed out while its page reads the device.
        action = control.queryAction()
        wait_until(f'"{control.name}" to offer its action',
                   lambda: action.nActions >= 1 and control.getState().contains(self.pyatspi.STATE_ENABLED))
        action.doAction(0)

    def focus(self, control):
        if not control.queryComponent().grabFocus():
            raise StoryFailed(f'"{control.name}" cannot take the keyboard focus')
        wait_until(f'the focus on "{control.name}"',
                   lambda: control.getState().contains(self.pyatspi.STATE_FOCUSED))

    # X keysyms of the keys the stories press.
    KEYSYMS = {"BackSpace": 0xFF08, "Tab": 0xFF09, "Return": 0xFF0D, "Escape": 0xFF1B, "Home": 0xFF50, "Left": 0xFF51, "Up": 0xFF52,
               "Right": 0xFF53, "Down": 0xFF54, "End": 0xFF57, "space": 0x20}

    SHIFT_KEYCODE = 50  # Shift_L in the X server's default keymap

    def key(self, name, times=1, shift=False):
        """Presses a key ("Down", "Return", "Escape", ...) where the keyboard focus is."""
        registry = self.pyatspi.Registry
        if shift:
            registry.generateKeyboardEvent(self.SHIFT_KEYCODE, None, self.pyatspi.KEY_PRESS)
        for _ in range(times):
            registry.generateKeyboardEvent(self.KEYSYMS[name], None, self.pyatspi.KEY_SYM)
        if shift:
            registry.generateKeyboardEvent(self.SHIFT_KEYCODE, None, self.pyatspi.KEY_RELEASE)

    def choose(self, combo, item):
        """Opens a combo box's list, moves to the item with the arrow keys and takes it with Return."""
        action = combo.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(next((i for i, name in enumerate(names) if name in ("showMenu", "ShowMenu")), 0))
        entries = wait_until("the list to open", lambda: self._open_list(combo))
        if item not in [entry.name for entry in entries if entry is not None]:
            raise StoryFailed(f'"{item}" is not in the list of "{combo.name}"')
        self.key("Home")
        for _ in range(len(entries)):
            if self._current_entry(combo) == item:
                break
            before = self._current_entry(combo)
            self.key("Down")
            wait_until("the list to move on", lambda: self._current_entry(combo) != before)
        self.key("Return")
        wait_until(f'the combo box to show "{item}"', lambda: combo.name == item)

    def _open_list(self, combo):
        for child in combo:
            if child is not None and child.getRole() == self.pyatspi.ROLE_LIST and self.showing(child):
                return list(child)
        return None

    def _current_entry(self, combo):
        """The name of the entry the open list has selected; None when there is none."""
        for entry in self._open_list(combo) or []:
            if entry is not None and entry.getState().contains(self.pyatspi.STATE_SELECTED):
                return entry.name
        return None

    def replace_text(self, edit, text):
        """Types text into an edit in place of what it holds, as a person does."""
        self.focus(edit)
        self.key("End")
        self.key("BackSpace", len(self.text_of(edit)))
        wait_until("the edit to empty", lambda: self.text_of(edit) == "")
        self.type_text(text)
        wait_until(f'the edit to hold "{text}"', lambda: self.text_of(edit) == text)

    def type_text(self, text):
        self.pyatspi.Registry.generateKeyboardEvent(0, text, self.pyatspi.KEY_STRING)

    def value_of(self, control):
        return control.queryValue().currentValue

    def set_value(self, control, value):
        """Sets a value the way automation tools and some screen readers do, without keys."""
        control.queryValue().currentValue = value

    def text_of(self, control):
        text = control.queryText()
        return text.getText(0, text.characterCount)

    # Reading back ------------------------------------------------------------

    def dump(self, device, region):
        """The bytes of a simulated device's memory region ("params", "keymap", ...)."""
        data = bytearray()
        for line in self.devsim("dump", device, region).splitlines():
            if ":" in line:
                data.extend(bytes.fromhex(line.split(":", 1)[1].strip()))
        return bytes(data)

    def settled(self, read, what, quiet_s=1.0):
        """read()'s result once it has not changed for quiet_s: what q31 did while it started is in it."""
        last = [read(), time.monotonic()]

        def quiet():
            now = read()
            if now != last[0]:
                last[:] = [now, time.monotonic()]
            return (now,) if time.monotonic() - last[1] >= quiet_s else None
        return wait_until(f"{what} to settle", quiet)[0]

    def settled_dump(self, device, region):
        """The bytes of a device's region once they have settled."""
        return self.settled(lambda: self.dump(device, region), f"the {device}'s {region}")

    def read_json(self, path):
        with open(path, encoding="utf-8") as file:
            return json.load(file)


def run_story(story, language=1033):
    """Runs story(session) in a fresh session; exits 0, or 1 with one line on stderr.
    The command line names the programs: STORY.py PATH/TO/q31 PATH/TO/q31-devsim."""
    if len(sys.argv) != 3:
        print(f"usage: {sys.argv[0]} PATH/TO/q31 PATH/TO/q31-devsim", file=sys.stderr)
        sys.exit(2)
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    try:
        with Session(sys.argv[1], sys.argv[2], language=language) as session:
            story(session)
    except StoryFailed as failure:
        print(f"{name}: {failure}", file=sys.stderr)
        sys.exit(1)
    except Exception as error:  # a fault of the harness or of AT-SPI: say where
        print(f"{name}: {type(error).__name__}: {error}", file=sys.stderr)
        traceback.print_exc(file=sys.stderr)
        sys.exit(1)
    print(f"{name}: passed")
