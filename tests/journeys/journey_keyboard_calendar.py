"""The keyboard alone and a screen reader: Ctrl+Tab leaves the day's text, Tab reaches the calendar,
the arrow keys move its day onto a day with an entry, and the bus tells that day's date and that it
has an entry, as the selected and focused cell of the calendar's table."""

import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import *  # noqa: E402,F403

TODAY = datetime.date.today()
ENTRY_DAY = TODAY.replace(day=10 if TODAY.day != 10 else 12)
HAS_ENTRY = "has an entry"


def day_cell(app, wanted):
    import pyatspi

    def cell():
        for node in app.find_all("table cell", within=calendar(app)):
            state = node.getState()
            if wanted == "selected" and state.contains(pyatspi.STATE_SELECTED):
                return node
            if wanted == "focused" and state.contains(pyatspi.STATE_FOCUSED):
                return node
        return None

    return app.wait_for(cell, f"the calendar's {wanted} day")


def long_date(day):
    return f"{day:%A}, {day.day} {day:%B} {day.year}"


def calendar_journey(app):
    diary = OldDiary(app.home)
    user = diary.add_user("Anna", "garden7")
    serial = day_serial(ENTRY_DAY.year, ENTRY_DAY.month, ENTRY_DAY.day)
    diary.add_day(user, serial, "Swimming", b"{\\rtf1\\ansi Cold lake.\\par}")
    diary.close()
    write_settings(app.home, last_user="Anna")
    app.start()
    log_in_remembered(app, "garden7")

    leave_day_text(app)
    tab_to(app, lambda control: control.getRoleName() in ("table", "table cell") and
           (control.name in CALENDAR or control.parent.name in CALENDAR), "the calendar")
    today = day_cell(app, "selected").name
    check(today.startswith(long_date(TODAY)), f"the selected day at the start: {today}")
    check(HAS_ENTRY not in today, f"today has no entry, yet the calendar says: {today}")

    app.key("Home")
    app.key(*["Right"] * (ENTRY_DAY.day - 1))
    app.wait_for(lambda: day_cell(app, "selected").name.startswith(long_date(ENTRY_DAY)),
                 f"the arrow keys to select {ENTRY_DAY}")
    selected = day_cell(app, "selected").name
    check(HAS_ENTRY in selected, f"the day with an entry, as read from the bus: {selected}")
    check_equal(day_cell(app, "focused").name, selected, "the focused cell")
    app.wait_for(lambda: day_title(app) == "Swimming", "the day's entry to open")
    app.screenshot("entry-day")


if __name__ == "__main__":
    main(calendar_journey)
