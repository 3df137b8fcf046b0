#!/usr/bin/python3
"""Every control a person can act on has a name a screen reader can speak: on
every device page and function tab, in the settings window, the colour
dialog and the message box, in English and again after switching to Chinese
in the settings window."""
import q31_e2e
from q31_e2e import StoryFailed, wait_until

# The roles of controls a person acts on.
ACTIONABLE = ("push button", "toggle button", "check box", "radio button", "slider", "combo box", "text", "entry",
              "spin button", "page tab", "menu item", "list item", "password text", "table cell")
DEVICES = ("kb_device_name_text", "ms_device_name_text", "hard_mp_device_name_text", "hd_device_name_text")
TABS = ("function_tab_lighting", "function_tab_keys", "function_tab_macros", "function_tab_system",
        "function_tab_sound", "function_tab_voice_changer", "function_tab_surround",
        "ms_tab_dpi", "ms_tab_pointer", "ms_tab_lighting", "ms_tab_keys")


class Walk:
    def __init__(self, session):
        self.session = session
        self.roles = {getattr(session.pyatspi, "ROLE_" + role.upper().replace(" ", "_")) for role in ACTIONABLE}
        self.missing = []
        self.checked = 0

    def check(self, root, where):
        session = self.session
        unnamed = []
        for node in session.walk(root):
            if node.getRole() not in self.roles:
                continue
            self.checked += 1
            if not self.named(node):
                unnamed.append(node)
        # A control just shown gets its name with the show; the bus may tell of it a moment later.
        try:
            q31_e2e.wait_until("names", lambda: all(self.named(node) for node in unnamed), deadline_s=3)
        except StoryFailed:
            for node in unnamed:
                if not self.named(node):
                    parent = node.parent
                    self.missing.append(f"a {node.getRoleName()} in \"{parent.name if parent else ''}\" on {where}")

    def named(self, node):
        return bool(node.name.strip() or self.session.labels_of(node))

    def pages(self):
        session = self.session
        self.check(None, "the main window")
        tab_names = {session.text(tab_id) for tab_id in TABS}
        for device in DEVICES:
            session.press(session.find("check box", session.text(device)))
            tabs = {node.name: node for node in session.walk()
                    if node.getRole() == session.pyatspi.ROLE_RADIO_BUTTON and node.name in tab_names}
            for name, tab in tabs.items():
                session.press(tab)
                self.check(None, f"{session.text(device)} / {name}")

    def dialog(self, opener, title_id):
        """Presses opener, checks the window titled by title_id and closes it with Escape."""
        session = self.session
        session.press(opener)
        title = session.text(title_id)
        window = session.window(title)
        self.check(window, title)
        session.key("Escape")
        wait_until(f'"{title}" to close with Escape', lambda: all(w.name != title for w in session.windows()))

    def dialogs(self):
        session = self.session
        self.dialog(session.find("push button", session.text("set_btn_tip")), "set_title")
        session.press(session.find("check box", session.text("kb_device_name_text")))
        self.dialog(session.find("push button", session.text("profile_reset_tip")), "msg_title")
        session.press(session.find("check box", session.text("ms_device_name_text")))
        session.press(session.find("radio button", session.text("ms_tab_dpi")))
        self.dialog(session.find("push button", session.row_name(1, "ms_dpi_colour_tip")), "pallet_dialog_title")


def switch_to_chinese(session):
    session.press(session.find("push button", session.text("set_btn_tip")))
    window = session.window(session.text("set_title"))
    languages = session.find_labelled("combo box", session.text("set_language"), root=window)
    session.choose(languages, session.text("language_simplified_chinese"))
    session.language = 2052
    wait_until("the settings window in Chinese",
               lambda: session.find_now("label", session.text("set_title"), root=window) is not None)
    session.key("Escape")


def story(session):
    walk = Walk(session)
    walk.pages()
    walk.dialogs()
    switch_to_chinese(session)
    walk.pages()
    walk.dialogs()
    print(f"{walk.checked} controls looked at")
    if walk.missing:
        raise StoryFailed(f"{len(walk.missing)} controls without a name, first {walk.missing[0]}")


if __name__ == "__main__":
    q31_e2e.run_story(story)
