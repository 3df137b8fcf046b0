#!/usr/bin/python3
"""A person opens the settings window from the title bar and closes it with
its close button; opened again, Escape closes it too."""
import q31_e2e


def open_settings(session):
    session.press(session.find("push button", session.text("set_btn_tip")))
    return session.window(session.text("set_title"))


def story(session):
    title = session.text("set_title")
    window = open_settings(session)
    session.press(session.find("push button", session.text("msg_close_tip"), root=window))
    q31_e2e.wait_until("the settings window to close", lambda: all(w.name != title for w in session.windows()))

    open_settings(session)
    session.key("Escape")
    q31_e2e.wait_until("Escape to close the settings window",
                       lambda: all(w.name != title for w in session.windows()))


if __name__ == "__main__":
    q31_e2e.run_story(story)
