"""The headset's equaliser heard: q31 --simulate keeps the sound server's equaliser in
front of a null sink standing in for the headset, tones played through it are measured
on that sink's monitor, and q31ctl changes the curve while it plays. Differences between
two tones are measured, so that the equaliser's pre-gain cancels out."""

import os
import subprocess
import sys

import private_sound_server as pss

pss.require_or_skip("the headset equaliser test")

Q31, DEVSIM, Q31CTL = sys.argv[1:4]
HEADSET = "q31_test_headset"
EQUALISER = "q31_headset_equaliser"


def check(condition, what):
    if not condition:
        print("FAILED: " + what, flush=True)
        sys.exit(1)


def ctl(server, *words):
    result = server.run([Q31CTL, "--simulate", "audio", *words], check=False)
    check(result.returncode == 0, "q31ctl audio %s: %s" % (" ".join(words), result.stderr.strip()))
    return result.stdout


def difference(server, high=1000, low=125):
    """The 1 kHz tone's level less the 125 Hz tone's, both played through the equaliser."""
    high_level, _ = server.measure_tone(EQUALISER, HEADSET, high, seconds=0.6)
    low_level, _ = server.measure_tone(EQUALISER, HEADSET, low, seconds=0.6)
    return high_level - low_level


def equaliser_index(server):
    for line in server.run(["pactl", "list", "short", "sinks"]).stdout.splitlines():
        fields = line.split("\t")
        if len(fields) > 1 and fields[1] == EQUALISER:
            return fields[0]
    return None


with pss.SoundServer() as server:
    server.add_null_sink(HEADSET, "Test headset")
    server.set_default_sink(HEADSET)
    server.env.update({"Q31_HEADSET_SINK": HEADSET, "QT_QPA_PLATFORM": "offscreen"})
    logs = open(os.path.join(server.home, "q31.log"), "w")
    devsim = server.popen([DEVSIM, "start", "--devices", "headset"], stdout=logs, stderr=logs,
                          start_new_session=True)
    pss.wait_until("q31-devsim to listen",
                   lambda: server.run([DEVSIM, "list"], check=False).stdout.strip() != "")
    q31 = server.popen([Q31, "--simulate"], stdout=logs, stderr=logs, start_new_session=True)
    try:
        pss.wait_until("q31 to put its equaliser in front of the headset",
                       lambda: q31.poll() is None and EQUALISER in server.sinks(), 30)
        pss.wait_until("the equaliser to become the default output, as the headset was",
                       lambda: server.default_sink() == EQUALISER)

        ctl(server, "set", "eq-preset", "5")  # on, every band flat
        flat = difference(server)
        check(abs(flat) <= 0.1, "a flat curve changed 1 kHz against 125 Hz by %.2f dB" % flat)

        index = equaliser_index(server)
        ctl(server, "set", "eq-band", "6:12")
        boosted = difference(server)
        check(11.5 <= boosted <= 12.5, "+12 dB on the 1 kHz band measured %.2f dB" % boosted)
        check(equaliser_index(server) == index, "the equaliser was loaded again for a gain change")
        _, peak = server.measure_tone(EQUALISER, HEADSET, 1000, seconds=0.6, dbfs=-3.0)
        check(peak < 0.0, "a -3 dBFS tone with +12 dB peaked at %.2f dBFS" % peak)

        status = ctl(server, "status")
        check('"live": true' in status and '"sink": "%s"' % HEADSET in status,
              "q31ctl audio status does not tell of the live equaliser:\n" + status)

        # The headset unplugged and plugged in again: the equaliser comes back with its curve.
        server.remove_sink(HEADSET)
        pss.wait_until("the equaliser to end with its sink", lambda: EQUALISER not in server.sinks())
        server.add_null_sink(HEADSET, "Test headset")
        pss.wait_until("the equaliser back in front of the headset", lambda: EQUALISER in server.sinks(), 15)
        pss.wait_until("the equaliser to be the default output again", lambda: server.default_sink() == EQUALISER)
        again = difference(server)
        check(11.5 <= again <= 12.5, "after the replug +12 dB on 1 kHz measured %.2f dB" % again)
    finally:
        for process in (q31, devsim):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
print("ok")
