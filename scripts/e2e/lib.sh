# Sourced by scripts/e2e.sh: the run's helpers (processes started, watched and ended, checks,
# clicks, menus, dialogs, choosers, the program's start and exit) and the window positions the
# steps use. Each group of steps (scripts/e2e/<group>.sh) is sourced after it, with the JACK
# server and the recorder running, the home folder ($HOME), $settings, $out and $work set.

watch_process() {
  { grep -v "^$1=" "$watched" 2> /dev/null || true; echo "$1=$2"; } > "$watched.new"
  mv "$watched.new" "$watched"
}

# Ends a process of the run: SIGTERM, then SIGKILL when it is still there after 5 s. A JACK
# client can hang for ever in its goodbye to a server that went first.
stop_process() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2> /dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
}
# Starts the run's watchdog: a process beside the run that waits for it to end. When the run
# ended by itself, cleanup did the work; when it was killed (its work folder is still there), the
# watchdog ends every process that carries the run's mark ($LUMENFOLD_E2E_RUN), with SIGTERM and
# then SIGKILL 2 s later, the display server when xvfb-run went too, and removes the work folder.
# It ignores the signals a terminal sends to the whole job, so that it outlives a run ended so.
start_watchdog() {
  local run=$$ runner=$PPID display=
  # The display server that xvfb-run started for the run; none of a display named to run on.
  [ "$LUMENFOLD_E2E_INNER" != xvfb-run ] || display=$(pgrep -P "$PPID" -x Xvfb | head -n 1 || true)
  (
    trap '' HUP INT TERM
    while [ -e "/proc/$run" ]; do sleep 0.5; done
    [ -d "$work" ] || exit 0
    local pid left
    for signal in TERM KILL; do
      left=
      for pid in $(marked_processes); do kill -"$signal" "$pid" 2> /dev/null && left=1; done
      [ -n "$left" ] || break
      [ "$signal" = KILL ] || sleep 2
    done
    if [ -n "$display" ] && [ ! -e "/proc/$runner" ]; then kill "$display" 2> /dev/null || true; fi
    rm -rf "$work"
  ) < /dev/null > /dev/null 2>&1 &
}
# The processes that carry the run's mark in their environment, but for the one asking.
marked_processes() {
  local entry
  for entry in /proc/[0-9]*; do
    [ "${entry#/proc/}" != "$BASHPID" ] || continue
    grep -qzxF "LUMENFOLD_E2E_RUN=$LUMENFOLD_E2E_RUN" "$entry/environ" 2> /dev/null && echo "${entry#/proc/}"
  done
  return 0
}
cleanup() {
  # The clients leave while the server still runs; the server goes last.
  stop_process "$program_pid"
  stop_process "${wm_pid:-}"
  stop_process "$reference_pid"
  stop_process "$recorder_pid"
  stop_process "$jackd_pid"
  rm -rf "$work"
}

# xdotool, timed: each command's start and end (wall-clock seconds) and its first word go to
# input.txt beside the levels, for the account of a timed check that fails: by the command's end
# its requests have gone to the display server (it flushes them as it closes the display), so a
# late input shows there rather than as a slow program.
xdotool() {
  local started=$EPOCHREALTIME status=0
  command xdotool "$@" || status=$?
  echo "$started $EPOCHREALTIME $1" >> "$out/input.txt"
  return "$status"
}

step() { echo "== $* (at $SECONDS s)"; }
# Ends the run: what failed, the load then, and (unless a timed check gave its own account) what
# the recording, the machine and the run's processes showed over the 10 s before, so that a busy
# machine is told from a slow program; then the program's last words.
timed_account=
die() {
  echo "FAILED: $*" >&2
  local load until
  read -ra load < /proc/loadavg
  echo "   when it failed: load ${load[*]:0:3} (1, 5, 15 min), ${load[3]%/*} tasks running or ready, on $(nproc) CPUs" >&2
  if [ -z "$timed_account" ]; then
    until=$(now)
    echo "   over the 10 s before:" >&2
    "${checks[@]}" account "$levels" "$(later "$until" -10)" "$until" >&2 || true
  fi
  [ -z "$program_pid" ] || { echo "program output:" >&2; tail -n 20 "$out/program.log" >&2; }
  exit 1
}
now() { date +%s.%N; }
# The time $1 moved by $2 seconds.
later() { awk -v t="$1" -v d="$2" 'BEGIN { printf "%.3f", t + d }'; }

