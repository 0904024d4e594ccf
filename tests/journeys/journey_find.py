"""The Find tab: a word typed in its field, the field's text replaced after Ctrl+A (which selects
it there and leaves the diary's text alone), the results listed and one of them opened."""

import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import *  # noqa: E402,F403

# The Find tab searches this year at first.
YEAR = datetime.date.today().year
ORCHARD_DAY = datetime.date(YEAR, 11, 20)
DAYS = [
    (datetime.date(YEAR, 12, 3), "Market", "Apples and pears at the market."),
    (ORCHARD_DAY, "Orchard", "Pears ripe in the orchard."),
    (datetime.date(YEAR, 10, 2), "Rain", "Nothing but rain."),
]


def find_journey(app):
    diary = OldDiary(app.home)
    user = diary.add_user("Anna", "garden7")
    for day, title, text in DAYS:
        diary.add_day(user, day_serial(day.year, day.month, day.day), title, b"{\\rtf1\\ansi " + rtf_text(text) + b"\\par}")
    diary.close()
    write_settings(app.home, last_user="Anna")
    app.start()
    app.fill(app.find("password text", "Password"), "garden7")
    app.key("Return")
    body_before = body_text(app)
    title_before = day_title(app)

    app.click(app.find("page tab", "Find"))
    field = app.find("text", "Text to find")
    app.click(field)
    app.wait_for(lambda: is_focused(field), "the Find field to take the keyboard focus")
    app.type("rain")
    app.key("ctrl+a")
    check(is_focused(field), "Ctrl+A in the Find field moved the keyboard focus away from it")
    app.type("pears")
    check_equal(text_of(field), "pears", "the Find field after Ctrl+A and typing")
    check_equal(body_text(app), body_before, "the day's text after typing in the Find field")
    check_equal(day_title(app), title_before, "the day's title after typing in the Find field")
    check(not is_enabled(app.find("push button", "Save text content")), "the day counts as changed after typing in the Find field")

    app.click(app.find("push button", "Find", within=app.find("panel", "Enter text to find")))
    results = app.find("list", "Search results")
    app.wait_for(lambda: len(app.find_all("list item", within=results)) == 2, "two results for \"pears\"")
    names = [item.name for item in app.find_all("list item", within=results)]
    check(any("Market" in name for name in names) and any("Orchard" in name for name in names),
          f"the results for \"pears\": {names}")
    app.screenshot("results")

    orchard = next(item for item in app.find_all("list item", within=results) if "Orchard" in item.name)
    app.click(orchard)
    app.wait_for(lambda: day_title(app) == "Orchard", "the Orchard day to open")
    check_equal(body_text(app), "Pears ripe in the orchard.", "the text of the opened result")
    check_equal(shown_date(app), f"{ORCHARD_DAY:%A}, 20 November {YEAR}", "the calendar's day of the opened result")
    check_no_question(app, seconds=1, after="after opening a result")
    check_equal(len(app.stored_days()), len(DAYS), "the number of stored days after searching")


if __name__ == "__main__":
    main(find_journey)
