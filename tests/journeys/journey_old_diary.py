"""A diary written by an earlier version (password stored scrambled): log in, open a day with
formatted text, an inserted picture, a link and a picture of the day, and leave it without a
question about unsaved data."""

import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import *  # noqa: E402,F403

OLD_DAY = datetime.date(2024, 3, 9)
OLD_TITLE = "Spring at the lake"


def old_body():
    png = picture_bytes("PNG").hex().encode("ascii")
    return (
        b"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
        b"{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        b"\\viewkind4\\uc1\\pard\\f0\\fs20 Ice on the " + rtf_text("lake") + b", \\b geese\\b0  and \\i reeds\\i0 .\\par\r\n"
        b"Photos: www.example.com/lake \\par\r\n"
        b"{\\pict\\pngblip\\picw24\\pich16\\picwgoal360\\pichgoal240 " + png + b"}\\par\r\n"
        b"\\cf1 Red end.\\cf0\\par\r\n}\r\n"
    )


def old_diary(app):
    diary = OldDiary(app.home)
    user = diary.add_user("Jürgen", "moorland")
    serial = day_serial(OLD_DAY.year, OLD_DAY.month, OLD_DAY.day)
    diary.add_day(user, serial, OLD_TITLE, old_body(), mood=2, weather=1, health=3)
    diary.add_day(user, serial + 1, "The day after", b"{\\rtf1\\ansi Plain.\\par}")
    diary.add_day_picture(user, serial, picture_bytes("JPEG", (20, 90, 200), (64, 48)), "Lake")
    diary.close()
    write_settings(app.home, "English.lng", last_user="Jürgen")

    app.start()
    check_equal(text_of(app.find("text", "User name")), "Jürgen", "the remembered user name")
    log_in_remembered(app, "moorland")
    check_no_question(app, seconds=1, after="after the login")
    with app.database() as connection:
        stored = connection.execute("SELECT pw FROM t_users").fetchone()[0].decode("ascii")
    check(stored != scramble(b"moorland"), "the old password is still stored scrambled after the login")

    # The old day, chosen in the month's list on the Attributes tab.
    open_month(app, OLD_DAY.year, OLD_DAY.month)
    check_no_question(app, seconds=0.5, after="when changing the month")
    app.click(app.find("list item", contains=OLD_TITLE))
    app.wait_for(lambda: day_title(app) == OLD_TITLE, "the old day's title")
    body = diary_page(app)
    text = body_text(app)
    check(text.startswith("Ice on the lake, geese and reeds."), f"the old day's text: {text!r}")
    check("www.example.com/lake" in text, f"the link is not in the text: {text!r}")
    check("\ufffc" in text, f"no picture in the old day's text: {text!r}")
    check(is_bold_at(body, text.index("geese") + 1), "'geese' is not bold")
    check(not is_bold_at(body, 1), "the start of the text is bold")
    check(app.exists("image", contains="Lake") or picture_of_day_shown(app), "the picture of the day is not shown")
    check_no_question(app, seconds=1.5, after="after opening the old day")
    check(not is_enabled(app.find("push button", "Save text content")), "Save is available on the unchanged old day")
    app.screenshot("old-day")

    # Leaving it: to the next day, and logging out; nothing asks about unsaved data.
    move_day(app, "Right")
    check_no_question(app, after="when leaving the old day")
    check_equal(day_title(app), "The day after", "the next day's title")
    side_menu(app, "Logout")
    check_no_question(app, seconds=1, after="when logging out")
    app.find("password text", "Password")
    with app.database() as connection:
        content = connection.execute("SELECT content FROM t_diary WHERE date=?", (serial,)).fetchone()[0]
    check_equal(unscramble(content.decode("ascii")), old_body(), "the old day's stored body after viewing it")


def picture_of_day_shown(app):
    panel = app.find("panel", "Picture of the day")
    return any(node.getRoleName() == "label" and "Lake" in (node.name + node.description + text_of(node))
               for node in app.find_all(within=panel))


if __name__ == "__main__":
    main(old_diary)
