#!/usr/bin/env python3
"""The service on a replicated cluster (scripts/cluster.sh), failed one machine at a time under load.

A client sends real games and reads the lists through the players' balancer at a bounded rate and
records every answer. One at a time: the leader's PostgreSQL is SIGKILLed, the leader's namespace is
cut off, a spectra-server is killed, an etcd member is killed, a replica is restarted. After each:
every game answered 2xx is stored exactly once on the leader of the moment, no game is stored twice,
every server's list equals the leader's own once the cache second and the replica lag have passed,
and every answer was 2xx, 429 or 503. Before the faults, one device's submissions are limited at the
balancer whatever server each reaches. The figures (time with no accepted write, list availability,
games lost) are printed, not asserted: bench/cluster and the notes hold them.
"""
import argparse
import collections
import http.client
import json
import os
import random
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

SUBMIT = "/services/leaderboard/submitData"
DEVICE_ID = "/services/utility/generateDeviceId?applicationId=1&market=1"
TOP = "/services/leaderboard/gettop100?applicationid=1&category=AllTime"
ALLOWED = {200, 429, 503}
# Bounds on waiting for a condition: guards against a rig that never recovers, not measurements.
RECOVERY_BOUND = 120
AGREEMENT_BOUND = 20
# Submissions per device per minute, counted at the players' balancer for all servers.
DEVICE_RATE = 30


def log(text):
    print(text, flush=True)


def wait_for(what, bound, condition, every=0.1):
    until = time.monotonic() + bound
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > until:
            raise AssertionError(f"{what}: not within {bound} s")
        time.sleep(every)


