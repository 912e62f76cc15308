"""The rules listen mode follows a run by, for the recordings' manifests:
what the app reports for the notes a player plays against the run it
expects. They mirror session/ListenRun.cpp.

The note the run waits on moves it on. Two notes in order a little further
along mean the ones before them were passed over (missed); the first is
held until the second shows whether it was such a skip, and wrong notes
between them do not undo it. A second pluck of the note just heard is
nothing; any other note is wrong.
"""

SKIPS_FOLLOWED = 2      # notes passed over that a run follows
OTHERS_WHILE_HELD = 2   # wrong notes that may come between the two that show a skip


def expectation(run, played, replucks=True):
    """`played`: [{"midi", "onset"}] in time order. With `replucks` False a
    second pluck of the note just heard is refused (SystemExit)."""
    at, heard, counted_at, wrong, missed, right_onsets, held = 0, [], [], [], [], [], None

    def ahead(steps):
        return run[at + steps] if at + steps < len(run) else None

    def right(onset, counted):
        nonlocal at
        heard.append(run[at])
        right_onsets.append(onset)
        counted_at.append(counted)
        at += 1

    def call_wrong(midi, onset):
        wrong.append({"midi": midi, "time": onset})
        wrong.sort(key=lambda w: w["time"])

    for note in played:
        if at == len(run):
            break  # the run is over and listening stops
        midi = note["midi"]
        if held is not None:
            if midi == ahead(held["steps"] + 1):
                for _ in range(held["steps"]):
                    missed.append(run[at])
                    at += 1
                right(held["onset"], note["onset"])
                right(note["onset"], note["onset"])
                held = None
                continue
            expected_note = midi == ahead(0) or (heard and midi == heard[-1])
            along = any(midi == ahead(k) for k in range(1, SKIPS_FOLLOWED + 1))
            held["others"] += 1
            if not expected_note and not along and held["others"] <= OTHERS_WHILE_HELD:
                call_wrong(midi, note["onset"])
                continue
            before, held = held, None
            if not heard or before["midi"] != heard[-1]:
                call_wrong(before["midi"], before["onset"])
        if midi == ahead(0):
            right(note["onset"], note["onset"])
            continue
        steps = next((k for k in range(1, SKIPS_FOLLOWED + 1) if midi == ahead(k)), None)
        if steps is not None:
            if ahead(steps + 1) is None:
                for _ in range(steps):
                    missed.append(run[at])
                    at += 1
                right(note["onset"], note["onset"])
            else:
                held = {"midi": midi, "onset": note["onset"], "steps": steps, "others": 0}
        elif heard and midi == heard[-1]:
            if not replucks:
                raise SystemExit("a recording repeats the note just heard")
        else:
            call_wrong(midi, note["onset"])
    result = None
    if at == len(run):
        result = {"right": len(heard), "wrong": len(wrong), "missed": len(missed),
                  "seconds": round(right_onsets[-1] - right_onsets[0], 3)}
    return {"expected": run, "heard": heard, "heardOnsets": counted_at, "wrong": wrong,
            "missed": missed, "result": result}
