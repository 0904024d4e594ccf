"""Runs one user journey against the built program on a virtual X screen.

A journey is a function that receives a `Kelvana` object and drives the real program the way a
user does: it finds controls as a screen reader sees them (the accessibility bus), clicks them
at their place on the screen and types with real key events (xdotool). It then checks what the
user sees and what the diary file holds.

Every journey runs in a fresh home folder with its own X server, session bus and accessibility
bus, all removed afterwards, also when the journey fails or runs out of time. A failed check
ends the journey with its message and the path of a screenshot of the screen at that moment.

    python3 journey_x.py --program build/kelvana --artifacts DIR
"""

import argparse
import base64
import ctypes
import ctypes.util
import datetime
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import traceback

# The whole journey, program starts included, must end well inside CTest's time limit.
JOURNEY_LIMIT_SECONDS = 100
DEFAULT_WAIT_SECONDS = 15
POLL_SECONDS = 0.1
INNER_FLAG = "--inside-private-session"


class JourneyFailure(AssertionError):
    pass


# --- stored data ------------------------------------------------------------------------------


def scramble(data: bytes) -> str:
    """The stored form of a body (and of an old password): every byte inverted, then base64."""
    return base64.b64encode(bytes(255 - b for b in data)).decode("ascii")


def unscramble(text: str) -> bytes:
    return bytes(255 - b for b in base64.b64decode(text))


def day_serial(year, month, day):
    """A day as the diary stores it: days since 30 December 1899."""
    import datetime

    return (datetime.date(year, month, day) - datetime.date(1899, 12, 30)).days


def data_folder(home):
    return os.path.join(home, ".local", "share", "Morbrook", "Kelvana")


# --- the program on the screen ----------------------------------------------------------------


