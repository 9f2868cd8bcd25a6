#!/usr/bin/env python3
"""Frame rate of windowed builds of the game side by side, under one virtual display each run at
1280x720 (Xvfb, Mesa's software GL here): every round runs each build once, in turn, so a busy
machine slows them alike. A run plays SCENARIO, which logs "measure-start", draws 900 frames and
logs "measure-end"; the rate is 900 over the wall time between the two lines. Prints min, median
and max per build, and last `windowed_fps: N fps` for the first build's median.

  bench/bench_windowed_fps.py SCENARIO ROUNDS GAME[@DIR] [GAME[@DIR] ...]

DIR is the folder the build runs in (its scenes and assets; default: the repository).
  e.g. bench/bench_windowed_fps.py bench/scenarios/city_view.scn 4 build/release/app/siren-city
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

FRAMES = 900


def run(game, cwd, scenario, size):
    with tempfile.TemporaryDirectory(prefix="siren-fps-") as data:
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 %sx24" % size, game, "--size", size, "--scene", "GamePlay",
               "--scenario", scenario, "--data-dir", data]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env,
                             errors="replace")
        t0 = t1 = None
        tail = []
        for line in p.stdout:
            if "measure-start" in line:
                t0 = time.monotonic()
            elif "measure-end" in line:
                t1 = time.monotonic()
            tail = (tail + [line])[-20:]
        p.wait()
    if t0 is None or t1 is None or t1 <= t0:
        sys.stderr.write("%s: no measured stretch; last lines:\n%s" % (game, "".join(tail)))
        return None
    return FRAMES / (t1 - t0)


def main():
    if len(sys.argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    scenario = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2])
    builds = []
    for spec in sys.argv[3:]:
        game, _, cwd = spec.partition("@")
        builds.append((os.path.abspath(game), os.path.abspath(cwd) if cwd else root))
    size = os.environ.get("SIZE", "1280x720")
    rates = [[] for _ in builds]
    for r in range(rounds):
        for i, (game, cwd) in enumerate(builds):
            fps = run(game, cwd, scenario, size)
            if fps is None:
                return 1
            rates[i].append(fps)
            print("round %d, %s: %.1f fps" % (r + 1, game, fps), flush=True)
    for (game, _), v in zip(builds, rates):
        print("%s: min %.1f, median %.1f, max %.1f fps" % (game, min(v), statistics.median(v), max(v)))
    print("windowed_fps: %.1f fps" % statistics.median(rates[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
