#!/usr/bin/python3
"""On the mouse page a person moves the slider of DPI stage 2 one step up with
the arrow key: the mouse's settings record then carries the new DPI of that
stage. A value set on stage 3's slider over the accessibility bus, as
automation tools do, reaches the mouse the same way."""
import q31_e2e
from q31_e2e import wait_until

# In the mouse's settings record the five stages follow from byte 14, nine bytes
# each: enabled, separate X and Y, the X index (16 bits, low byte first), Y, colour.
STAGES_BYTE = 14
STAGE_BYTES = 9


def stage_x(params, stage):
    at = STAGES_BYTE + (stage - 1) * STAGE_BYTES + 2
    return params[at] | params[at + 1] << 8


def story(session):
    session.press(session.find("check box", session.text("ms_device_name_text")))
    session.press(session.find("radio button", session.text("ms_tab_dpi")))
    stage2 = session.find("slider", session.row_name(2, "ms_dpi_slider_tip"))
    wait_until("the DPI stage sliders enabled", lambda: stage2.getState().contains(session.pyatspi.STATE_ENABLED))
    # The page may still be taking what the mouse holds: start once the slider rests.
    old = int(session.settled(lambda: session.value_of(stage2), "the stage 2 slider"))

    session.focus(stage2)
    session.key("Right")
    wait_until("the slider to move", lambda: int(session.value_of(stage2)) == old + 1)
    wait_until(f"DPI index {old + 1} for stage 2 in the mouse's settings record",
               lambda: stage_x(session.dump("mouse", "params"), 2) == old + 1)

    stage3 = session.find("slider", session.row_name(3, "ms_dpi_slider_tip"))
    target = int(session.value_of(stage3)) + 3
    session.set_value(stage3, target)
    wait_until(f"DPI index {target} for stage 3 in the mouse's settings record",
               lambda: stage_x(session.dump("mouse", "params"), 3) == target)


if __name__ == "__main__":
    q31_e2e.run_story(story)