# Runs a check; its failure ends the run with what was being checked (a timed check's with its
# account of the time it checked).
check() {
  local what=$1
  shift
  local result
  result=$("${checks[@]}" "$@" 2>&1) || {
    case $1 in sound | silence | held | quiet) timed_account=1 ;; esac
    die "$what: $result"
  }
  echo "   $what: $(head -n 1 <<< "$result")"
}

# Moves the pointer first and lets the window see it arrive, then clicks: a press that comes with
# the pointer's first arrival may not reach a button.
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}

# Without a window manager nothing repaints what a closed dialog uncovered until the program
# redraws on its own: xrefresh makes every window repaint first.
shoot() {
  xrefresh
  sleep 0.4
  import -window root "$out/$1.png"
}

# Checks that the dialog a menu item opened did not start before the window repainted what the
# menu covered: a plain screenshot (no xrefresh, which would hide the fault) of the place of the
# dropped-down menu against one taken before the menu opened.
shoot_raw() {
  import -window root "$out/$1.png"
}
menu_gone() {
  shoot_raw "$2"
  check "$1: the menu is gone while its dialog is open" same "$out/$3.png" "$out/$2.png" \
    "$X" $((Y + 24)) 150 125
}

# Starts the JACK server and the recorder (which appends to the levels file).
start_jack() {
  jackd --no-realtime -d dummy -r 44100 -p 512 >> "$out/jackd.log" 2>&1 &
  jackd_pid=$!
  watch_process jackd "$jackd_pid"
  for _ in $(seq 150); do jack_lsp > /dev/null 2>&1 && break; sleep 0.2; done
  jack_lsp > /dev/null 2>&1 || die "jackd did not start: $(tail -n 5 "$out/jackd.log")"
  /usr/bin/python3 "$top/scripts/e2e/recorder.py" "$levels" >> "$out/recorder.log" 2>&1 &
  recorder_pid=$!
  watch_process recorder "$recorder_pid"
}

jack_setup='<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system" audioDeviceRate="44100" audioDeviceBufferSize="512"/>'
# Writes a settings file with the JACK setup and, when given, a stored state.
write_settings() {
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<PROPERTIES>'
    echo "  <VALUE name=\"audioSetup\">${2:-$jack_setup}</VALUE>"
    [ -z "${1:-}" ] || echo "  <VALUE name=\"filterState\" val=\"$1\"/>"
    echo '</PROPERTIES>'
  } > "$settings"
}

X= Y= W= H=
# Starts the program (through the command given, if any, which ends by running it in its own
# process) and waits for its window; sets X, Y, W, H. A loaded machine may take seconds: the wait
# is long, a slow start is reported, and a window that never shows leaves what the program was
# doing in the log. The program gets SIGHUP and SIGTERM at their defaults, as from a desktop or a
# shell, also where the run itself came with them ignored (started by nohup).
start_program() {
  env --default-signal=HUP,TERM "$@" "$program" >> "$out/program.log" 2>&1 &
  program_pid=$!
  watch_process program "$program_pid"
  local window= started=$SECONDS
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^lumenfold$' 2> /dev/null | head -n 1) && [ -n "$window" ] && break
    kill -0 "$program_pid" 2> /dev/null || die "the program ended at start"
    sleep 0.2
  done
  [ -n "$window" ] || { describe_stuck_program; die "no window after $((SECONDS - started)) s"; }
  [ $((SECONDS - started)) -lt 10 ] || echo "   (the window took $((SECONDS - started)) s to show)"
  # The first window of a run tells a run started beside this one that it may start too.
  [ -z "${LUMENFOLD_E2E_STARTED:-}" ] || touch "$LUMENFOLD_E2E_STARTED"
  # Let the editor paint and the audio start; then the window's settled place and size.
  sleep 1.5
  window=$(xdotool search --onlyvisible --name '^lumenfold$' 2> /dev/null | head -n 1)
  [ -n "$window" ] || die "the window went away"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  X=$X Y=$Y W=$WIDTH H=$HEIGHT
}

