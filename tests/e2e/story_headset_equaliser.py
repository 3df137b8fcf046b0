#!/usr/bin/python3
"""On the headset's sound tab a person chooses the equaliser preset "Rock":
the simulated audio chip then has its equaliser on with the Rock curve. With
no sound server that can carry it (none runs in this session), the tab says
so in one line instead of pretending the curve is heard."""
import q31_e2e
from q31_e2e import wait_until

ROCK = ["7", "11", "6", "-3", "-11", "-1", "6", "13", "6", "13"]
PLAYBACK = "1"  # the chip's playback device, which carries the equaliser


def equaliser(session):
    try:
        chip = session.read_json(session.runtime_file("audio-chip.json"))["properties"][PLAYBACK]
    except (OSError, ValueError, KeyError):
        return None
    return chip.get("Enable_EQ_GFX"), [chip.get(f"EQ_Slider{band}") for band in range(1, 11)]


def story(session):
    session.press(session.find("check box", session.text("hd_device_name_text")))
    session.press(session.find("radio button", session.text("function_tab_sound")))
    session.press(session.find("radio button", session.text("sound_eq_preset_2")))
    wait_until("the Rock curve on the simulated audio chip", lambda: equaliser(session) == ("1", ROCK))
    line = session.find("label", session.text("sound_server_missing_text"))
    wait_until("the line saying the sound server offers no equaliser to show", lambda: session.showing(line))


if __name__ == "__main__":
    q31_e2e.run_story(story)
