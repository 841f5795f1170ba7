#!/usr/bin/env bash
# A run killed with SIGKILL around its save always leaves the old object file or the new one,
# whole, and temporary files of killed saves do not pile up.
#
# Each round starts the saver on a large cloud, stops it with a key press, and kills it a
# random time after its save began (the temporary file appearing, seen through inotify):
# anywhere from before the first byte to after the rename. Some rounds instead kill at a
# random moment 0-50 ms after the key press.
#
#   ORVEL_KILL_ROUNDS   rounds (default 20; 200 or more for the long form)
#   ORVEL_KILL_BODIES   bodies in the cloud (default 20000)
#   ORVEL_KILL_SEED     the seed of the kill times (printed; a new one each run unless given)
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
prog=$1
rounds=${ORVEL_KILL_ROUNDS:-20}
bodies=${ORVEL_KILL_BODIES:-20000}
seed=${ORVEL_KILL_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
echo "kill times seeded with $seed (ORVEL_KILL_SEED=$seed repeats them)"

e2e_init
e2e_start_xvfb
data="$E2E_DIR/objects"
mkdir -p "$data"
file="$data/cloud.dat"
python3 - "$file" "$bodies" <<'PY'
import random, struct, sys
rng = random.Random(3)
with open(sys.argv[1], "wb") as f:
    for _ in range(int(sys.argv[2])):
        f.write(struct.pack("<6d", *(rng.uniform(-1e12, 1e12) for _ in range(3)),
                            *(rng.uniform(-1e3, 1e3) for _ in range(3))))
PY
e2e_write_settings "Datei=$file" Zeit=1000 rotieren=True

E2E_LIB=$E2E_LIB_DIR/lib.sh E2E_PROG=$prog E2E_FILE=$file E2E_ROUNDS=$rounds E2E_SEED=$seed python3 - <<'PY' || e2e_fail "see above (ORVEL_KILL_SEED=$seed repeats the kill times)"
import ctypes, hashlib, math, os, random, select, signal, struct, subprocess, sys, time

prog, path, rounds = os.environ["E2E_PROG"], os.environ["E2E_FILE"], int(os.environ["E2E_ROUNDS"])
folder = os.path.dirname(path)
size = os.path.getsize(path)
rng = random.Random(int(os.environ["E2E_SEED"]))

libc = ctypes.CDLL(None, use_errno=True)
IN_CREATE, IN_MOVED_TO = 0x100, 0x80
ifd = libc.inotify_init1(os.O_NONBLOCK)
assert ifd >= 0 and libc.inotify_add_watch(ifd, folder.encode(), IN_CREATE | IN_MOVED_TO) >= 0

# Events read but not yet looked at: one read can hold the temporary file's creation and the
# rename together (a busy machine wakes this script late), and the rename must not be lost.
pending = []

def drain():
    pending.clear()
    try:
        while os.read(ifd, 65536):
            pass
    except BlockingIOError:
        pass

def wait_event(timeout, mask, prefix):
    """Waits for a file whose name starts with prefix to be created or renamed into place."""
    end = time.monotonic() + timeout
    while True:
        while pending:
            m, name = pending.pop(0)
            if m & mask and name.startswith(prefix):
                return True
        left = end - time.monotonic()
        if left <= 0 or not select.select([ifd], [], [], left)[0]:
            return None
        data = os.read(ifd, 65536)
        i = 0
        while i < len(data):
            _, m, _, n = struct.unpack_from("iIII", data, i)
            pending.append((m, data[i + 16:i + 16 + n].rstrip(b"\0")))
            i += 16 + n

def wait_create(timeout):
    return wait_event(timeout, IN_CREATE, b".OrvelBS-save-")

def wait_window(pid, timeout=60):
    """The visible window "OrvelBS" of that process."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           capture_output=True, text=True)
        for w in r.stdout.split():
            name = subprocess.run(["xdotool", "getwindowname", w], capture_output=True,
                                  text=True).stdout.strip()
            if name == "OrvelBS":
                return w
        time.sleep(0.05)
    return None

def key_to(win, key):
    """Starts a key press into the saver's window, which may go away at it (lib.sh's e2e_key_to);
    key_done waits for it and ends the test when the press did not reach the window."""
    return subprocess.Popen(["bash", "-c", 'source "$0" && e2e_key_to "$@"', os.environ["E2E_LIB"],
                             win, key])

def key_done(key, r):
    if key.wait(60) != 0:
        sys.exit("round %d: the key press did not reach the saver's window" % r)

def check_whole(data, old):
    if len(data) != size:
        return "size %d, not %d" % (len(data), size)
    if data == old:
        return None
    for i in range(0, size, 48):
        rec = struct.unpack_from("<6d", data, i)
        if not all(math.isfinite(x) for x in rec):
            return "record %d not finite: %r" % (i // 48, rec)
        if all(x == 0 for x in rec):
            return "record %d all zero" % (i // 48)
    return None

old = open(path, "rb").read()
outcome = {"old": 0, "new": 0}
when = {"around save": 0, "after key": 0, "ended first": 0}
max_left = 0
# Round 0 calibrates: how long a save takes from its temporary file to the rename.
save_time = 0.005
for r in range(rounds + 1):
    drain()
    p = subprocess.Popen([prog, "/s"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    win = wait_window(p.pid)
    if win is None:
        p.kill()
        sys.exit("round %d: no saver window" % r)
    # The press stops the saver: its window may be gone before the release. The save is
    # watched for while the press is sent.
    key = key_to(win, "space")
    if r == 0:
        if not wait_create(120):
            sys.exit("calibration: no save seen")
        t_create = time.monotonic()
        if not wait_event(60, IN_MOVED_TO, os.path.basename(path).encode()):
            sys.exit("calibration: no rename seen")
        save_time = max(save_time, time.monotonic() - t_create)
        print("calibration: a save takes %.1f ms from its temporary file to the rename"
              % (1000 * save_time))
        p.wait(60)
        key_done(key, r)
        old = open(path, "rb").read()
        continue
    if rng.random() < 0.25:
        key_done(key, r)
        time.sleep(rng.uniform(0, 0.05))
        kind = "after key"
    else:
        if not wait_create(120):
            p.kill()
            sys.exit("round %d: the save did not start" % r)
        time.sleep(rng.uniform(0, 1.3 * save_time))
        kind = "around save"
    if p.poll() is not None:
        kind = "ended first"
    p.kill()
    p.wait()
    key_done(key, r)
    when[kind] += 1
    data = open(path, "rb").read()
    problem = check_whole(data, old)
    if problem:
        sys.exit("round %d (%s): file not whole: %s" % (r, kind, problem))
    outcome["old" if data == old else "new"] += 1
    old = data
    left = [n for n in os.listdir(folder) if n.startswith(".OrvelBS-save-")]
    max_left = max(max_left, len(left))
    if len(left) > 1:
        sys.exit("round %d: temporary files pile up: %s" % (r, left))

print("kill rounds: %d, file old: %d, new: %d; kills %s; most temporary files left at once: %d"
      % (rounds, outcome["old"], outcome["new"], when, max_left))
PY
