"""German chosen on the Options page: the pages switch at once and so do Qt's own choosers (the
day colour chooser); after a new start the program's questions and the file chooser are German."""

import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import *  # noqa: E402,F403


def check_german_colour_chooser(app):
    app.click(app.find("push button", "Farbe des Textfelds wählen"))
    chooser = app.new_dialog("the day colour chooser")
    names = app.button_names(chooser)
    check("OK" in names and "Abbrechen" in names, f"the colour chooser's buttons are not German: {names}")
    check("Cancel" not in names, f"the colour chooser still has an English button: {names}")
    texts = all_texts(chooser)
    check("Hue:" not in texts and "Farbton:" in texts, f"the colour chooser's labels are not German:\n{texts}")
    app.screenshot("german-colour-chooser")
    app.click(app.find("push button", "Abbrechen", within=chooser))
    app.wait_for(lambda: not app.dialogs(), "the colour chooser to close")


def german_journey(app):
    today = datetime.date.today()
    diary = OldDiary(app.home)
    user = diary.add_user("Anna", "garden7")
    diary.add_day(user, day_serial(today.year, today.month, today.day), "Heute", b"{\\rtf1\\ansi Ein Tag am See.\\par}")
    diary.close()
    write_settings(app.home, "English.lng", last_user="Anna")

    app.start()
    log_in_remembered(app, "garden7")
    side_menu(app, "Options")
    app.click(language_item(app, "German", app.find("list", "Language")))
    app.wait_for(lambda: app.exists("push button", "Tagebuch"), "the side menu to read German (Tagebuch)")
    check(app.exists("panel", "Sprache"), "the Options page's language group is not German")

    side_menu(app, "Diary")
    diary_page(app)
    check_german_colour_chooser(app)

    # A new start in German: the program's own questions and Qt's file chooser. (The buttons of
    # the program's own questions take their captions at the start, so the exit question may
    # still say Yes.)
    side_menu(app, "Exit")
    question = app.new_dialog("the question before ending the program")
    check("wirklich beenden" in all_texts(question), f"the exit question is not German:\n{all_texts(question)}")
    app.click(app.find("push button", ("Ja", "Yes"), within=question))
    app.wait_until_ended()
    app.stop()
    with open(os.path.join(data_folder(app.home), "diary.ini"), "rb") as ini:
        check(b"German.lng" in ini.read(), "diary.ini does not keep German as the language")

    app.start()
    check(app.exists("push button", "Beenden") or app.exists(contains="Benutzer"), "the Login page is not German")
    app.fill(app.find("password text"), "garden7")
    app.key("Return")
    diary_page(app)
    check_no_question(app, seconds=0.5, after="after the login in German")

    app.key("ctrl+d")
    question = app.new_dialog("the question before deleting the day")
    check_equal(app.button_names(question), ["Ja", "Nein"], "the buttons of the delete question")
    check("Sind Sie sicher?" in all_texts(question), f"the delete question is not German:\n{all_texts(question)}")
    app.click(app.find("push button", "Nein", within=question))
    app.wait_for(lambda: not app.dialogs(), "the question to close")
    check_equal(body_text(app), "Ein Tag am See.", "the day's text after answering Nein")

    app.click(app.find("push button", "Bild einfügen"))
    chooser = app.new_dialog("the picture file chooser")
    names = app.button_names(chooser)
    check("Abbrechen" in names and "Cancel" not in names, f"the file chooser's buttons are not German: {names}")
    check("Look in:" not in all_texts(chooser), "the file chooser's labels are English")
    app.screenshot("german-file-chooser")
    app.click(app.find("push button", "Abbrechen", within=chooser))
    app.wait_for(lambda: not app.dialogs(), "the file chooser to close")
    check_german_colour_chooser(app)


if __name__ == "__main__":
    main(german_journey)
