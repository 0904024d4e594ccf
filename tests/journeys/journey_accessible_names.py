"""Every page of the logged-in window as a screen reader meets it: each control shown has a name
that says what it is (not an instruction such as "Click to change", no blanks around it, none
shared with a sibling), and no control of a page that is not shown reports itself as showing.
The Diary page's tree in reading order is written to the artifacts (…-diary-reading.txt)."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import *  # noqa: E402,F403

# Roles a user operates; each of them must be named.
CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "text", "password text", "combo box",
    "list", "table", "tree", "tree table", "page tab", "page tab list", "spin button", "slider",
    "progress bar", "menu item", "calendar", "link", "entry",
}
# Parts that show data (a day in a list, a cell of the report) are named by what they hold, or
# are empty; the scroll bars belong to their view.
DATA_ROLES = {"list item", "table cell", "table row header", "table column header", "scroll bar", "tree item"}
INSTRUCTION = re.compile(r"^(click|double-?click|doubleclick) to ", re.IGNORECASE)

PAGES = ["Diary", "List", "User", "Options", "Help", "About"]
DIARY_TABS = ["Favourites", "Find", "Attributes"]


def state_of(node):
    import pyatspi

    state = node.getState()
    return state.contains(pyatspi.STATE_SHOWING), state.contains(pyatspi.STATE_FOCUSABLE)


def is_control(role, focusable):
    if role in DATA_ROLES:
        return False
    return role in CONTROL_ROLES or focusable


def where(path):
    return " > ".join(path)


def check_tree(node, path, problems, parent_showing=True):
    """Walks the whole tree, the hidden parts too, and collects the problems."""
    try:
        role = node.getRoleName()
        name = node.name or ""
        showing, focusable = state_of(node)
        description = node.description or ""
    except Exception:
        return
    here = path + [f'{role} "{name}"']
    # A closed combo box offers its list (the popup's) as its child, and Qt 6.4 reports the
    # list's rows as showing whenever they lie inside the list's rectangle; a screen reader reads
    # them when the box opens. Every other row of a hidden page or tab must be hidden.
    in_closed_combo_box = any(step.startswith("combo box ") for step in path)
    if showing and not parent_showing and not in_closed_combo_box:
        problems.add(f"shown inside a hidden part: {where(here)}")
    if showing and parent_showing:
        if name != name.strip():
            problems.add(f"name with blanks around it: {where(here)}")
        if is_control(role, focusable):
            if not name.strip():
                problems.add(f"control without a name: {where(here)}")
            elif INSTRUCTION.match(name):
                problems.add(f"an instruction as the name{' (the hint)' if name == description else ''}: {where(here)}")
    names = {}
    for child in children(node):
        try:
            child_role = child.getRoleName()
            child_name = child.name or ""
            child_showing, child_focusable = state_of(child)
        except Exception:
            continue
        if showing and child_showing and child_name and is_control(child_role, child_focusable):
            if child_name in names:
                problems.add(f'two controls named "{child_name}" side by side: {where(here)}')
            names[child_name] = True
        check_tree(child, here, problems, showing and parent_showing)


def reading_order(node, depth=0, out=None):
    """What a screen reader reads of the shown tree, in order: role, name, description, value."""
    lines = [] if out is None else out
    try:
        if not is_showing(node):
            return lines
        role = node.getRoleName()
        name = node.name or ""
        description = node.description or ""
        text = text_of(node)
        words = [role]
        if name:
            words.append(f'"{name}"')
        if description and description != name:
            words.append(f"({description})")
        if text and role in ("text", "spin button", "password text", "combo box"):
            words.append(f"value {text[:50]!r}")
        if role not in ("filler", "image") or name:
            lines.append("  " * depth + " ".join(words))
        for child in children(node):
            reading_order(child, depth + 1, lines)
    except Exception as error:
        lines.append("  " * depth + f"(unreadable: {error})")
    return lines


def open_page(app, page):
    side_menu(app, page)
    app.wait_for(lambda: is_checked_page(app, page), f"the {page} page")


def is_checked_page(app, page):
    # A page shows once the side menu's walk finds nothing of another page showing; the
    # Diary page has its day text, the others are told apart by what they show.
    marks = {
        "Diary": ("text", DAY_TEXT),
        "List": ("push button", "Generate list"),
        "User": ("push button", None),
        "Options": ("list", "Language"),
        "Help": ("push button", None),
        "About": ("label", None),
    }
    role, name = marks[page]
    return app.exists(role, name)


def names_journey(app):
    diary = OldDiary(app.home)
    user = diary.add_user("Anna", "garden7")
    today = datetime.date.today()
    diary.add_day(user, day_serial(today.year, today.month, 1), "First", b"{\\rtf1\\ansi First day\\par}", mood=1)
    diary.close()
    write_settings(app.home, last_user="Anna")
    app.start()
    log_in_remembered(app, "garden7")
    window = app.find("frame", "Kelvana")

    lines = reading_order(window)
    with open(os.path.join(app.artifacts, app.name + "-diary-reading.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")

    problems = set()
    check_tree(window, [], problems)
    for tab in DIARY_TABS:
        app.click(app.find("page tab", tab))
        app.settle()
        check_tree(window, [f"(Diary, tab {tab})"], problems)
    for page in PAGES[1:] + ["Diary"]:
        side_menu(app, page)
        app.settle(0.8)
        check_tree(window, [f"({page})"], problems)
    check(not problems, "what a screen reader meets:\n  " + "\n  ".join(sorted(problems)))


if __name__ == "__main__":
    main(names_journey)