class Kelvana:
    """The running program, seen through the accessibility bus and driven with xdotool."""

    def __init__(self, program, home, artifacts, name):
        self.program = program
        self.home = home
        self.artifacts = artifacts
        self.name = name
        self.process = None
        self.log_path = os.path.join(artifacts, name + ".program.log")
        self._log = None
        self._shots = 0
        self._started = False

    # starting and ending

    def start(self, wait_for_window=True):
        import pyatspi  # only inside the private session: it connects at import

        self._log = open(self.log_path, "a" if self._started else "w")
        self._started = True
        env = dict(os.environ)
        env.update(
            QT_QPA_PLATFORM="xcb",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            QT_ACCESSIBILITY="1",
        )
        self.process = subprocess.Popen(
            [self.program], env=env, stdout=self._log, stderr=subprocess.STDOUT, cwd=self.home
        )
        if wait_for_window:
            self.wait_for(lambda: self.application() is not None, "the program on the accessibility bus")
            self.wait_for(lambda: self.top_windows(), "a window of the program")

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_until_ended(self, timeout=DEFAULT_WAIT_SECONDS):
        self.wait_for(lambda: not self.running(), "the program to end", timeout)

    def stop(self):
        """Ends the program however it stands (used when a journey ends or fails)."""
        if self.process is None:
            return
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None
        if self._log:
            self._log.close()
            self._log = None

    # waiting

    def wait_for(self, condition, what, timeout=DEFAULT_WAIT_SECONDS):
        """Polls condition until it gives a true value, which is returned; fails after timeout."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = condition()
            except Exception:  # the tree changes while it is read; try again
                value = None
            if value:
                return value
            if self.process is not None and self.process.poll() is not None:
                raise JourneyFailure(f"the program ended (exit code {self.process.returncode}) while waiting for {what}")
            if time.monotonic() > deadline:
                raise JourneyFailure(f"waited {timeout} s in vain for {what}{self.shown_dialogs_note()}")
            time.sleep(POLL_SECONDS)

    def shown_dialogs_note(self):
        """What the dialogs on the screen say, for a failure message."""
        try:
            texts = [f'{window.name}: {" ".join(all_texts(window).split())}' for window in self.dialogs()]
        except Exception:
            return ""
        return "; a dialog is open: " + " | ".join(texts) if texts else ""

    def settle(self, seconds=0.3):
        """Lets the program's event loop run deferred work after an input."""
        time.sleep(seconds)

    # the accessibility tree

    def application(self):
        import pyatspi

        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is None:
                continue
            try:
                if app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def top_windows(self):
        """The program's shown windows and dialogs, the newest (a dialog) last."""
        app = self.application()
        if app is None:
            return []
        windows = []
        for index in range(app.childCount):
            window = app.getChildAtIndex(index)
            if window is not None and is_showing(window):
                windows.append(window)
        return windows

    def find_all(self, role=None, name=None, contains=None, within=None, showing=True):
        roots = [within] if within is not None else self.top_windows()
        found = []
        for root in roots:
            collect(root, role, name, contains, showing, found)
        return found

    def find(self, role=None, name=None, contains=None, within=None, timeout=DEFAULT_WAIT_SECONDS, index=0):
        """Waits for a shown control with this role (e.g. "push button") and accessible name."""
        what = describe(role, name, contains)
        return self.wait_for(
            lambda: at(self.find_all(role, name, contains, within), index), what, timeout
        )

    def exists(self, role=None, name=None, contains=None, within=None):
        return bool(self.find_all(role, name, contains, within))

    def dialog(self, text, timeout=DEFAULT_WAIT_SECONDS):
        """Waits for a dialog (or message box) that shows text and returns it."""

        def shown():
            for window in self.top_windows():
                if window.getRoleName() in ("dialog", "alert", "file chooser", "color chooser", "font chooser"):
                    if window.name == text or text in all_texts(window):
                        return window
            return None

        return self.wait_for(shown, f'a dialog showing "{text}"', timeout)

    def dialogs(self):
        roles = ("dialog", "alert", "file chooser", "color chooser", "font chooser")
        return [w for w in self.top_windows() if w.getRoleName() in roles]

    def new_dialog(self, what):
        """Waits for a dialog (any, e.g. a chooser whose title depends on the language)."""
        return self.wait_for(lambda: at(self.dialogs(), 0), what)

    def button_names(self, window):
        return sorted(button.name for button in self.find_all("push button", within=window))

    def answer(self, text, button, timeout=DEFAULT_WAIT_SECONDS):
        """Waits for the dialog that shows text and clicks its button named button."""
        window = self.dialog(text, timeout)
        self.click(self.find("push button", button, within=window))
        self.wait_for(lambda: not is_showing(window) or window not in self.top_windows(),
                      f'the dialog "{text}" to close')

    # input

    def click(self, control, button=1, double=False):
        """Clicks a control in the middle of its place on the screen, as a mouse would."""
        x, y = centre(control)
        repeat = ["--repeat", "2"] if double else []
        xdotool("mousemove", str(x), str(y))  # no --sync: it waits for ever when the pointer is there already
        xdotool("click", *repeat, str(button))
        self.settle()

    def click_at(self, x, y):
        xdotool("mousemove", str(x), str(y))  # no --sync: it waits for ever when the pointer is there already
        xdotool("click", "1")
        self.settle()

    def type(self, text):
        xdotool("type", "--delay", "15", "--", text)
        self.settle()

    def key(self, *keys):
        xdotool("key", "--delay", "40", *keys)
        self.settle()

    def fill(self, field, text):
        """Clicks into a text field, selects what it holds and types text over it."""
        self.click(field)
        self.wait_for(lambda: is_focused(field), "the field to take the keyboard focus")
        self.key("End", "shift+Home")
        self.type(text)

    # what the user sees

    def text_of(self, control):
        return text_of(control)

    def screenshot(self, label="screen"):
        self._shots += 1
        path = os.path.join(self.artifacts, f"{self.name}-{self._shots:02d}-{label}.png")
        try:
            from PIL import ImageGrab

            ImageGrab.grab(xdisplay=os.environ["DISPLAY"]).save(path)
        except Exception as error:  # a journey's own message matters more than its picture
            return f"(no screenshot: {error})"
        return path

    # what is stored

    def database(self):
        path = os.path.join(data_folder(self.home), "diary.db")
        connection = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
        connection.text_factory = bytes
        return connection

    def stored_days(self, password=None):
        """The stored entries as (day serial, title, RTF body) rows. The entries of an encrypted
        account are opened with its password, by libsodium itself rather than by the program."""
        with self.database() as connection:
            rows = connection.execute("SELECT date, title, content, userid FROM t_diary ORDER BY date").fetchall()
            keys = {}
            if password is not None and connection.execute(
                    "SELECT count(*) FROM sqlite_master WHERE name='T_ACCOUNTKEYS'").fetchone()[0]:
                for user, salt, ops, mem, wrapped in connection.execute(
                        "SELECT userid, salt, opslimit, memlimit, wrapped FROM t_accountkeys WHERE kind=1"):
                    keys[user] = unwrap_data_key(password, user, salt, ops, mem, wrapped)

        def opened(value, user, date, column):
            if not is_envelope(value):
                return value
            check(user in keys, f"an encrypted entry of account {user} without its password")
            return open_envelope(keys[user], value, user, date, column)

        return [(date, (opened(title, user, date, 1) or b"").decode("cp1252"),
                 unscramble((opened(content, user, date, 2) or b"").decode("ascii")))
                for date, title, content, user in rows]