class Rig:
    """One cluster of scripts/cluster.sh, taken down whatever ends the test (a guard process
    outlives a SIGKILLed test and takes it down then)."""

    def __init__(self, script, server):
        self.script = script
        self.dir = tempfile.mkdtemp(prefix="spectra-cluster.")
        self.env = dict(os.environ, SPECTRA_SERVER=server, CLUSTER_FSYNC="off", CLUSTER_ADDRESS_RATE="0",
                        CLUSTER_DEVICE_RATE=str(DEVICE_RATE))
        guard = f'while kill -0 {os.getpid()} 2>/dev/null; do sleep 1; done; exec "$0" down "$1"'
        subprocess.Popen(["setsid", "bash", "-c", guard, script, self.dir], stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def run(self, *args, check=True):
        done = subprocess.run([self.script, args[0], self.dir, *args[1:]], env=self.env, text=True,
                              capture_output=True)
        if check and done.returncode != 0:
            raise AssertionError(f"cluster.sh {' '.join(args)} failed: {done.stderr.strip()}")
        return done.stdout.strip() if done.returncode == 0 else None

    def up(self):
        self.run("up")
        self.vars = dict(line.split("=", 1) for line in self.run("env").splitlines())

    def down(self):
        subprocess.run([self.script, "down", self.dir], env=self.env)

    def healthy(self):
        return self.run("healthy", check=False) is not None

    def leader(self):
        return self.run("leader", check=False)

    def sql(self, node, query):
        env = dict(os.environ, PGPASSWORD=self.vars["superuser_password"], PGCONNECT_TIMEOUT="3")
        done = subprocess.run(["psql", "-X", "-At", "-F", "\t", "-v", "ON_ERROR_STOP=1", self.vars[f"{node}_url"],
                               "-c", query], env=env, text=True, capture_output=True)
        if done.returncode != 0:
            raise AssertionError(f"SQL on {node} failed: {done.stderr.strip()}")
        return [line.split("\t") for line in done.stdout.splitlines() if line]


class Site:
    """One keep-alive connection to an HTTP address; a request that cannot be sent or read gives None."""

    def __init__(self, url, timeout=30):
        parts = urllib.parse.urlsplit(url)
        self.host, self.port, self.timeout = parts.hostname, parts.port, timeout
        self.connection = None

    def request(self, method, path, body=None):
        for attempt in range(2):
            if self.connection is None:
                self.connection = http.client.HTTPConnection(self.host, self.port, timeout=self.timeout)
            try:
                headers = {"Content-Type": "application/json"} if body is not None else {}
                self.connection.request(method, path, body=body, headers=headers)
                response = self.connection.getresponse()
                return response.status, response.read()
            except (OSError, http.client.HTTPException):
                self.connection.close()
                self.connection = None
                # A kept-alive connection the balancer closed while idle is opened again once.
                if attempt == 1:
                    return None, b""
        return None, b""


class Load:
    """Submissions and list reads at bounded rates, every answer recorded with its times. A
    submission that was not accepted is sent again later, the same device and game, as a player's
    game would be; a 2xx is the only answer that counts as accepted."""

    def __init__(self, site, games, submissions_per_second, lists_per_second):
        self.site, self.games = site, games
        self.run_id = "%06x" % random.randrange(1 << 24)
        self.lock = threading.Lock()
        self.events = []  # (start, end, kind, status)
        self.accepted = {}  # device -> name
        self.devices = {}  # submission number -> the device id the service issued for it
        self.retry = collections.deque()
        self.next_number = 0
        self.in_flight = 0
        self.running = threading.Event()
        self.running.set()
        self.stopping = threading.Event()
        self.threads = []
        submitters, readers = 12, 6
        for _ in range(submitters):
            self.threads.append(threading.Thread(target=self.submitter, args=(submitters / submissions_per_second,)))
        for _ in range(readers):
            self.threads.append(threading.Thread(target=self.reader, args=(readers / lists_per_second,)))
        for t in self.threads:
            t.daemon = True
            t.start()

    def body(self, number, device):
        # The games go from lowest score to highest as the run goes on, so the lists keep changing.
        game = self.games[min(number // 150, len(self.games) - 1)]
        name = f"p{number}"
        return device, name, json.dumps({"applicationId": 1, "market": 1, "deviceId": device, "name": name,
                                         "category": "Daily", "gameData": game})

    def take(self):
        with self.lock:
            if self.retry and self.retry[0][0] <= time.monotonic():
                return self.retry.popleft()[1]
            self.next_number += 1
            return self.next_number

    def paced(self, interval, work):
        next_at = time.monotonic()
        while not self.stopping.is_set():
            if not self.running.is_set():
                self.running.wait(0.2)
                next_at = time.monotonic()
                continue
            with self.lock:
                self.in_flight += 1
            try:
                work()
            finally:
                with self.lock:
                    self.in_flight -= 1
            next_at += interval
            delay = next_at - time.monotonic()
            if delay > 0:
                time.sleep(delay)
            else:
                next_at = time.monotonic()

    def submitter(self, interval):
        site = Site(self.site)

        def one():
            number = self.take()
            with self.lock:
                device = self.devices.get(number)
            if device is None:
                # Only ids the service issued may submit: each game's device asks for one first.
                start = time.monotonic()
                status, reply = site.request("GET", DEVICE_ID)
                with self.lock:
                    self.events.append((start, time.monotonic(), "device", status))
                    if status is not None and 200 <= status < 300:
                        self.devices[number] = json.loads(reply)["DeviceId"]
                    else:
                        self.retry.append((time.monotonic() + 0.25, number))
                        return
                    device = self.devices[number]
            device, name, body = self.body(number, device)
            start = time.monotonic()
            status, _ = site.request("POST", SUBMIT, body)
            end = time.monotonic()
            with self.lock:
                self.events.append((start, end, "submit", status))
                if status is not None and 200 <= status < 300:
                    self.accepted[device] = name
                else:
                    self.retry.append((end + 0.25, number))

        self.paced(interval, one)

    def reader(self, interval):
        site = Site(self.site)

        def one():
            start = time.monotonic()
            status, _ = site.request("GET", TOP)
            with self.lock:
                self.events.append((start, time.monotonic(), "list", status))

        self.paced(interval, one)

    def accepted_count(self):
        with self.lock:
            return len(self.accepted)

    def pause(self):
        self.running.clear()
        wait_for("requests in flight to finish", RECOVERY_BOUND, lambda: self.in_flight == 0)

    def resume(self):
        self.running.set()

    def stop(self):
        self.stopping.set()
        self.running.set()
        for t in self.threads:
            t.join(60)

    def window(self, start, end):
        with self.lock:
            return [e for e in self.events if e[0] >= start and e[0] <= end]


def fault_figures(load, start, end):
    """The longest stretch without an accepted write, list availability, and answers not allowed."""
    events = load.window(start, end)
    accepted_ends = sorted(e[1] for e in events if e[2] == "submit" and e[3] is not None and 200 <= e[3] < 300)
    marks = [start] + [t for t in accepted_ends if t >= start] + [end]
    gap = max(b - a for a, b in zip(marks, marks[1:]))
    lists = [e for e in events if e[2] == "list"]
    answered = sum(1 for e in lists if e[3] == 200)
    statuses = collections.Counter(e[3] for e in events)
    bad = {s: c for s, c in statuses.items() if s not in ALLOWED}
    return gap, answered, len(lists), dict(statuses), bad


def check_device_limit(rig, games, failures):
    """One device sends the same game a minute's allowance and one more times through the balancer,
    which spreads them over every server: the last is refused, though no server saw the allowance."""
    site = Site(rig.vars["site"])
    status, reply = site.request("GET", DEVICE_ID)
    if status != 200:
        failures.append(f"device limit: no device id ({status})")
        return
    body = json.dumps({"applicationId": 1, "market": 1, "deviceId": json.loads(reply)["DeviceId"], "name": "limited",
                       "category": "Daily", "gameData": games[0]})
    statuses = [site.request("POST", SUBMIT, body)[0] for _ in range(DEVICE_RATE + 1)]
    if statuses[:-1] != [200] * DEVICE_RATE or statuses[-1] != 429:
        failures.append(f"device limit: {DEVICE_RATE + 1} submissions of one device answered {statuses}")
    log(f"  one device, {DEVICE_RATE + 1} submissions over 3 servers: the last answered {statuses[-1]}")


def check_stored(rig, load, failures, label):
    """Every accepted game once on the leader, none twice, and every server's list the leader's."""
    load.pause()
    try:
        # The leader of etcd's lock, once its PostgreSQL has left recovery (Patroni says it leads as
        # soon as it holds the lock, before the promotion ends).
        def writable_leader():
            node = rig.leader()
            return node if node and rig.sql(node, "SELECT pg_is_in_recovery()") == [["f"]] else None

        leader = wait_for("a leader out of recovery", RECOVERY_BOUND, writable_leader)
        with load.lock:
            accepted = dict(load.accepted)
        stored = {device: int(count) for device, count in
                  rig.sql(leader, "SELECT device_id, COUNT(*) FROM games WHERE accepted = 1 GROUP BY device_id")}
        lost = [d for d in accepted if stored.get(d, 0) == 0]
        twice = [d for d, c in stored.items() if c > 1]
        if lost:
            failures.append(f"{label}: {len(lost)} accepted games are not on the leader {leader}, e.g. {lost[:3]}")
        if twice:
            failures.append(f"{label}: {len(twice)} games are stored more than once, e.g. {twice[:3]}")
        expected = [(name, int(score)) for name, score in rig.sql(
            leader, "SELECT name, score FROM device_best WHERE period = 'AllTime' "
                    "ORDER BY score DESC, game_id LIMIT 100")]
        started = time.monotonic()

        def agree():
            for s in ("s1", "s2", "s3"):
                status, body = Site(rig.vars[f"{s}_site"], timeout=5).request("GET", TOP)
                if status != 200:
                    return False
                if [(r["Name"], r["Score"]) for r in json.loads(body)["Ranks"]] != expected:
                    return False
            return True

        try:
            wait_for("every server's list equal to the leader's", AGREEMENT_BOUND, agree)
            agreed = f"lists agreed after {time.monotonic() - started:.1f} s"
        except AssertionError as e:
            failures.append(f"{label}: {e}")
            agreed = "lists did not agree"
        log(f"  {label}: {len(accepted)} games accepted so far, {len(lost)} lost, {len(twice)} stored twice, "
            f"{agreed} (leader {leader})")
    finally:
        load.resume()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cluster", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--games", required=True)
    parser.add_argument("--submissions", type=float, default=150)
    parser.add_argument("--lists", type=float, default=150)
    args = parser.parse_args()
    if os.geteuid() != 0:
        log("skipped: the cluster's network namespaces need root")
        return 77

    games = [json.loads(line) for line in subprocess.run([args.games, "60"], check=True, text=True,
                                                         capture_output=True).stdout.splitlines()]
    rig = Rig(args.cluster, args.server)
    failures = []
    load = None
    try:
        started = time.monotonic()
        rig.up()
        log(f"cluster up in {time.monotonic() - started:.1f} s ({rig.dir}); load: {args.submissions:.0f} "
            f"submissions/s and {args.lists:.0f} list reads/s through {rig.vars['site']}")
        load = Load(rig.vars["site"], games, args.submissions, args.lists)
        wait_for("the first accepted games", RECOVERY_BOUND, lambda: load.accepted_count() >= 100)
        check_stored(rig, load, failures, "before any fault")
        check_device_limit(rig, games, failures)

        def settle(after):
            """Healthy again, and serving: some games accepted that were sent after it healed."""
            # Asked once a second: each ask commits a write on every server, which a node catching up
            # under load can do without.
            wait_for("the cluster healthy again", 2 * RECOVERY_BOUND, rig.healthy, every=1)
            count = load.accepted_count()
            wait_for("accepted games after the repair", RECOVERY_BOUND, lambda: load.accepted_count() >= count + 100)

        def serving_on(count):
            return lambda: load.accepted_count() >= count + 150

        def kill_leader_postgres():
            leader = wait_for("a leader", RECOVERY_BOUND, rig.leader)
            pid = rig.run("postmaster", leader)
            rig.run("kill-postgres", leader)
            # Patroni starts it again (or another node takes over): a new postmaster or a new leader.
            wait_for("PostgreSQL back", RECOVERY_BOUND,
                     lambda: rig.leader() not in (None, leader) or rig.run("postmaster", leader, check=False) not in (None, pid))
            return f"SIGKILL to the postmaster of the leader {leader}"

        def partition_leader():
            leader = wait_for("a leader", RECOVERY_BOUND, rig.leader)
            rig.run("partition", leader)
            new = wait_for("a new leader", RECOVERY_BOUND, lambda: rig.leader() not in (None, leader) and rig.leader())
            count = load.accepted_count()
            wait_for("games accepted on the new leader", RECOVERY_BOUND, serving_on(count))
            rig.run("heal", leader)
            return f"leader {leader} cut off; {new} took over; healed"

        def kill_server():
            rig.run("kill-server", "s2")
            count = load.accepted_count()
            wait_for("games accepted by the others", RECOVERY_BOUND, serving_on(count))
            rig.run("start-server", "s2")
            return "SIGKILL to the spectra-server s2; started again"

        def kill_etcd():
            leader = wait_for("a leader", RECOVERY_BOUND, rig.leader)
            rig.run("kill-etcd", leader)
            count = load.accepted_count()
            wait_for("games accepted without it", RECOVERY_BOUND, serving_on(count))
            rig.run("start-etcd", leader)
            return f"SIGKILL to the etcd member on the leader {leader}; started again"

        def restart_replica():
            standby = wait_for("a synchronous standby", RECOVERY_BOUND, lambda: rig.run("sync-standby", check=False))
            rig.run("restart-node", standby)
            return f"synchronous standby {standby} restarted"

        table = []
        for label, fault in (("kill the leader's PostgreSQL", kill_leader_postgres),
                             ("partition the leader", partition_leader),
                             ("kill a spectra-server", kill_server),
                             ("kill an etcd member", kill_etcd),
                             ("restart a replica", restart_replica)):
            start = time.monotonic()
            what = fault()
            settle(start)
            end = time.monotonic()
            gap, answered, lists, statuses, bad = fault_figures(load, start, end)
            log(f"{label}: {what}")
            log(f"  no accepted write for {gap:.1f} s; lists answered {answered}/{lists} "
                f"({100.0 * answered / max(lists, 1):.1f} %); answers {statuses}; back in {end - start:.1f} s")
            if bad:
                failures.append(f"{label}: answers other than 2xx, 429 and 503: {bad}")
            check_stored(rig, load, failures, f"after '{label}'")
            table.append((label, gap, answered, lists))

        load.stop()
        check_stored(rig, load, failures, "at the end")
        total = collections.Counter(e[3] for e in load.events)
        log(f"in all: {load.accepted_count()} games accepted, answers {dict(total)}")
        log("fault | no accepted write | lists answered")
        for label, gap, answered, lists in table:
            log(f"{label} | {gap:.1f} s | {100.0 * answered / max(lists, 1):.1f} %")
    except AssertionError as e:
        failures.append(str(e))
    finally:
        if load is not None:
            load.stop()
        if failures:
            # What the daemons said, for the failure's reader, before the rig and its logs go.
            subprocess.run(f"tail -n 15 {rig.dir}/log/*.log", shell=True)
            if os.environ.get("CLUSTER_LOGS"):
                subprocess.run(["cp", "-r", f"{rig.dir}/log", os.environ["CLUSTER_LOGS"]])
        rig.down()
    for f in failures:
        log(f"FAILED: {f}")
    log("games lost: 0" if not any("not on the leader" in f for f in failures) else "games lost: see above")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
