#!/bin/sh
# The Ansible rollout against four hosts on this machine, each with drive
# folders of its own (ansible_connection=local): two good hosts, one whose
# definition file has an error and one whose installation fails. First with
# a threshold the rollout stays under: the good hosts are installed, the
# check stops one host, the failure is reported and the summary printed.
# Then with no failure allowed: the rollout stops after the first batch.
#
# Usage: ansible_rollout_test.sh INSTALATOR SOURCE_DIR
set -eu
program=$1
source_dir=$2
root=$(mktemp -d "${TMPDIR:-/tmp}/parelia-rollout-XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp -r "$source_dir/deploy/ansible" "$root/ansible"
mkdir -p "$root/ctl"
cp "$program" "$root/ctl/instalator"
cp -r "$source_dir/examples/demo/files" "$root/ctl/files"
cp "$source_dir/examples/demo/instalator.INI" "$root/ctl/good.INI"
# A typo the check finds: the copy source key without its separator.
sed 's/^SC_ZDROJ_2=/SC_ZDROJ2=/' "$root/ctl/good.INI" > "$root/ctl/bad.INI"

export ANSIBLE_CONFIG="$root/ansible/ansible.cfg"
export ANSIBLE_LOCAL_TEMP="$root/ansible-tmp" ANSIBLE_REMOTE_TEMP="$root/ansible-tmp"
export ANSIBLE_NOCOLOR=1 ANSIBLE_FORCE_COLOR=0

# One rollout into $root/$1 with the failure threshold $2 (percent).
rollout() {
  hosts="$root/$1"
  mkdir -p "$hosts"
  inventory="$hosts/inventory.ini"
  echo "[workstations]" > "$inventory"
  for host in good1 badcheck failing good2; do
    h="$hosts/$host"
    mkdir -p "$h/c" "$h/home/Desktop" "$h/tmp" "$h/run" "$h/system" "$h/etc"
    chmod 700 "$h/run"
    definition="$root/ctl/good.INI"
    [ "$host" = badcheck ] && definition="$root/ctl/bad.INI"
    # A file where the installation folder's subfolder must go: the run fails.
    [ "$host" = failing ] && mkdir -p "$h/c/Parelia" && echo x > "$h/c/Parelia/Bin"
    cat >> "$inventory" <<HOST
$host ansible_connection=local ansible_python_interpreter=/usr/bin/python3 parelia_dir=$h/prog parelia_definition=$definition parelia_environment='{"PARELIA_DRIVE_C": "$h/c", "HOME": "$h/home", "TMPDIR": "$h/tmp", "XDG_RUNTIME_DIR": "$h/run", "XDG_CONFIG_HOME": "$h/home/.config", "XDG_DATA_HOME": "$h/home/.local/share", "PARELIA_SYSTEM_DIR": "$h/system", "PARELIA_MACHINE_REGISTRY": "$h/etc", "DISPLAY": ""}'
HOST
  done
  set +e
  PARELIA_REPORTS_DIR="$hosts/reports" timeout 300 ansible-playbook -i "$inventory" "$root/ansible/site.yml" \
    -e parelia_program="$root/ctl/instalator" -e "{\"parelia_files\": [\"$root/ctl/files\"]}" \
    -e parelia_installation=1 -e parelia_batch_size=2 -e parelia_max_fail_percentage="$2" \
    -e parelia_reports_dir="$hosts/reports" > "$hosts/out.txt" 2>&1
  status=$?
  set -e
  [ $status -ne 124 ] || fail "the rollout did not end in time"
  echo "$status"
}

status=$(rollout first 50)
out="$root/first/out.txt"
[ "$status" -eq 2 ] || { cat "$out"; fail "first rollout: exit $status, expected 2 (hosts failed)"; }
for host in good1 good2; do
  [ -f "$root/first/$host/c/Parelia/Bin/obchod" ] || { cat "$out"; fail "$host not installed"; }
  grep -q '"result": "success"' "$root/first/reports/$host.report.json" || fail "$host report"
  [ -s "$root/first/reports/$host.log" ] || fail "$host log not fetched"
done
[ ! -e "$root/first/badcheck/c/Parelia" ] || fail "badcheck was installed despite its check"
grep -q 'SC_ZDROJ2' "$root/first/reports/badcheck.check.json" || fail "badcheck finding"
grep -q 'instalator --check exit 1' "$out" || { cat "$out"; fail "the check did not stop badcheck"; }
grep -q '"exit_status": 1' "$root/first/reports/failing.report.json" || fail "failing report"
grep -q 'instalator exit 1' "$out" || { cat "$out"; fail "the failure was not reported"; }
grep -q 'PARELIA ROLLOUT SUMMARY' "$out" || { cat "$out"; fail "no summary"; }
grep -Eq '^good1 +ok +clean +success +0 +6 +0$' "$out" || { cat "$out"; fail "summary line of good1"; }
grep -Eq '^badcheck +failed +1 error\(s\) +- ' "$out" || { cat "$out"; fail "summary line of badcheck"; }
grep -Eq '^failing +failed +clean +failed +1 ' "$out" || { cat "$out"; fail "summary line of failing"; }

# No failure allowed: the first batch (good1, badcheck) fails the threshold
# and the second batch is never started.
status=$(rollout second 0)
out="$root/second/out.txt"
[ "$status" -eq 2 ] || { cat "$out"; fail "second rollout: exit $status"; }
[ ! -e "$root/second/good2/prog" ] || { cat "$out"; fail "the second batch ran past the threshold"; }
grep -Eq '^good2 +not reached' "$out" || { cat "$out"; fail "summary of the stopped rollout"; }
grep -Eq '^failing +not reached' "$out" || { cat "$out"; fail "summary of the stopped rollout"; }
echo "rollout test passed"
