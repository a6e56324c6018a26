#!/usr/bin/env bash
# Runs a command beside a second network namespace that stands for a speaker
# on another host. Call it inside netns-run: its veth end zq1 moves into the
# peer namespace "zcpeer" with 10.250.0.2/24, while zq0 (10.250.0.1/24) stays
# here. Both namespaces live only as long as the command: the peer's name is
# kept on a private tmpfs over /run/netns, and the peer is deleted on exit.
#
#   peer-namespace.sh COMMAND [ARGS...]   runs COMMAND with ZC_PEER_NAMESPACE set
#   peer-namespace.sh --in-peer PROGRAM [ARGS...]
#                                         runs PROGRAM inside the peer, with a
#                                         /dev/shm of its own (so it shares no
#                                         endpoint registry with this side)
#   peer-namespace.sh --drop-link         takes the peer's link down
#   peer-namespace.sh --raise-link        brings it up again, with its route
#
# A link that goes away shows on an open TCP connection only after the
# retransmissions give up, and a connection attempt only after its SYNs do:
# both are lowered here, in this namespace alone, so that a lost peer is
# noticed within seconds.
set -euo pipefail
peer=zcpeer
case "${1:-}" in
  --in-peer)
    shift
    exec ip netns exec "$peer" bash -c 'mount -t tmpfs -o mode=1777 tmpfs /dev/shm && exec "$@"' peer "$@" ;;
  --drop-link)
    exec ip -n "$peer" link set zq1 down ;;
  --raise-link)
    ip -n "$peer" link set zq1 up
    exec ip -n "$peer" route replace default dev zq1 ;;
  "")
    echo "usage: peer-namespace.sh COMMAND [ARGS...] | --in-peer PROGRAM [ARGS...] | --drop-link | --raise-link" >&2
    exit 2 ;;
esac

ip link show zq1 >/dev/null 2>&1 || { echo "peer-namespace.sh: no zq1 here; run it inside netns-run" >&2; exit 2; }
mkdir -p /run/netns
mount -t tmpfs -o mode=755 tmpfs /run/netns
cleanup() { ip netns del "$peer" 2>/dev/null || true; }
trap cleanup EXIT
ip netns add "$peer"
ip link set zq1 netns "$peer"
ip -n "$peer" link set lo up
ip -n "$peer" addr add 10.250.0.2/24 dev zq1
ip -n "$peer" link set zq1 up
ip -n "$peer" route add default dev zq1
sysctl -qw net.ipv4.tcp_retries2=2 net.ipv4.tcp_syn_retries=1
ZC_PEER_NAMESPACE=$peer "$@"
