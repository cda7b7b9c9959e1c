#!/usr/bin/env bash
# Starts a one-node Slurm cluster on this machine (munge, slurmctld and slurmd on localhost), for
# trying scripts/render-on-slurm.sh and for its test. Needs root and the Debian packages slurm-wlm
# and munge (scripts/install-deps.sh installs them). Does nothing when the cluster already answers.
# A /etc/slurm/slurm.conf that this script did not write is left alone, and the script stops.
set -euo pipefail

conf=/etc/slurm/slurm.conf
marker="# written by start-local-slurm.sh"

answers() { timeout 5 sinfo -h -o %T 2>/dev/null | grep -q -E 'idle|mix|alloc'; }

if answers; then exit 0; fi
if [ "$(id -u)" -ne 0 ]; then
  echo "start-local-slurm.sh: must run as root" >&2
  exit 1
fi
if [ -L "$conf" ] || { [ -e "$conf" ] && ! grep -q "^$marker" "$conf"; }; then
  echo "start-local-slurm.sh: $conf is not ours; start that cluster as its owner does" >&2
  exit 1
fi

node="$(hostname -s)"
mkdir -p /etc/slurm /var/spool/slurmctld /var/spool/slurmd /var/log/slurm /run/munge
# Written into a new file of our own and moved into place, never through what holds the name.
written="$(mktemp "$conf.XXXXXX")"
chmod 644 "$written"
cat >"$written" <<EOF
$marker
ClusterName=local
SlurmctldHost=$node(127.0.0.1)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
StateSaveLocation=/var/spool/slurmctld
SlurmdSpoolDir=/var/spool/slurmd
SlurmctldPidFile=/run/slurmctld.pid
SlurmdPidFile=/run/slurmd.pid
SlurmctldLogFile=/var/log/slurm/slurmctld.log
SlurmdLogFile=/var/log/slurm/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/backfill
ReturnToService=2
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=local Nodes=$node Default=YES MaxTime=INFINITE State=UP OverSubscribe=YES
EOF
mv -f -- "$written" "$conf"

# munge authenticates the daemons and the clients to each other; it runs as its own user.
if [ ! -s /etc/munge/munge.key ]; then
  mungekey --create --keyfile=/etc/munge/munge.key 2>/dev/null ||
    dd if=/dev/urandom of=/etc/munge/munge.key bs=1024 count=1 status=none
fi
chown munge:munge /etc/munge/munge.key /run/munge
chmod 400 /etc/munge/munge.key
if ! pgrep -u munge -x munged >/dev/null; then
  runuser -u munge -- /usr/sbin/munged
fi

pgrep -x slurmctld >/dev/null || /usr/sbin/slurmctld
pgrep -x slurmd >/dev/null || /usr/sbin/slurmd

for _ in $(seq 60); do
  if answers; then exit 0; fi
  # A node left down by an earlier start comes back.
  scontrol update NodeName="$node" State=RESUME >/dev/null 2>&1 || true
  sleep 1
done
echo "start-local-slurm.sh: the cluster did not come up; see /var/log/slurm/" >&2
exit 1