# --- encrypted entries, opened with libsodium --------------------------------------------------

ENVELOPE_MAGIC = b"\x00KV\x01"
_sodium = None


def sodium():
    global _sodium
    if _sodium is None:
        _sodium = ctypes.CDLL(ctypes.util.find_library("sodium") or "libsodium.so.23")
        check(_sodium.sodium_init() >= 0, "libsodium does not start")
    return _sodium


def is_envelope(value):
    return isinstance(value, bytes) and value.startswith(ENVELOPE_MAGIC)


def aead_open(key, nonce, ciphertext, associated):
    plain = ctypes.create_string_buffer(max(1, len(ciphertext)))
    size = ctypes.c_ulonglong(0)
    result = sodium().crypto_aead_xchacha20poly1305_ietf_decrypt(
        plain, ctypes.byref(size), None, ciphertext, ctypes.c_ulonglong(len(ciphertext)), associated,
        ctypes.c_ulonglong(len(associated)), nonce, key)
    check(result == 0, "an envelope does not open with its key")
    return plain.raw[:size.value]


def unwrap_data_key(password, user, salt, ops, mem, wrapped):
    """The account's data key: Argon2id of the password opens its wrapped form."""
    secret = password.encode()
    wrapping = ctypes.create_string_buffer(32)
    argon2id13 = 2
    result = sodium().crypto_pwhash(wrapping, ctypes.c_ulonglong(32), secret, ctypes.c_ulonglong(len(secret)),
                                    salt, ctypes.c_ulonglong(ops), ctypes.c_size_t(mem), ctypes.c_int(argon2id13))
    check(result == 0, "Argon2id failed")
    return aead_open(wrapping.raw, wrapped[:24], wrapped[24:], user.to_bytes(8, "little", signed=True) + bytes([1]))


def open_envelope(key, value, user, day, column):
    """The stored value of an envelope, bound to its account, day and column; its last byte names its type."""
    associated = (user.to_bytes(8, "little", signed=True) + int(day).to_bytes(8, "little", signed=True)
                  + bytes([column, 1]))
    plain = aead_open(key, value[4:28], value[28:], associated)
    return plain[:-1]


# --- reading the tree -------------------------------------------------------------------------


def describe(role, name, contains):
    parts = [role or "control"]
    if name is not None:
        parts.append(f'named "{name}"')
    if contains is not None:
        parts.append(f'whose name contains "{contains}"')
    return " ".join(parts)


def at(items, index):
    return items[index] if len(items) > index else None


def is_showing(accessible):
    import pyatspi

    try:
        return accessible.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def is_focused(accessible):
    import pyatspi

    try:
        return accessible.getState().contains(pyatspi.STATE_FOCUSED)
    except Exception:
        return False


