#!/usr/bin/python3
"""Runs the status line's in-process test where Qt raises accessibility events:
on a private X server with the accessibility bus, with Qt's bridge on.
Usage: alert_event_in_process.py PATH/TO/test_ui"""
import subprocess
import sys

import q31_e2e


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} PATH/TO/test_ui", file=sys.stderr)
        sys.exit(2)
    try:
        with q31_e2e.Session() as desktop:
            result = subprocess.run([sys.argv[1], "--gtest_filter=AlertEvent.*", "-platform", "xcb"],
                                    env=desktop.env, capture_output=True, text=True, timeout=60)
    except q31_e2e.StoryFailed as failure:
        print(f"alert_event_in_process: {failure}", file=sys.stderr)
        sys.exit(1)
    passed = result.returncode == 0 and "[  PASSED  ] 1 test" in result.stdout and "SKIPPED" not in result.stdout
    if not passed:
        print(result.stdout + result.stderr, file=sys.stderr)
        print("alert_event_in_process: the status line's alert event was not seen", file=sys.stderr)
        sys.exit(1)
    print("alert_event_in_process: passed")


if __name__ == "__main__":
    main()
