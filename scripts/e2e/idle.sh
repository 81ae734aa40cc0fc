# Sourced by scripts/e2e.sh (scripts/e2e/lib.sh's helpers, the JACK server and the recorder
# ready, $work/good.settings there): step 29, the idle program's CPU time beside the idle
# reference, last, as it takes a minute of nothing.

# 29. Idle: with the audio running and nothing played (the factory program waits armed, its start
# button blinking), the program should barely wake. Beside it runs the idle reference: a plain
# JUCE window of the same size with a JACK client that writes silence. Both are measured over the
# same 60 s, so that the machine's load weighs on both alike; the CPU time of each (user and
# system, read from /proc, also per thread) is printed as a share of one core. What JUCE costs by
# itself is in both (its display timer at 100 Hz where the display tells no rate, as Xvfb; its
# timer thread; the audio callback): the target is at most 0.6 % of a core above the reference,
# and the run fails far above it (2 %). Then the pointer, after resting the whole minute, comes
# to rest on the tempo display, and its tooltip shows.
step "29. idle CPU with the audio running, beside the idle reference"
# The target is 0.6 % of a core above the reference; a shared machine's noise can pass it, so the
# run fails only far above it.
idle_target=0.6
idle_margin=${LUMENFOLD_E2E_IDLE_MARGIN:-2}
# Lines "<thread id> <name> <user + system ticks>" of every thread of process $1.
thread_ticks() {
  local task
  for task in /proc/"$1"/task/*; do
    echo "${task##*/} $(tr ' ' '_' < "$task/comm") $(sed 's/.*) //' "$task/stat" | awk '{ print $12 + $13 }')"
  done
}
# The CPU share of process $1 between the tick lists $2 and $3, taken $4 seconds apart:
# "<total> <thread> <share> %; ..." (the thread that is the process itself is its message thread).
cpu_share() {
  awk -v hz="$(getconf CLK_TCK)" -v pid="$1" -v seconds="$4" '
    FNR == NR { start[$1] = $3; next }
    { share = 100 * ($3 - start[$1]) / hz / seconds; total += share
      if (share > 0) parts = parts sprintf(" %s %.2f %%;", $1 == pid ? "message-thread" : $2 "-" $1, share) }
    END { printf "%.2f%s\n", total, parts }' <(echo "$2") <(echo "$3")
}
cp "$work/good.settings" "$settings"
start_program
wait_for_jack_client
reference="$build/app/lumenfold_idle_reference"
[ -x "$reference" ] || cmake --build "$build" --target lumenfold_idle_reference > /dev/null
"$reference" > "$out/idle-reference.log" 2>&1 &
reference_pid=$!
# It names the device once it is open.
for _ in $(seq 50); do
  grep -q '^device:' "$out/idle-reference.log" && break
  kill -0 "$reference_pid" 2> /dev/null || break
  sleep 0.2
done
grep -q '^device: JACK system$' "$out/idle-reference.log" \
  || die "the idle reference did not reach JACK: $(cat "$out/idle-reference.log")"
# Both settle: the program's tooltip window goes 2 s after the last sign of the user.
sleep 3
idle_from=$(thread_ticks "$program_pid")
reference_from=$(thread_ticks "$reference_pid")
from_time=$(now)
sleep 60
idle_to=$(thread_ticks "$program_pid")
reference_to=$(thread_ticks "$reference_pid")
seconds=$(awk -v a="$from_time" -v b="$(now)" 'BEGIN { print b - a }')
reference_report=$(cpu_share "$reference_pid" "$reference_from" "$reference_to" "$seconds")
idle_report=$(cpu_share "$program_pid" "$idle_from" "$idle_to" "$seconds")
stop_process "$reference_pid"
reference_pid=
idle_share=${idle_report%% *}
reference_share=${reference_report%% *}
echo "   idle CPU over the same ${seconds%.*} s: the program ${idle_share} %, the idle reference (a plain JUCE window, a silent JACK client) ${reference_share} % of a core"
echo "   the program by thread:${idle_report#* }"
echo "   the reference by thread:${reference_report#* }"
echo "   the program's excess: $(awk -v a="$idle_share" -v b="$reference_share" 'BEGIN { printf "%.2f", a - b }') % of a core (target: at most ${idle_target} %; fails above ${idle_margin} %)"
awk -v s="$idle_share" -v r="$reference_share" -v m="$idle_margin" 'BEGIN { exit !(s <= r + m) }' \
  || die "the idle program used ${idle_share} % of a core, more than ${idle_margin} % above the reference's ${reference_share} %"

# JUCE shows tips only in the foreground program: the reference's window took the focus.
timeout 5 xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^lumenfold$' | head -n 1)" || true
xdotool mousemove $((X + bpm_x)) $((Y + display_y))
wait_for_tooltip || die "no tooltip over the tempo display after the idle minute"
echo "   the pointer at rest on the tempo display after the idle minute shows its tooltip"
exit_program
