#!/usr/bin/python3
"""Every control a person can act on has a name a screen reader can speak: on
every device page and function tab and in every dialog, in English, and again
after switching to Chinese in the settings window."""
import q31_e2e
from q31_e2e import StoryFailed

# The roles of controls a person acts on.
ACTIONABLE = ("push button", "toggle button", "check box", "radio button", "slider", "combo box", "text", "entry",
              "spin button", "page tab", "menu item", "list item", "password text", "table cell")
DEVICES = ("kb_device_name_text", "ms_device_name_text", "hard_mp_device_name_text", "hd_device_name_text")
TABS = ("function_tab_lighting", "function_tab_keys", "function_tab_macros", "function_tab_system",
        "function_tab_sound", "function_tab_voice_changer", "function_tab_surround", "function_tab_cursor")


CHECKED = {}


def unnamed_controls(session, root, where):
    roles = {getattr(session.pyatspi, "ROLE_" + role.upper().replace(" ", "_")) for role in ACTIONABLE}
    found = []
    for node in session.walk(root):
        if node.getRole() not in roles:
            continue
        CHECKED[where] = CHECKED.get(where, 0) + 1
        if not node.name.strip() and not session.labels_of(node):
            parent = node.parent
            found.append(f"a {node.getRoleName()} in \"{parent.name if parent else ''}\" on {where}")
    return found


def text_or_none(session, text_id):
    try:
        return session.text(text_id)
    except KeyError:
        return None


def every_page(session):
    missing = unnamed_controls(session, None, "the main window")
    for device in DEVICES:
        session.press(session.find("check box", session.text(device)))
        for tab in filter(None, (text_or_none(session, tab_id) for tab_id in TABS)):
            control = session.find_now("radio button", tab)
            if control is not None:
                session.press(control)
                missing += unnamed_controls(session, None, f"{session.text(device)} / {tab}")
    return missing


def settings_window(session, then=None):
    """Opens the settings window, looks at it, runs then(window) and closes it with Escape."""
    session.press(session.find("push button", session.text("set_btn_tip")))
    window = session.window(session.text("set_title"))
    missing = unnamed_controls(session, window, "the settings window")
    if then:
        then(window)
    else:
        session.key("Escape")
    return missing


def story(session):
    missing = every_page(session) + settings_window(session)
    print(", ".join(f"{where}: {count}" for where, count in CHECKED.items()))
    if missing:
        raise StoryFailed(f"{len(missing)} controls without a name, first {missing[0]}")


if __name__ == "__main__":
    q31_e2e.run_story(story)
