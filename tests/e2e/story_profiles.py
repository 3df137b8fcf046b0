#!/usr/bin/python3
"""On the keyboard's profile bar a person adds a profile, renames it and
switches back to the first one: ProfileList.ini lists both under their names
with the first selected, and the keyboard holds the first profile again."""
import q31_e2e
from q31_e2e import StoryFailed, wait_until

NEW_NAME = "Raid night"


def profile_list(session):
    try:
        return session.read_json(session.user_file("keyboard", "ProfileList.ini"))
    except (OSError, ValueError):
        return None


def story(session):
    session.press(session.find("check box", session.text("kb_device_name_text")))
    first = profile_list(session)["profilelist"][0]["profilename"]
    first_params = session.settled_dump("keyboard", "params")

    session.press(session.find("push button", session.text("profile_add_tip")))
    wait_until("a second profile in ProfileList.ini",
               lambda: len((profile_list(session) or {}).get("profilelist", [])) == 2)
    wait_until("the keyboard to take the new profile", lambda: session.dump("keyboard", "params") != first_params)

    session.replace_text(session.find("text", session.text("profile_name_tip")), NEW_NAME)
    session.press(session.find("push button", session.text("profile_rename_tip")))
    wait_until(f'"{NEW_NAME}" in ProfileList.ini',
               lambda: [p["profilename"] for p in profile_list(session)["profilelist"]] == [first, NEW_NAME])

    profiles = session.find("combo box", NEW_NAME)
    session.choose(profiles, first)
    wait_until("the first profile selected in ProfileList.ini", lambda: profile_list(session)["profileselect"] == 0)
    wait_until("the keyboard to hold the first profile again",
               lambda: session.dump("keyboard", "params") == first_params)
    names = [p["profilename"] for p in profile_list(session)["profilelist"]]
    if names != [first, NEW_NAME]:
        raise StoryFailed(f"ProfileList.ini lists {names}")


if __name__ == "__main__":
    q31_e2e.run_story(story)
