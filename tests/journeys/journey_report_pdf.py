"""The period list of a month made on the List page and printed without a printer: the program
offers a PDF file instead, saved through the file chooser, whose text holds the listed days."""

import datetime
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import *  # noqa: E402,F403

# The period is this month, as the List page's calendars show it at first.
FIRST = datetime.date.today().replace(day=1)
DAYS = [
    (FIRST - datetime.timedelta(days=1), "Before", "Outside the period."),
    (FIRST.replace(day=3), "Market", "Apples and pears at the market."),
    (FIRST.replace(day=10), "Orchard", "Pears ripe in the orchard."),
]


def short_date(day):
    return f"{day.day} {day:%b %Y}"


def report_journey(app):
    diary = OldDiary(app.home)
    user = diary.add_user("Anna", "garden7")
    for day, title, text in DAYS:
        diary.add_day(user, day_serial(day.year, day.month, day.day), title, b"{\\rtf1\\ansi " + rtf_text(text) + b"\\par}", 1, 2, 3)
    diary.close()
    write_settings(app.home, last_user="Anna")
    app.start()
    log_in_remembered(app, "garden7")

    # From the first of this month to its last day (the calendars' Home and End keys).
    side_menu(app, "List")
    start = focus_date_chooser(app, "Start date")
    app.key("Home")
    app.wait_for(lambda: f", 1 {FIRST:%B}" in start.description, "the start date to be the first of the month")
    end = focus_date_chooser(app, "End date")
    app.key("End")
    last = (FIRST + datetime.timedelta(days=32)).replace(day=1) - datetime.timedelta(days=1)
    app.wait_for(lambda: f", {last.day} {last:%B} {last.year}" in end.description, "the end date to be the last of the month")
    app.click(app.find("push button", "Generate list"))
    table = app.find("table", "Listed days")
    app.wait_for(lambda: app.exists("table cell", contains="Orchard", within=table), "the period list's rows")
    cells = [cell.name for cell in app.find_all("table cell", within=table)]
    check("Market || Apples and pears at the market." in cells, f"the Market day in the list: {cells}")
    check(not any("Before" in cell for cell in cells), f"a day outside the period is listed: {cells}")
    check(cells.index(short_date(DAYS[1][0])) < cells.index(short_date(DAYS[2][0])), f"the days are not in date order: {cells}")

    app.click(app.find("push button", "Print", within=app.find("panel", "Result")))
    app.answer("No printer is set up", "Yes")
    pdf = os.path.join(app.home, "Month report.pdf")
    save_in_file_chooser(app, pdf)
    wait_for_file(app, pdf, "the report's PDF file")
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, capture_output=True, text=True).stdout
    for expected in ("Market", "Apples and pears at the market.", "Orchard", "Pears ripe in the orchard."):
        check(expected in text, f'the PDF report lacks "{expected}"; its text:\n{text}')
    check("Outside the period" not in text, f"the PDF report holds a day outside the period:\n{text}")
    check(text.index("Market") < text.index("Orchard"), "the PDF report's days are not in date order")
    check_no_question(app, seconds=0.5, after="after saving the report")


if __name__ == "__main__":
    main(report_journey)
