#!/usr/bin/python3
"""On the keyboard page a person chooses the effect "Static" from the keyboard:
the keyboard's settings record then carries the code of that effect."""
import json
import os

import q31_e2e
from q31_e2e import StoryFailed, wait_until

MODE_BYTE = 1  # of the settings record of profile 1, at the start of the parameter memory


def effect_code(name_id, kind=0):
    with open(os.path.join(q31_e2e.DATA_DIR, "DefaultData", "default_light.json"), encoding="utf-8") as file:
        effects = json.load(file)["DefaultLightName"][kind]
    return next(effect["value"] for effect in effects if effect["LightName"] == name_id)


def story(session):
    static = session.text("light_effect_static")
    session.press(session.find("check box", session.text("kb_device_name_text")))
    session.press(session.find("radio button", session.text("function_tab_lighting")))
    effects = session.find_labelled("combo box", session.text("light_effect_text"))
    session.choose(effects, static)
    wanted = effect_code("light_effect_static")
    wait_until(f"the keyboard's settings record to name effect {wanted}",
               lambda: session.dump("keyboard", "params")[MODE_BYTE] == wanted)
    if session.dump("keyboard", "params")[MODE_BYTE] != wanted:
        raise StoryFailed("the effect changed back")


if __name__ == "__main__":
    q31_e2e.run_story(story)