def is_enabled(accessible):
    import pyatspi

    return accessible.getState().contains(pyatspi.STATE_ENABLED)


def is_checked(accessible):
    import pyatspi

    state = accessible.getState()
    return state.contains(pyatspi.STATE_CHECKED) or state.contains(pyatspi.STATE_PRESSED)


def children(accessible):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield child


def collect(accessible, role, name, contains, showing, found):
    try:
        if showing and not is_showing(accessible):
            return
        if (role is None or accessible.getRoleName() == role) and name_matches(accessible.name, name) and (
            contains is None or contains in accessible.name
        ):
            found.append(accessible)
        for child in children(accessible):
            collect(child, role, name, contains, showing, found)
    except Exception:
        pass


def name_matches(actual, wanted):
    """wanted: None (any name), a name, or a tuple of names (the same control in several languages)."""
    if wanted is None:
        return True
    return actual in wanted if isinstance(wanted, tuple) else actual == wanted


def text_of(accessible):
    try:
        text = accessible.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def all_texts(accessible):
    """Every name and text shown in a window, joined: what a screen reader can read of it."""
    pieces = []

    def walk(node):
        if not is_showing(node):
            return
        pieces.append(node.name or "")
        pieces.append(text_of(node))
        for child in children(node):
            walk(child)

    walk(accessible)
    return "\n".join(pieces)


def centre(accessible):
    import pyatspi

    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if extents.width <= 0 or extents.height <= 0:
        raise JourneyFailure(f'"{accessible.name}" ({accessible.getRoleName()}) has no place on the screen')
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, stdout=subprocess.DEVNULL)


