# The summary table of a Parelia rollout, printed when the playbook ends
# (also when it stopped at its failure threshold): one line per host of the
# inventory with what its check found, how its run ended and what it changed,
# read from the checks and reports the role brought back to the controller.
from __future__ import annotations

import json
import os

from ansible.plugins.callback import CallbackBase

DOCUMENTATION = """
    name: parelia_summary
    type: aggregate
    short_description: Summary table of a Parelia rollout
    description:
      - Reads <reports>/<host>.check.json and <host>.report.json (the role's
        parelia_reports_dir, by default the playbook's folder/reports, or the
        environment variable PARELIA_REPORTS_DIR) and prints one line per host.
    requirements:
      - enabled in ansible.cfg (callbacks_enabled)
"""


def _read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


class CallbackModule(CallbackBase):
    CALLBACK_VERSION = 2.0
    CALLBACK_TYPE = "aggregate"
    CALLBACK_NAME = "parelia_summary"
    CALLBACK_NEEDS_ENABLED = True

    def __init__(self):
        super().__init__()
        self._hosts = []
        self._reports_dir = os.environ.get("PARELIA_REPORTS_DIR", "")

    def v2_playbook_on_start(self, playbook):
        if not self._reports_dir:
            self._reports_dir = os.path.join(playbook._basedir, "reports")

    def v2_playbook_on_play_start(self, play):
        try:
            inventory = play.get_variable_manager()._inventory
            pattern = play.hosts
            if "{{" in str(pattern):  # not templated yet: every host of the inventory
                pattern = "all"
            # A batch of a serial play restricts the inventory to itself.
            for host in inventory.get_hosts(pattern, ignore_restrictions=True):
                if host.name not in self._hosts:
                    self._hosts.append(host.name)
        except Exception:  # the table then lists the hosts that ran
            pass

    def v2_playbook_on_stats(self, stats):
        hosts = list(self._hosts)
        for name in sorted(stats.processed.keys()):
            if name not in hosts:
                hosts.append(name)
        rows = [("host", "state", "check", "result", "exit", "written", "deleted")]
        for name in hosts:
            summary = stats.summarize(name) if name in stats.processed else None
            if summary is None:
                state = "not reached"
            elif summary["failures"] or summary["unreachable"]:
                state = "failed"
            else:
                state = "ok"
            check = _read_json(os.path.join(self._reports_dir, name + ".check.json"))
            report = _read_json(os.path.join(self._reports_dir, name + ".report.json"))
            check_text = "-" if check is None else (
                "%d error(s)" % check.get("errors", 0) if check.get("errors") else "clean")
            if report is None:
                rows.append((name, state, check_text, "-", "-", "-", "-"))
            else:
                rows.append((name, state, check_text, str(report.get("result", "?")),
                             str(report.get("exit_status", "?")), str(report.get("files_written", "?")),
                             str(report.get("files_deleted", "?"))))
        widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
        lines = ["  ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)).rstrip() for row in rows]
        self._display.display("PARELIA ROLLOUT SUMMARY")
        for line in lines:
            self._display.display(line)
