"""Waiting in the tests that drive programs: every wait has a deadline and ends in
one line naming what it waited for."""

import time


class DeadlinePassed(Exception):
    """A wait that ran out, or a check that did not hold; its text is the one line reported."""


def wait_until(what, check, deadline_s):
    """Returns check()'s first true result, looking again with back-off."""
    end = time.monotonic() + deadline_s
    pause = 0.01
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > end:
            raise DeadlinePassed(f"gave up after {deadline_s:.0f} s waiting for {what}")
        time.sleep(pause)
        pause = min(pause * 2, 0.25)
