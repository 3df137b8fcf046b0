#!/usr/bin/python3
"""On the keyboard's key tab a person gives the key Q the media function
"Volume up" and saves to the device: the keyboard's key map then holds the
consumer-control code of that function at the key's position."""
import q31_e2e
from q31_e2e import StoryFailed, wait_until

CONSUMER_CONTROL = 0x30
VOLUME_UP = 0xE9


def changed_keys(before, after):
    return [(i // 3, after[i:i + 3]) for i in range(0, len(after) - 2, 3) if after[i:i + 3] != before[i:i + 3]]


def story(session):
    session.press(session.find("check box", session.text("kb_device_name_text")))
    session.press(session.find("radio button", session.text("function_tab_keys")))
    before = session.settled_dump("keyboard", "keymap")

    session.press(session.find("push button", session.text("keyboard_key_Q")))
    category = session.find_labelled("combo box", session.text("keyset_function_text"))
    session.choose(category, session.text("keyset_category_7"))
    media = session.find_labelled("combo box", session.text("keyset_media_text"), skip=(category,))
    session.choose(media, session.text("media_vol_add"))
    session.press(session.find("push button", session.text("keyset_save_btn")))
    key_name = session.text("keyboard_key_Q") + ", " + session.text("media_vol_add")
    session.find("push button", key_name)
    session.press(session.find("push button", session.text("keyset_prosave_btn")))

    def written():
        changed = changed_keys(before, session.dump("keyboard", "keymap"))
        return changed if changed else None
    changed = wait_until("the key map to change on the keyboard", written)
    if len(changed) != 1 or changed[0][1][0] != CONSUMER_CONTROL or VOLUME_UP not in changed[0][1][1:]:
        raise StoryFailed("the key map changed at " + ", ".join(f"position {p}: {bytes(c).hex(' ')}"
                                                                for p, c in changed))


if __name__ == "__main__":
    q31_e2e.run_story(story)