# What a program that shows no window is doing: the load, its threads' waits and stacks (when gdb
# is there), the display's windows and the JACK server's last words.
describe_stuck_program() {
  {
    echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
    local task
    for task in /proc/"$program_pid"/task/*; do
      echo "thread $(cat "$task/comm" 2> /dev/null): waits in $(cat "$task/wchan" 2> /dev/null)"
    done
    if command -v gdb > /dev/null; then
      timeout 60 gdb -p "$program_pid" -batch -ex "thread apply all bt 12" 2> /dev/null |
        grep -E '^(Thread|#)' | head -n 120 || true
    fi
    local tree
    if tree=$(xwininfo -root -tree 2>&1); then
      echo "windows on the display:"
      grep -E '^ +0x' <<< "$tree" | head -n 20 || true
    else
      echo "the display $DISPLAY does not answer: $tree"
    fi
    echo "jackd:"
    tail -n 10 "$out/jackd.log" || true
  } >&2
}

wait_for_jack_client() {
  for _ in $(seq 50); do
    grep -q '^   JUCEJack:out_1' <<< "$(jack_lsp -c 2> /dev/null)" && return 0
    sleep 0.2
  done
  die "the program's outputs did not reach the recorder"
}

# The program started on a settings file with the JACK setup alone (the factory state), playing
# into the recorder.
start_factory_program() {
  write_settings
  start_program
  wait_for_jack_client
}

# Opens menu 0 (File), 1 (Settings) or 2 (Help) and picks its item number (from 1, separators not
# counted) with the keyboard.
menu() {
  local x=(19 68 119)
  click_at $((X + x[$1])) $((Y + 10))
  sleep 0.8
  for _ in $(seq "$2"); do xdotool key Down; done
  xdotool key Return
  sleep 0.8
}

# Waits for a top-level window titled like $1; sets DX, DY, DW, DH.
DX= DY= DW= DH=
find_dialog() {
  local window=
  for _ in $(seq 50); do
    window=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || die "no window '$1'"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  DX=$X DY=$Y DW=$WIDTH DH=$HEIGHT
  # getwindowgeometry set X, Y, WIDTH, HEIGHT: put the program's window back.
  eval "$main_geometry"
  sleep 0.3
}

# Waits up to 8 s for the program's tooltip window and sets tooltip to its id; fails when none
# shows. A loaded machine (in CI the Windows tests run beside this run) may take seconds.
tooltip=
wait_for_tooltip() {
  tooltip=
  for _ in $(seq 80); do
    sleep 0.1
    tooltip=$(xdotool search --onlyvisible --name '^tooltip$' 2> /dev/null | head -n 1) && [ -n "$tooltip" ] && return 0
  done
  return 1
}

# Waits up to 5 s until no window titled $1 (a pattern) shows; fails with $2 when one stays.
window_closes() {
  for _ in $(seq 25); do
    xdotool search --onlyvisible --name "$1" > /dev/null 2>&1 || return 0
    sleep 0.2
  done
  die "$2"
}

# Waits for the program's box titled $1 (a pattern) over its window, takes its screenshot $2.png
# when $2 is given and checks it (scripts/e2e/checks.py box), then closes it with its button (at
# the middle of its bottom) and waits until it has gone. Sets DX, DY, DW, DH to its place.
close_box() {
  main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
  find_dialog "$1"
  if [ -n "${2:-}" ]; then
    shoot "$2"
    check "the box '$1'" box "$out/$2.png" "$X" "$Y" "$W" "$H" "$DX" "$DY" "$DW" "$DH"
  fi
  click_at $((DX + DW / 2)) $((DY + DH - 20))
  window_closes "$1" "the box '$1' did not close"
}

# Picks a file in the chooser titled $1: types the path into its file name field and confirms
# (a second Return when the first only moved the chooser to the file's folder).
choose_file() {
  main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
  find_dialog "$1"
  click_at $((DX + DW / 2)) $((DY + DH - 62))
  xdotool key ctrl+a
  xdotool type --delay 2 "$2"
  xdotool key Return
  sleep 0.5
  if xdotool search --onlyvisible --name "$1" > /dev/null 2>&1; then
    xdotool key Return
  fi
  window_closes "$1" "the chooser '$1' did not close"
  sleep 0.5
}

# Waits up to 5 s for the file $1, which a save writes once its chooser has gone (through a
# temporary file beside it, renamed at the end, so that the file is whole once it is there).
file_appears() {
  for _ in $(seq 25); do
    [ -e "$1" ] && return 0
    sleep 0.2
  done
  return 0
}

# Opens File > "Rename Preset..." and types $1 into its prompt at once, as a user does: no click
# into the field, which has the keyboard focus with the old name selected. The prompt is left
# open (Return confirms it).
type_preset_name() {
  menu 0 5
  main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
  find_dialog '^Rename preset$'
  xdotool type --delay 2 "$1"
}

# Asks the program to quit through "Exit" and expects status 0 within 20 s.
exit_program() {
  menu 0 6
  program_ends "Exit"
}
# Expects the program to end with status 0 within 20 s of what asked it to ($1). With $2, a
# pattern, a box of that title that shows meanwhile is closed (close_box, its screenshot $3.png
# when $3 is given) and box_shown set to 1 (else 0).
box_shown=0
program_ends() {
  local status=0
  box_shown=0
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2> /dev/null || break
    if [ -n "${2:-}" ] && [ "$box_shown" = 0 ] && xdotool search --onlyvisible --name "$2" > /dev/null 2>&1; then
      close_box "$2" "${3:-}"
      box_shown=1
    fi
    sleep 0.2
  done
  if kill -0 "$program_pid" 2> /dev/null; then
    describe_stuck_program
    die "the program did not end after $1"
  fi
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" -eq 0 ] || die "the program ended with status $status after $1"
}

# Whether what a check prints (its first argument is the check, the last the text looked for)
# holds the text. The output is read whole first: grep -q in a pipe would cut the check short.
output_has() {
  local text
  text=$("${checks[@]}" "${@:1:$#-1}") || return 1
  grep -qF -- "${!#}" <<< "$text"
}

# Whether the state stored in the settings file holds the text.
stored_state_has() {
  output_has state "$settings" "$1"
}

# Window positions: a grid cell (middle C of the factory preset, which the grid panel scrolls to
# the middle of its height; the grid's left edge stays in view), the preset name in the header.
grid_x=112 grid_y=278
# A cell outside the factory program's C major scale: D#4, right above middle C.
outside_x=112 outside_y=250
preset_x=210 preset_y=30 preset_w=145 preset_h=24
# The space panel's "trigger" and "on click" rows (their "<" and ">" buttons, and both combos'
# area); a white key of the on-screen piano, inside the factory program's C major scale.
trigger_y=266 on_click_y=281 decrease_x=964 increase_x=981
modes_x=800 modes_y=258 modes_w=145 modes_h=32
piano_x=300 piano_y=560
# The wheel button of the On Click row, left of its combo.
on_click_wheel_x=806

# Holds the grid cell for a second; checks that it sounds at once and is silent after release.
play_cell() {
  local name=$1 start
  start=$(now)
  xdotool mousemove $((X + grid_x)) $((Y + grid_y)) mousedown 1
  sleep 1
  [ -z "$name" ] || shoot "$name"
  xdotool mouseup 1
  sleep 3
  check "sound after the click (s)" sound "$levels" "$start" 1.0 0.01
  check "silence after the release (s from the click)" silence "$levels" "$start" 3.9 0.0005
}

# On Click one step on, to "Trigger & hold cell", and the wheel assigned to On Click (its wheel
# button): one notch up then gives "Trigger cell".
on_click_to_hold_with_the_wheel() {
  click_at $((X + increase_x)) $((Y + on_click_y))
  sleep 0.3
  click_at $((X + on_click_wheel_x)) $((Y + on_click_y))
  sleep 0.3
}


# The dialog's rows: the device type's box, the output's box and its "Test" button.
type_box_x=300 type_box_y=26 output_box_x=250 output_box_y=67 test_x=449
# Opens the box at ($1, $2) in the dialog, waits for its list (a window named "menu"), moves the
# list's highlight from the current item with key $3 and picks it; the program must live on.
pick_in_dialog() {
  click_at $((DX + $1)) $((DY + $2))
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^menu$' > /dev/null 2>&1 && break
    sleep 0.1
  done
  xdotool search --onlyvisible --name '^menu$' > /dev/null 2>&1 || die "no list opened: $4"
  xdotool key "$3" Return
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^menu$' > /dev/null 2>&1 || break
    sleep 0.1
  done
  sleep 1.5
  kill -0 "$program_pid" 2> /dev/null || die "the program died: $4"
}

# The centres of the bpm and time-signature displays in the window.
bpm_x=481 signature_x=528 display_y=41
# Clicks a header display, which opens its editor, and types a value into it.
type_into_display() {
  click_at $((X + $1)) $((Y + display_y))
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 2 "$2"
  xdotool key Return
  sleep 0.5
}

# Starts openbox on the run's display (sets wm_pid) and waits until it manages windows; ends with
# stop_window_manager. Steps 32, 33 and 38 run under it, as a desktop user's program does.
start_window_manager() {
  openbox --sm-disable > "$out/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && return 0
    sleep 0.2
  done
  die "openbox did not start: $(tail -n 5 "$out/openbox.log")"
}
stop_window_manager() { stop_process "$wm_pid"; wm_pid=; }
