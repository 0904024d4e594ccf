"""First start: language, new account, a day written with a bold word and saved, another day
visited without a question, and the first day shown again with its text and its bold word."""

import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import *  # noqa: E402,F403


def first_day(app):
    app.start()
    choose_language(app, "English")
    log_in(app, "Anna", "garden7", new_account=True)
    today = datetime.date.today()

    body = diary_page(app)
    app.click(body)
    app.type("Walk by the ")
    app.click(app.find("push button", "Bold"))
    app.type("river")
    app.key("ctrl+b")
    app.type(" today.")
    check_equal(body_text(app), "Walk by the river today.", "the day's text as typed")

    save = app.find("push button", "Save text content")
    check(is_enabled(save), "Save is not available after typing")
    app.key("ctrl+s")
    app.wait_for(lambda: not is_enabled(save), "Save to become unavailable after Ctrl+S (the day is stored)")

    stored = app.stored_days(password="garden7")
    check_equal(len(stored), 1, "stored days after Ctrl+S")
    with open(os.path.join(data_folder(app.home), "diary.db"), "rb") as diary:
        check(b"river" not in diary.read(), "the new account's day is stored in the clear")
    date, title, rtf = stored[0]
    check_equal(date, day_serial(today.year, today.month, today.day), "the stored day")
    check(b"\\b" in rtf and b"river" in rtf, f"the stored RTF holds no bold river: {rtf!r}")
    check(b"Walk by the " in rtf, f"the stored RTF lacks the typed text: {rtf!r}")
    check(title != "", "the stored title is empty")

    # To another day and back with the calendar's keys: nothing asks about unsaved data.
    day_shown = shown_date(app)
    away, back = ("Left", "Right") if today.day == 31 or (today + datetime.timedelta(1)).month != today.month else ("Right", "Left")
    move_day(app, away)
    check_no_question(app, after="when leaving a saved day")
    check(shown_date(app) != day_shown, "the calendar did not move to another day")
    check_equal(body_text(app), "", "the other day's text")
    move_day(app, back)
    check_no_question(app, after="when coming back to the saved day")
    check_equal(shown_date(app), day_shown, "the day shown after coming back")

    body = diary_page(app)
    app.wait_for(lambda: body_text(app) == "Walk by the river today.", "the saved text to be shown again")
    check(is_bold_at(body, len("Walk by the ") + 1), "the word 'river' is not bold after coming back")
    check(not is_bold_at(body, 1), "the start of the text is bold after coming back")
    check(not is_enabled(app.find("push button", "Save text content")), "Save is available on the unchanged day")
    app.screenshot("day-shown-again")


if __name__ == "__main__":
    main(first_day)
