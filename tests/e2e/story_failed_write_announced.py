#!/usr/bin/python3
"""When a change does not reach the keyboard, the line under the profile bar
says so as an alert a screen reader speaks: an object with the alert role and
that text appears on the accessibility bus."""
import q31_e2e
from q31_e2e import wait_until


def shown_alerts(session):
    return [node.name for node in session.walk() if node.getRole() == session.pyatspi.ROLE_ALERT]


def story(session):
    session.press(session.find("check box", session.text("kb_device_name_text")))
    session.press(session.find("radio button", session.text("function_tab_lighting")))
    effects = session.find_labelled("combo box", session.text("light_effect_text"))
    wait_until("no alert before the failure", lambda: not shown_alerts(session))
    session.devsim("fault", "keyboard", "noreply", "always")
    session.choose(effects, session.text("light_effect_static"))
    failed = session.text("device_write_failed_text")
    wait_until(f'the alert "{failed}"', lambda: failed in shown_alerts(session))


if __name__ == "__main__":
    q31_e2e.run_story(story)
