"""Encrypted entries: a new account keeps its day encrypted in the file; on the User page the
box turns the encryption off (the day is stored in the clear again) and on (with the password
and a new recovery code), and the page reads German after the language is switched."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import *  # noqa: E402,F403

WORD = "Kumquatgarten"


def diary_bytes(app):
    with open(os.path.join(data_folder(app.home), "diary.db"), "rb") as diary:
        return diary.read()


def encryption_box(app, caption=("Keep my entries encrypted", "Meine Einträge verschlüsselt speichern")):
    return app.find("check box", caption)


def private_journey(app):
    app.start()
    choose_language(app, "English")
    log_in(app, "Anna", "garden7", new_account=True)
    app.click(diary_page(app))
    app.type(f"A walk to the {WORD}.")
    app.key("ctrl+s")
    app.wait_for(lambda: len(app.stored_days(password="garden7")) == 1, "the day to be stored")
    check(WORD.encode() not in diary_bytes(app), "the day is stored in the clear")

    side_menu(app, "User")
    box = encryption_box(app)
    check(is_checked(box), "the new account's box is not ticked")
    app.screenshot("user-page-encrypted")

    app.click(box)
    app.answer("stored without encryption", "Yes")
    app.wait_for(lambda: not is_checked(encryption_box(app)), "the box to be cleared")
    check(WORD.encode() in b"".join(rtf for _, _, rtf in app.stored_days()), "the day is not in the clear again")

    app.click(encryption_box(app))
    question = app.dialog("Please enter your password to encrypt")
    app.type("garden7")
    app.click(app.find("push button", "OK", within=question))
    code = app.dialog("Your recovery code")
    app.screenshot("recovery-code")
    app.click(app.find("push button", "OK", within=code))
    app.wait_for(lambda: is_checked(encryption_box(app)), "the box to be ticked again")
    check(WORD.encode() not in diary_bytes(app), "the day stays in the clear after encryption was turned on")
    check(WORD in body_of_stored(app), "the encrypted day does not open with the password")

    side_menu(app, "Options")
    app.click(language_item(app, "German", app.find("list", "Language")))
    app.wait_for(lambda: app.exists("push button", "Tagebuch"), "the side menu to read German")
    side_menu(app, "User")
    check(is_checked(encryption_box(app, "Meine Einträge verschlüsselt speichern")), "the German box is not ticked")
    app.screenshot("user-page-german")


def body_of_stored(app):
    return b"".join(rtf for _, _, rtf in app.stored_days(password="garden7")).decode("cp1252")


if __name__ == "__main__":
    main(private_journey)