def check(condition, message):
    if not condition:
        raise JourneyFailure(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise JourneyFailure(f"{what}: expected {expected!r}, got {actual!r}")


# --- the private session ----------------------------------------------------------------------


def start_x_server(home):
    """Starts Xvfb on a free display and returns (process, display) once it takes connections.

    -noreset: without it the server resets when its last client leaves and refuses the next one
    for a moment (the probe below, a program that is started again).
    Display numbers are drawn at random from a high range, away from the :0 and :99 that other
    X servers of the machine use, and a start that loses a race for its number is tried again."""
    import random

    for _ in range(5):
        number = random.randrange(200, 900)
        if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        server = subprocess.Popen(
            ["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=home, start_new_session=True,
        )
        display = f":{number}"
        deadline = time.monotonic() + 10
        while server.poll() is None and time.monotonic() < deadline:
            probe = subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=display),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if probe.returncode == 0:
                return server, display
            time.sleep(0.1)
        stop_process_group(server)
    raise RuntimeError("Xvfb did not start")


def stop_process_group(process):
    """Ends a process started in a session of its own and all it started: politely, then not."""
    if process is None or process.poll() is not None:
        return
    for sig, wait in ((signal.SIGTERM, 3), (signal.SIGKILL, None)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(wait)
            return
        except subprocess.TimeoutExpired:
            continue


def fresh_environment(home, display):
    env = {key: value for key, value in os.environ.items() if not key.startswith(("XDG_", "QT_", "DBUS_", "LC_"))}
    runtime = os.path.join(home, ".run")
    os.makedirs(runtime, mode=0o700)
    env.update(
        HOME=home,
        DISPLAY=display,
        XDG_RUNTIME_DIR=runtime,
        XDG_CONFIG_HOME=os.path.join(home, ".config"),
        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
        XDG_CACHE_HOME=os.path.join(home, ".cache"),
        XDG_STATE_HOME=os.path.join(home, ".local", "state"),
        LANG="C.UTF-8",
        NO_AT_BRIDGE="0",
    )
    return env


def run_outside(script, arguments):
    """Sets up home, X server and private session bus, runs the journey inside, cleans up."""
    home = tempfile.mkdtemp(prefix="kelvana-journey-")
    server = None
    inner = None
    status = 1

    def end(*_):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, end)
    try:
        server, display = start_x_server(home)
        env = fresh_environment(home, display)
        inner = subprocess.Popen(
            ["dbus-run-session", "--", sys.executable, script, INNER_FLAG, *arguments],
            env=env, cwd=home, start_new_session=True,
        )
        try:
            status = inner.wait(JOURNEY_LIMIT_SECONDS)
        except subprocess.TimeoutExpired:
            print(f"FAIL: the journey took longer than {JOURNEY_LIMIT_SECONDS} s and was stopped", flush=True)
            status = 1
    except KeyboardInterrupt:
        print("FAIL: the journey was stopped from outside", flush=True)
    finally:
        stop_process_group(inner)
        stop_process_group(server)
        shutil.rmtree(home, ignore_errors=True)
    return status


def start_accessibility_bus():
    """The accessibility bus runs before the program starts, so that Qt registers on it."""
    subprocess.run(
        ["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], check=True, stdout=subprocess.DEVNULL, timeout=20,
    )


def run_inside(journey, name, program, artifacts):
    def out_of_time(*_):
        raise JourneyFailure(f"the journey took longer than {JOURNEY_LIMIT_SECONDS - 10} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(JOURNEY_LIMIT_SECONDS - 10)
    start_accessibility_bus()
    app = Kelvana(program, os.environ["HOME"], artifacts, name)
    try:
        journey(app)
        print(f"PASS: {name}", flush=True)
        return 0
    except Exception as error:  # every failure ends the same way: message, screenshot, log
        shot = app.screenshot("failure")
        kind = "" if isinstance(error, JourneyFailure) else type(error).__name__ + ": "
        print(f"FAIL: {name}: {kind}{error}", flush=True)
        traceback.print_exc()
        print(f"Screenshot: {shot}", flush=True)
        print(f"Program output: {app.log_path}", flush=True)
        return 1
    finally:
        signal.alarm(0)
        app.stop()


def main(journey):
    """The entry point of every journey file."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument(INNER_FLAG, action="store_true")
    options = parser.parse_args()
    script = os.path.abspath(sys.argv[0])
    name = os.path.splitext(os.path.basename(script))[0]
    artifacts = os.path.abspath(options.artifacts)
    program = os.path.abspath(options.program)
    if not options.inside_private_session:
        os.makedirs(artifacts, exist_ok=True)
        for earlier in os.listdir(artifacts):  # screenshots of an earlier run would mislead
            if earlier.startswith(name + "-") and earlier.endswith(".png"):
                os.remove(os.path.join(artifacts, earlier))
        sys.exit(run_outside(script, ["--program", program, "--artifacts", artifacts]))
    sys.exit(run_inside(journey, name, program, artifacts))


def dump(accessible, depth=0, out=None):
    """The shown tree below accessible as indented lines (role, name, text): for debugging."""
    import pyatspi

    lines = [] if out is None else out
    try:
        if not is_showing(accessible):
            return lines
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        place = f"[{extents.x},{extents.y} {extents.width}x{extents.height}]"
        lines.append("  " * depth + f'{accessible.getRoleName()} "{accessible.name}" {place} {text_of(accessible)[:60]!r}')
        for child in children(accessible):
            dump(child, depth + 1, lines)
    except Exception as error:
        lines.append("  " * depth + f"(unreadable: {error})")
    return lines


# --- steps many journeys share -------------------------------------------------------------------

NOT_SAVED_TEXT = "not saved yet"


def language_item(app, language, within):
    """A language in a list, shown by its own name ("Deutsch") or by its script ("German.lng")."""
    own_names = {"English": "English", "German": "Deutsch", "French": "Français", "Spanish": "Español"}
    names = (own_names[language], language + ".lng")
    return app.wait_for(lambda: next((item for item in app.find_all("list item", within=within) if item.name in names), None),
                        f"the language {language} in the list")


def choose_language(app, language="English"):
    """The question of the very first start: which language script to use."""
    question = app.dialog("Please select language")
    app.click(language_item(app, language, question))
    app.click(app.find("push button", "OK", within=question))


def log_in(app, user, password, new_account=False):
    """Types name and password on the Login page and logs in; a new account answers its questions."""
    if new_account and app.exists(contains="There are no users"):
        app.answer("There are no users", "OK")
    app.fill(app.find("text", "User name"), user)
    app.fill(app.find("password text", "Password"), password)
    app.key("Return")
    if new_account:
        app.answer("does not exist", "Yes")
        app.answer("Please enter a question", "Cancel")
        # New accounts are encrypted: their recovery code is shown once.
        app.answer("Your recovery code", "OK")
    diary_page(app)


# The diary's calendar, by its name in English and German.
CALENDAR = ("Calendar", "Kalender")

# The day's two fields, by their names in English and German.
DAY_TEXT = ("Text of the day", "Text des Tages")
DAY_TITLE = ("Title of the day", "Titel des Tages")


def diary_page(app):
    """The day's text field, once the Diary page shows."""
    return app.find("text", DAY_TEXT)


def log_in_remembered(app, password):
    """Logs in the user whom the login page remembers (the settings' last user) with the
    password, and returns the day's text field once the Diary page shows."""
    app.fill(app.find("password text", "Password"), password)
    app.key("Return")
    return diary_page(app)


def day_title(app):
    return text_of(app.find("text", DAY_TITLE))


def body_text(app):
    return text_of(diary_page(app))


def calendar(app):
    return app.find("table", CALENDAR)


def shown_date(app):
    """The calendar's day as a screen reader reads it (its description, e.g. "Tuesday, 15 December 2026");
    its selected cell is named with the same date."""
    return calendar(app).description


def focus_calendar(app):
    """Clicks the row of weekday names: the calendar takes the keyboard, the day stays."""
    import pyatspi

    grid = calendar(app)
    extents = grid.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    app.click_at(extents.x + extents.width // 2, extents.y + 4)
    app.wait_for(lambda: is_focused(calendar(app)), "the calendar to take the keyboard focus")


def move_day(app, key):
    """Moves the calendar's day with a key (Left, Right, Up, Down, Home, End) and waits for it."""
    before = shown_date(app)
    focus_calendar(app)
    app.key(key)
    app.wait_for(lambda: app.exists(contains=NOT_SAVED_TEXT) or shown_date(app) != before,
                 f"the calendar to move from {before} with {key}")


def check_no_question(app, seconds=2.0, after=""):
    """The program asks nothing for a while (the deferred work of the event loop has run)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for window in app.dialogs():
            raise JourneyFailure(f"a question appeared {after}: {window.name}: {all_texts(window).strip()}")
        time.sleep(POLL_SECONDS)


def is_bold_at(control, offset):
    attributes = control.queryText().getAttributeRun(offset, False)[0]
    return any(a in ("weight:bold", "weight:700") for a in attributes)


# The side menu's entries, by their captions in English and German.
MENU_ENTRIES = {
    "Diary": ("Diary", "Tagebuch"),
    "List": ("List", "Liste"),
    "User": ("User", "Benutzer"),
    "Options": ("Options", "Optionen"),
    "Help": ("Help", "Hilfe"),
    "About": ("About", "Info"),
    "Logout": ("Log out", "Abmelden"),
    "Exit": ("Exit", "Beenden"),
}


def menu_entry(app, entry):
    """An entry of the side menu: a button named by its caption."""
    return app.find("push button", MENU_ENTRIES[entry])


def side_menu(app, entry):
    """Clicks an entry of the side menu (Diary, List, User, Options, Help, About, Logout, Exit)."""
    app.click(menu_entry(app, entry))


# --- diaries made by hand ----------------------------------------------------------------------

# The tables of a diary as every version of the program made them.
DIARY_SCHEMA = [
    "CREATE TABLE [T_DIARY] ([ID] INTEGER  PRIMARY KEY NOT NULL, [DATE] INTEGER  NULL, "
    "[TITLE] VARCHAR(100)  NULL, [CONTENT] TEXT  NULL, [USERID] INTEGER  NULL, "
    "[MOOD] INTEGER  NULL, [WEATHER] INTEGER  NULL,  [HEALTH] INTEGER  NULL, [DAYCOLOR] INTEGER  NULL)",
    "CREATE TABLE [T_PICS] ([ID] INTEGER  PRIMARY KEY NOT NULL, [TITLE] VARCHAR(20)  NULL, "
    "[DATA] BLOB  NULL, [USERID] INTEGER  NULL, [KEY] VARCHAR(5)  NULL)",
    "CREATE TABLE [T_USERS] ([ID] INTEGER  PRIMARY KEY NOT NULL, [NAME] VARCHAR(20)  NULL,"
    "[PW] VARCHAR(50)  NULL, [QUESTION] TEXT  NULL)",
    "CREATE TABLE [T_BOOKMARKS] ([ID] INTEGER  PRIMARY KEY NOT NULL, [ENTRY_ID] INTEGER  NULL,[USERID] INTEGER  NULL)",
    "CREATE TABLE [T_DBINFO] ([SCHEMAVERSION] INTEGER)",
    "INSERT INTO T_DBINFO (SCHEMAVERSION) VALUES (1)",
]


def write_settings(home, language="English.lng", last_user=""):
    """A diary.ini as an earlier run leaves it: language chosen, the last user remembered."""
    folder = data_folder(home)
    os.makedirs(folder, exist_ok=True)
    lines = ["[Language]", f"File={language}"]
    if last_user:
        lines += ["[Most recent]", f"Last user={last_user}"]
    with open(os.path.join(folder, "diary.ini"), "wb") as ini:
        ini.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


class OldDiary:
    """A diary.db written the old way: the password stored scrambled, bodies as scrambled RTF,
    texts as Windows-1252 bytes in text columns (CAST keeps the bytes and makes them text)."""

    def __init__(self, home):
        folder = data_folder(home)
        os.makedirs(folder, exist_ok=True)
        self.connection = sqlite3.connect(os.path.join(folder, "diary.db"))
        for statement in DIARY_SCHEMA:
            self.connection.execute(statement)

    def add_user(self, name, password):
        cursor = self.connection.execute("INSERT INTO t_users(name, pw) VALUES (CAST(? AS TEXT), ?)",
                                         (name.encode("cp1252"), scramble(password.encode("cp1252"))))
        return cursor.lastrowid

    def add_day(self, user, date, title, rtf, mood=0, weather=0, health=0, colour=0):
        self.connection.execute(
            "INSERT INTO t_diary(date,title,content,userid,mood,weather,health,daycolor) "
            "VALUES(?,CAST(? AS TEXT),?,?,?,?,?,?)",
            (date, title.encode("cp1252"), scramble(rtf), user, mood, weather, health, colour))

    def add_day_picture(self, user, date, jpeg, title=""):
        self.connection.execute("INSERT INTO t_pics(key, data, userid, title) VALUES (?,?,?,CAST(? AS TEXT))",
                                (str(date), jpeg, user, title.encode("cp1252")))

    def close(self):
        self.connection.commit()
        self.connection.close()


def picture_bytes(kind, colour=(200, 30, 30), size=(24, 16)):
    """A small picture file ("PNG" or "JPEG") of one colour."""
    import io

    from PIL import Image

    buffer = io.BytesIO()
    Image.new("RGB", size, colour).save(buffer, kind)
    return buffer.getvalue()


def rtf_text(text):
    """Text as it stands in RTF: Windows-1252 bytes, the three special characters escaped."""
    return text.encode("cp1252").replace(b"\\", b"\\\\").replace(b"{", b"\\{").replace(b"}", b"\\}")


def shown_month(app):
    """The month the calendar shows, read from its month button ("March 2024")."""
    for button in app.find_all("push button", within=app.find("panel", ("Date", "Datum"))):
        try:
            shown = datetime.datetime.strptime(button.name, "%B %Y")
            return shown.year, shown.month
        except ValueError:
            continue
    raise JourneyFailure("the calendar shows no month (English month names expected)")


def open_month(app, year, month):
    """Goes to a month with the calendar's year and month buttons, as a user clicks them."""
    for _ in range(40):
        shown_year, shown = shown_month(app)
        if (shown_year, shown) == (year, month):
            return
        steps = (year - shown_year) * 12 + month - shown
        if abs(steps) >= 12:
            name = "Next year" if steps > 0 else "Previous year"
        else:
            name = "Next month" if steps > 0 else "Previous month"
        app.click(app.find("push button", name))
        app.wait_for(lambda: shown_month(app) != (shown_year, shown), f"the calendar to leave {shown}/{shown_year}")
    raise JourneyFailure(f"the calendar never showed {month}/{year}")


def focus_date_chooser(app, name):
    """Clicks the weekday row of a month calendar (named like its group, e.g. "Start date")."""
    import pyatspi

    chooser = app.find("table", name.strip())
    extents = chooser.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    app.click_at(extents.x + extents.width // 2, extents.y + 4)
    app.wait_for(lambda: is_focused(chooser), f"the calendar {name.strip()} to take the keyboard focus")
    return chooser


def answer_file_chooser(app, chooser, field, path, button):
    """Types a full path into a file or folder chooser's name field and clicks its button.

    Typing a path opens the completion list; a click on the chooser's "Look in:" label closes
    it (and does nothing when none is open), so that the button takes the next click."""
    app.fill(app.find("text", field, within=chooser), path)
    app.click(app.find("label", "Look in:", within=chooser))
    app.click(app.find("push button", button, within=chooser))
    app.wait_for(lambda: not is_showing(chooser) or chooser not in app.top_windows(), "the chooser to close")


def save_in_file_chooser(app, path, title="Save As"):
    answer_file_chooser(app, app.dialog(title), "File name:", path, "Save")


def choose_folder(app, folder):
    answer_file_chooser(app, app.dialog("Directory:"), "Directory:", folder, "Choose")


def wait_for_file(app, path, what):
    """Waits until a file exists and has stopped growing."""
    sizes = []

    def complete():
        sizes.append(os.path.getsize(path) if os.path.exists(path) else -1)
        return len(sizes) >= 3 and sizes[-1] > 0 and sizes[-1] == sizes[-2] == sizes[-3]

    app.wait_for(complete, what, timeout=30)


# --- the keyboard alone --------------------------------------------------------------------------


def focused(app):
    """The control that has the keyboard focus, as a screen reader asks for it (None if none)."""
    # A text field's view and the current tab of a tab bar report the focus along with the
    # control that has it; the control itself is the one a reader announces.
    found = [node for node in app.find_all() if is_focused(node) and node.getRoleName() != "filler"]
    controls = [node for node in found if node.getRoleName() != "page tab"]
    return (controls or found or [None])[-1]


def tab_to(app, wanted, what, limit=90):
    """Presses Tab until the focused control satisfies wanted(control); returns that control."""
    passed = []
    for _ in range(limit):
        control = focused(app)
        if control is not None and wanted(control):
            return control
        passed.append(f'{control.getRoleName()} "{control.name}"' if control is not None else "(nothing)")
        # Tab types a tab in the day's text; Ctrl+Tab leaves it.
        app.key("ctrl+Tab" if control is not None and control.name in DAY_TEXT else "Tab")
    raise JourneyFailure(f"Tab never reached {what}; it went through: {', '.join(passed)}")


def leave_day_text(app):
    """Ctrl+Tab leaves the day's text, where Tab types a tab."""
    app.wait_for(lambda: focused(app) is not None, "a control with the keyboard focus")
    if focused(app).name in DAY_TEXT:
        app.key("ctrl+Tab")
        app.wait_for(lambda: focused(app) is not None and focused(app).name not in DAY_TEXT,
                     "Ctrl+Tab to leave the day's text")
