"""A backup saved from the Options page, the day changed afterwards, the backup restored (the
program closes), the program started again: the day reads as it was in the backup."""

import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import *  # noqa: E402,F403

BACKED_UP = "The version in the backup."
CHANGE = " Written after the backup."


def stored_text_of_today(app):
    today = datetime.date.today()
    serial = day_serial(today.year, today.month, today.day)
    return [rtf for date, _, rtf in app.stored_days() if date == serial]


def backup_journey(app):
    today = datetime.date.today()
    diary = OldDiary(app.home)
    user = diary.add_user("Anna", "garden7")
    diary.add_day(user, day_serial(today.year, today.month, today.day), "Backed up",
                  b"{\\rtf1\\ansi " + rtf_text(BACKED_UP) + b"\\par}")
    diary.close()
    write_settings(app.home, last_user="Anna")
    backup = os.path.join(app.home, "Backup")
    os.makedirs(backup)

    app.start()
    log_in_remembered(app, "garden7")
    check_equal(body_text(app), BACKED_UP, "today's text at the start")
    side_menu(app, "Options")
    app.click(app.find("push button", "Save backup"))
    choose_folder(app, backup)
    app.answer("saved successfully", "OK")
    check(os.path.isfile(os.path.join(backup, "diary.bak")), f"no diary.bak in the backup folder: {os.listdir(backup)}")

    side_menu(app, "Diary")
    body = diary_page(app)
    app.click(body)
    app.key("ctrl+End")
    app.type(CHANGE)
    app.key("ctrl+s")
    app.wait_for(lambda: any(CHANGE.strip().encode() in rtf for rtf in stored_text_of_today(app)), "the change to be stored")

    side_menu(app, "Options")
    app.click(app.find("push button", "Restore backup"))
    choose_folder(app, backup)
    # The question names the diary to be replaced by its newest entry and the copy that keeps it.
    question = app.dialog("Do you want to replace your diary?")
    kept = os.path.join(data_folder(app.home), f"diary-before-restore-{today.isoformat()}.db")
    check(kept in all_texts(question), f"the question does not name the kept copy: {all_texts(question)}")
    app.screenshot("replace-question")
    app.answer("Do you want to replace your diary?", "Yes")
    app.answer("restored successfully", "OK")
    app.wait_until_ended()
    check_equal(app.process.returncode if app.process else 0, 0, "the exit code after the restore")
    app.stop()

    app.start()
    log_in_remembered(app, "garden7")
    app.wait_for(lambda: body_text(app) == BACKED_UP, "the backup's text of today after the restart")
    check_equal(day_title(app), "Backed up", "today's title after the restart")
    stored = stored_text_of_today(app)
    check(len(stored) == 1 and BACKED_UP.encode() in stored[0] and CHANGE.strip().encode() not in stored[0],
          f"the stored day after the restore: {stored}")
    check(not os.path.exists(os.path.join(data_folder(app.home), "diary.bak")), "the pending diary.bak is still there")
    check_no_question(app, seconds=1, after="after the restart")
    app.screenshot("restored")


if __name__ == "__main__":
    main(backup_journey)
