"""The private sound server measures what it is played: the other sound tests trust these figures."""

import private_sound_server as pss

pss.require_or_skip("the sound harness test")

with pss.SoundServer() as server:
    sink = server.add_null_sink("q31_test_sink")
    level, peak = server.measure_tone(sink, sink, 1000, seconds=0.6, dbfs=-12.0)
    assert abs(level - -12.0) < 0.2, "a -12 dBFS 1 kHz tone measured %.2f dBFS" % level
    assert abs(peak - -12.0) < 0.2, "its peak measured %.2f dBFS" % peak
    samples, rate = server.record_monitor(sink, 0.2)
    quiet = pss.level_at(samples, rate, 1000)
    assert quiet < -90, "an idle sink measured %.1f dBFS at 1 kHz" % quiet

    # A second sink as the default output, as when the user switches outputs.
    other = server.add_null_sink("q31_test_other")
    server.set_default_sink(other)
    server.remove_sink(other)
    assert server.default_sink() != other, "a removed sink stayed the default output"
print("ok")
