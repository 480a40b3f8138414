#!/usr/bin/env bash
# The two programs as the run command starts them, on this machine with no
# hardware: Tavimo must receive {5,0,0} from Lurvik and write dev.ini for the
# simulator. $1: the program folder; $2: scripts/start-pair.sh.
set -u
command -v xvfb-run >/dev/null 2>&1 || { echo "SKIPPED: xvfb-run is not installed"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
# A runtime folder of its own (lock and socket), no serial port of the
# machine, no driver library.
export XDG_RUNTIME_DIR="$work"
for n in 1 2 3 4 5 6 7 8; do export TAVIMO_COM$n="/nonexistent/COM$n"; done
export TAVIMO_DRIVER_DIR="$work/no-drivers"
xvfb-run -a -s '-screen 0 1024x768x24' "$2" "$1" >pair.log 2>&1 &
pair=$!
status=1
for _ in $(seq 600); do
    if grep -q "Device type = SIMULATOR" dev.ini 2>/dev/null && [ -s device.txt ]; then status=0; break; fi
    kill -0 "$pair" 2>/dev/null || break
    sleep 0.1
done
# Tavimo's process id is in the name of its socket.
for socket in "$work"/tavimo-report-*; do
    [ -S "$socket" ] && kill "${socket##*-}"
done
wait "$pair" 2>/dev/null
echo "dev.ini:"; cat dev.ini 2>/dev/null; echo
echo "device.txt:"; cat device.txt 2>/dev/null
if [ $status -ne 0 ]; then cat pair.log; exit 1; fi
if grep -q "The main program" device.txt; then echo "the report was not confirmed"; exit 1; fi
exit 0
