"""The keyboard alone and a screen reader: Tab reaches the day's mood, a button named with the
chosen picture; Space opens the choice, Tab and Space pick "Good", and the bus reads "Mood: Good"."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import *  # noqa: E402,F403


def mood_journey(app):
    diary = OldDiary(app.home)
    diary.add_user("Anna", "garden7")
    diary.close()
    write_settings(app.home, last_user="Anna")
    app.start()
    log_in_remembered(app, "garden7")

    leave_day_text(app)
    mood = tab_to(app, lambda control: control.name.startswith("Mood"), "the day's mood")
    check_equal(mood.getRoleName(), "push button", "the mood's role")
    check_equal(mood.name, "Mood: Nothing", "the mood before it is chosen")
    app.key("space")
    choice = app.dialog("Select icon")
    tab_to(app, lambda control: control.name == "Good" and control.getRoleName() == "push button",
           'the picture "Good"', limit=12)
    app.screenshot("choice")
    app.key("space")
    app.wait_for(lambda: not is_showing(choice) or choice not in app.top_windows(), "the choice to close")
    app.wait_for(lambda: app.exists("push button", "Mood: Good"), 'the mood to read "Mood: Good"')
    # Where the keyboard goes once the dialog closes is the window manager's business; the
    # virtual screen has none, so the journey reads the mood where it stands.
    check(is_enabled(app.find("push button", "Save text content")), "choosing a mood did not make the day unsaved")


if __name__ == "__main__":
    main(mood_journey)
