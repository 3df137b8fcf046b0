#!/usr/bin/python3
"""On the keyboard's lighting tab a person chooses the effect "Music": the
keyboard's settings record then names the music effect. From "Music styles…"
they pick style 2, raise its red level one step and press OK: the user's
"AudioFile.json" then holds style 2 as the chosen one with that red level."""
import json
import os

import q31_e2e
from q31_e2e import wait_until

MODE_BYTE = 1  # of the settings record of profile 1, at the start of the parameter memory


def effect_code(name_id):
    with open(os.path.join(q31_e2e.DATA_DIR, "DefaultData", "default_light.json"), encoding="utf-8") as file:
        effects = json.load(file)["DefaultLightName"][0]
    return next(effect["value"] for effect in effects if effect["LightName"] == name_id)


def styles(session):
    try:
        return session.read_json(session.user_file("AudioFile.json"))["Device"]["AudioLightInfo"]
    except (OSError, ValueError, KeyError, TypeError):
        return {}


def story(session):
    session.press(session.find("check box", session.text("kb_device_name_text")))
    session.press(session.find("radio button", session.text("function_tab_lighting")))
    effects = session.find_labelled("combo box", session.text("light_effect_text"))
    session.choose(effects, session.text("light_effect_music"))
    music = effect_code("light_effect_music")
    wait_until(f"the keyboard's settings record to name effect {music}",
               lambda: session.dump("keyboard", "params")[MODE_BYTE] == music)

    session.press(session.find("push button", session.text("music_setting_text")))
    dialog = session.window(session.text("music_title"))
    session.press(session.find("radio button", session.text("music_style_tab_2"), dialog))
    red = session.find_labelled("slider", "R", dialog)
    wait_until("style 2's red level on the slider", lambda: int(session.value_of(red)) == styles(session)["nStyleR1"])
    raised = int(session.value_of(red)) + 1
    session.focus(red)
    session.key("Right")
    wait_until("the red slider to move", lambda: int(session.value_of(red)) == raised)
    session.press(session.find("push button", session.text("msg_confirm"), dialog))
    wait_until(f"style 2 chosen with red level {raised} in AudioFile.json",
               lambda: styles(session).get("nAudioStyle") == 1 and styles(session).get("nStyleR1") == raised)


if __name__ == "__main__":
    q31_e2e.run_story(story)
