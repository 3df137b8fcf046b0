#!/usr/bin/python3
"""Without a mouse: from the profile bar Tab leads into the keyboard drawing at
its top left key, the arrow keys move between keys, Space presses one, Tab
leaves the drawing and Shift+Tab comes back to the key last visited; Escape
does not close the main window."""
import q31_e2e
from q31_e2e import wait_until


def focused(session, control):
    return control.getState().contains(session.pyatspi.STATE_FOCUSED)


def story(session):
    session.press(session.find("check box", session.text("kb_device_name_text")))
    session.press(session.find("radio button", session.text("function_tab_keys")))
    escape = session.find("push button", session.text("keyboard_key_Esc"))
    f1 = session.find("push button", session.text("keyboard_key_F1"))

    session.focus(session.find("push button", session.text("profile_menu_tip")))
    session.key("Tab")
    wait_until('Tab to reach the key "Esc" of the drawing', lambda: focused(session, escape))
    session.key("Right")
    wait_until('the right arrow to move to "F1"', lambda: focused(session, f1))
    session.key("Tab")
    wait_until("Tab to leave the drawing", lambda: not focused(session, f1))
    session.key("Tab", shift=True)
    wait_until('Shift+Tab to come back to "F1"', lambda: focused(session, f1))

    session.key("Escape")
    session.window("Q-31", deadline_s=1)


if __name__ == "__main__":
    q31_e2e.run_story(story)
