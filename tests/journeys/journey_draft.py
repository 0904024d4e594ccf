"""Typing that was never saved survives a kill: text typed, about ten seconds later the program is
killed (kill -9); after the restart the login offers the text back, Yes shows it with Save
available, and a normal save then leaves no draft behind."""

import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import *  # noqa: E402,F403

TYPED = "Typed and never saved."
MORE = " Saved at last."
RESTORE_QUESTION = "Kelvana was not closed properly"
SECONDS_BEFORE_KILL = 10
DRAFT_DELAY_SECONDS = 3  # the pause after the last change before the draft is written


def draft_path(app):
    """The draft of the journey's account, the first and only one (user id 1)."""
    return os.path.join(data_folder(app.home), "draft-1.kdraft")


def kill_hard(app):
    """Ends the program as a crash or a power cut would: no close, no question, nothing saved."""
    os.kill(app.process.pid, signal.SIGKILL)
    app.process.wait(10)
    app.stop()


def draft_journey(app):
    app.start()
    choose_language(app, "English")
    log_in(app, "Anna", "garden7", new_account=True)

    app.click(diary_page(app))
    app.type(TYPED)
    typed_at = time.monotonic()
    check(is_enabled(app.find("push button", "Save text content")), "Save is not available after typing")
    app.wait_for(lambda: os.path.isfile(draft_path(app)), "the draft file a few seconds after the typing")
    check_equal(os.stat(draft_path(app)).st_mode & 0o777, 0o600, "the draft file's rights")
    time.sleep(max(0.0, SECONDS_BEFORE_KILL - (time.monotonic() - typed_at)))
    kill_hard(app)
    check_equal(app.stored_days(password="garden7"), [], "the days stored before the kill")

    app.start()
    # The kill may have come before the chosen language was stored.
    app.wait_for(lambda: app.exists("text", "User name") or app.exists(contains="Please select language"),
                 "the Login page or the language question")
    if app.exists(contains="Please select language"):
        choose_language(app, "English")
    log_in(app, "Anna", "garden7")
    question = app.dialog(RESTORE_QUESTION)
    check("Restore the text you were writing on" in all_texts(question), "the question names no day")
    app.screenshot("restore-question")
    app.answer(RESTORE_QUESTION, "Yes")
    app.wait_for(lambda: body_text(app) == TYPED, "the typed text to be shown again")
    save = app.find("push button", "Save text content")
    check(is_enabled(save), "Save is not available for the restored text")
    check_equal(app.stored_days(password="garden7"), [], "the days stored after the restore (a draft stays unsaved)")
    app.screenshot("restored")

    body = diary_page(app)
    app.click(body)
    app.key("ctrl+End")
    app.type(MORE)
    app.key("ctrl+s")
    app.wait_for(lambda: not is_enabled(save), "Save to become unavailable after Ctrl+S")
    stored = app.stored_days(password="garden7")
    check(len(stored) == 1 and (TYPED + MORE).encode() in stored[0][2], f"the stored day: {stored}")
    check(not os.path.exists(draft_path(app)), "a draft is left after a normal save")
    check_no_question(app, seconds=DRAFT_DELAY_SECONDS + 1, after="after the save")
    check(not os.path.exists(draft_path(app)), "a draft came back after a normal save")


if __name__ == "__main__":
    main(draft_journey)
