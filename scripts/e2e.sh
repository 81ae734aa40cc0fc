#!/usr/bin/env bash
# The program end to end, as a user meets it: build/app/lumenfold (built first when missing) runs
# on a virtual display with a JACK server whose dummy driver stands in for the sound card, and a
# recording client listens to the program's outputs. xdotool plays and drives the window;
# screenshots and the recorded levels are checked by scripts/e2e/checks.py.
#
#   scripts/e2e.sh [BUILD_DIR]        (default build/)
#
# 1. Start: the window is 1001 x 580 with its menu bar and the editor; a screenshot shows it.
# 2. A grid cell held with the mouse sounds within a second, its chord's cells light up (second
#    screenshot), and the sound stops after the release.
# 3. Menus: rename the preset, save a bank and a preset (files checked by an independent reader
#    of the layout), "Restore Defaults" answered No (nothing changes) and Yes (the factory preset
#    name is back and the stored state leaves the settings file), load the bank and the preset
#    back, then "Exit": status 0, and the settings file holds the window position, the JACK
#    setup and the renamed preset. The dialogs of "Rename Preset...", "Save Preset Bank As..."
#    and "Restore Defaults" open with the dropped-down menu gone from the screen.
# 4. Restart: JACK is used again and the state is kept; the chord still sounds; "Audio
#    Settings...", "Midi Settings..." and "Help..." open their dialogs at the exact size of
#    their content, and Escape closes each. Exit.
# 5. The third program, edited in the space panel, is kept across a restart: the panel and the
#    preset box show the same after it, and the next exit stores the state the first one stored.
# 6. Audio device restarts in "Audio Settings...": the type switched to ALSA and back to JACK and
#    the output to "<< none >>" and back, three times each, and "Test": the program lives on and a
#    chord sounds; "Restore Defaults" while the demo track plays leaves silence; the JACK server
#    quits while the track plays: a box says the device stopped, nothing stays lit, and a new
#    server with "<< none >>" and "system" chosen again brings the sound back; the exit stores the
#    JACK setup.
# 7. Damaged settings: a stored state of another product, of major version 3, a program's
#    document in place of the bank's, random bytes, text that is not base64; an unknown audio
#    device; a settings file that is not XML, one of 40,000 nested elements (moved aside to
#    lumenfold.settings.damaged), one the XML parser loops on, one with a value the properties
#    file's read writes with a line end it lacks, and none at all. Each starts the window at its
#    size, which exits cleanly and stores the factory state again.
# 8. With JACK running, 100 typed into the bpm display and 3/4 into the time signature are
#    shown, stored and shown again after a restart; on a fresh account (no Documents folder, no
#    remembered file) a bank saved under a bare file name lands in the home folder.
# 9. Quit signals: after a rename, SIGTERM and then (after a restart) SIGHUP end the program
#    with status 0 and the new name in the stored state; an old temporary file of a killed save
#    beside the settings file is gone after the start.
# 10. A full disk (a 1 MiB tmpfs filled to the last block; skipped where none can be mounted,
#    as for a user who is not root): "Save Preset Bank As..." into it shows the error box and
#    leaves no file there.
# 11. The space bar held over a grid cell with key autorepeat on, the pointer moved onto a cell
#    outside the scale: the chord sounds until the key is released.
# 12. A click-mode change after a held piano key: with "Midi triggers clicked cell" and "Trigger &
#    hold cell" the key is silent; back to "Mouse click triggers cell" and "Trigger cell" it stays
#    silent (no chord from the key the latch kept); a click then sounds until its release.
# 13. A read-only settings folder (a read-only bind mount in a private mount namespace; skipped
#    where the run is not root) holding the settings file of 40,000 nested elements: the window
#    opens with the factory state, one line on stderr says the file could not be read nor moved
#    aside, and the exit is clean and leaves the file as it was.
# 14. Started with SIGHUP ignored (nohup): SIGHUP leaves the program running; SIGTERM then ends
#    it with status 0 and the renamed preset stored.
# 15. A home folder that cannot be made (a file stands where it would be): the exit ends with
#    status 0 and one line on stderr naming the settings file it could not write.
# 16. A latched chord, then the audio stopped in "Audio Settings..." (output "<< none >>", then
#    the device type ALSA): the sound stops, and with the dialog closed and the pointer off the
#    window the grid and the piano as shown equal a forced full repaint (nothing stays lit).
# 17. A tooltip goes when the pointer leaves the window: the tip of the "midi in" combo shown,
#    the pointer jumps off the window downwards, sideways and upwards, twice each; 1.5 s later
#    the tip's area looks as it did before the tip.
# 18. A held chord through a change of On Click to "Trigger cell" (the space bar held and the
#    "<" clicked; a mouse button held and a wheel notch with the wheel assigned to On Click):
#    the chord sounds until its key or button is released, and stops then.
# 19. One wheel notch over a combo box steps the wheel-assigned parameter once: with the wheel
#    assigned to the voicing, then to the gain, a notch down over the "space" combo's text and
#    one up over the grid bring the parameter back.
# 20. Boxes closed with the pointer off the window (the "Rename preset" prompt by Return and by
#    Escape, the "Restore Defaults" warning by Escape and by "No") leave no picture behind: the
#    place each covered, as shown, equals a forced full repaint.
# 21. A press whose release the program does not hear (without a window manager another X window
#    takes the keyboard focus, as Alt+Tab would): the space bar held over a grid cell and let go
#    in the other window, and a mouse button held and let go while the window is unmapped (as a
#    minimised window is): each chord stops, nothing stays lit, and the next space-bar press
#    sounds at once; Alt pressed in the program and let go in the other window (as Alt+Tab
#    leaves it), then the space bar back in the program: it sounds.
# 22. Under "Trigger & hold cell": a chord latched by a space bar let go elsewhere (in another
#    window, the open list of a combo box, a box of the program) stops when On Click goes back to
#    "Trigger cell"; the mouse button down, the space bar down, the button up and a wheel notch to
#    "Trigger cell": the chord sounds until the space bar's release.
# 23. Quick clicks (press and release back to back, as a touchpad's tap): four on a grid cell
#    and four on a piano key, each sounds; under "Trigger & hold cell" with the wheel on On
#    Click, three taps each followed at once by a notch to "Trigger cell": each sounds (the
#    first also takes the play focus back from the piano, which under "Trigger & hold cell"
#    moves only with a click).
# 24. "Midi triggers hovered cell" with the demo track playing: the pointer jumps off the window
#    and straight back onto the cell it left, and rests: the track plays on the cell at once.
# 25. A glissando over the piano at the factory gain (a key pressed, the pointer dragged across
#    the keys 9 px every 50 ms, released at the last): it sounds, and the output's peak stays
#    within full scale, though each new chord starts while the earlier ones ring out.
# 26. "Rename Preset..." typed at once, with no click into the prompt: the prompt opens with the
#    name selected, the typed name replaces it, Return takes it, and the exit stores it.
# 27. A window close request (the WM_DELETE_WINDOW message of a title bar's close button or
#    Alt+F4, with the atoms known to the display before the start) cancels "Load Preset Bank...",
#    "Load Preset...", "Save Preset Bank As..." and "Save Preset As...": each chooser goes, and
#    "Exit" then ends the program.
# 28. A settings file with a value edited by hand that begins with "<" but is not XML, and an
#    audio setup missing a quote: the file stays in place, the default device plays, the stored
#    presets are shown and stored again, the value is kept, and the broken setup is not.
# 30. "Save Preset As..." typed at once, with no click into the chooser: a name typed without an
#    extension is written with ".fxp" (an independent reader checks it) and stored as the last
#    preset file; typed again, it brings the question before replacing that file, which Escape
#    declines; Escape after a click into the file-name field closes the chooser.
# 31. Values edited by hand into a file the program wrote, which the properties file reads but
#    would write back in a form the next start refuses (a note of one element whose name begins
#    with a digit, an attribute named so, 64 nested elements, text before an element that holds
#    one) or not even parse safely at its save (an instruction followed by text, 40,000 nested
#    elements): each is dropped at the start with a line on stderr, a note that is not XML is
#    kept, the preset renamed in that run is shown and stored after the next start, and nothing
#    is moved aside.
# 32. Under openbox, "Trigger cell": the pointer on a grid cell passes over the piano and back in
#    one command, and the space bar held 0.5 s 0.3 s later sounds, four times out of four.
# 33. Under openbox, another window open: the space bar held on a grid cell, Alt down and Tab
#    (the switcher holds the keyboard), the space bar let go with Alt still held: silence
#    follows at once (the chord's release rings out), before Alt goes up.
# 34. Under "Trigger & hold cell", two space-bar taps, on middle C and on the C above, the pointer
#    moved between them in one command: the grid shows the second cell's chord latched, as after
#    the same taps half a second apart.
# 29. Idle: the program's CPU time over 60 s of audio with nothing played, measured over the same
#    60 s as that of a plain JUCE window with a silent JACK client beside it
#    (app/tools/ZylIdleReference.cpp), both printed per thread, with the program's excess over the
#    reference against its target of 0.6 % of a core; it fails only far above (2 %). After the
#    idle minute a tooltip still shows.
#
# Screenshots and logs go to build-e2e/ (LUMENFOLD_E2E_OUT overrides). First installs what is
# missing of scripts/packages.txt and scripts/packages-e2e.txt (only then does it need apt, the
# network and root). Exits non-zero on the first failed check. A failed check that times the
# program (sound, silence, held, quiet) says how late it was and gives an account of that time:
# the recorder's late blocks, the load, and how long the program, the display server, the JACK
# server and the recorder ran and waited for a CPU, as scripts/e2e/monitor.py saw them every
# 0.2 s, so that a busy machine is told from a slow program; any other failure gives the same
# account of the 10 s before it. Each step's line gives the seconds since the run began.
#
# Steps 21 to 25 and 32 to 34 (scripts/e2e/presses.sh) depend on no other step: LUMENFOLD_E2E_PART=presses
# runs them alone, LUMENFOLD_E2E_PART=main all the others, so that two runs side by side do the
# whole (each with a JACK server and lock of its own, named by LUMENFOLD_E2E_NAME, an output
# folder of its own and, run as root, a /dev/shm of its own for JACK's sockets). LUMENFOLD_E2E_STARTED names a file touched once the run's first
# window has shown, for the other run to start after it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
e2e_part=${LUMENFOLD_E2E_PART:-all}
e2e_name=${LUMENFOLD_E2E_NAME:-lumenfold-e2e}
build=$(cd "${1:-$top/build}" 2>/dev/null && pwd || echo "${1:-$top/build}")
out=${LUMENFOLD_E2E_OUT:-$top/build-e2e}
program="$build/app/lumenfold"
checks=(/usr/bin/python3 "$top/scripts/e2e/checks.py")

if [ -z "${LUMENFOLD_E2E_DISPLAY:-}" ]; then
  "$top/scripts/ensure-packages.sh" "$top/scripts/packages.txt" "$top/scripts/packages-e2e.txt"
  if [ ! -x "$program" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build "$build" --target lumenfold
  fi
  export LUMENFOLD_E2E_DISPLAY=1
  # JACK names a client's socket in /dev/shm after the client alone, not after its server: two
  # runs side by side, each with a server of its own, open clients of one name (the program's
  # JUCEJack, the JuceJackDummy of each device scan, the recorder) and may take each other's
  # socket as one opens while the other opens or closes. Where the run may make a mount
  # namespace (as root), it gets a /dev/shm of its own.
  if [ "$(id -u)" = 0 ] && unshare -m true 2> /dev/null; then
    exec unshare -m bash -c 'mount -t tmpfs -o mode=1777 lumenfold-e2e-shm /dev/shm &&
      exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$1"' "$0" "$build"
  fi
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi

rm -rf "$out"
mkdir -p "$out/files"
work=$(mktemp -d)
# The program's settings live in the home folder (~/.lumenfold): a home of our own.
export HOME="$work/home"
settings="$HOME/.lumenfold/lumenfold.settings"
mkdir -p "$HOME/.lumenfold"
# A server of our own name, so that a user's JACK is left alone; one run at a time on a machine
# (the same name lets a server killed before it could clean up be replaced).
exec 9> "/tmp/$e2e_name.lock"
flock 9
export JACK_DEFAULT_SERVER="$e2e_name"
export JACK_NO_AUDIO_RESERVATION=1
# Clients never start a server of their own.
export JACK_NO_START_SERVER=1
levels="$out/levels.txt"
: > "$levels"
# The machine and the run's processes, looked at every 0.2 s for the account of a timed check
# that fails (scripts/e2e/monitor.py; checks.py reads monitor.txt beside the levels). The
# processes it watches are named in $watched as they start: the display server now, the JACK
# server, the recorder and the program later.
watched="$work/watched"
watch_process() {
  { grep -v "^$1=" "$watched" 2> /dev/null || true; echo "$1=$2"; } > "$watched.new"
  mv "$watched.new" "$watched"
}
watch_process display "$(pgrep -P "$PPID" -x Xvfb | head -n 1 || true)"
/usr/bin/python3 "$top/scripts/e2e/monitor.py" "$out/monitor.txt" "$watched" $$ \
  >> "$out/monitor.log" 2>&1 &

jackd_pid= recorder_pid= program_pid= reference_pid=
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
cleanup() {
  # The clients leave while the server still runs; the server goes last.
  stop_process "$program_pid"
  stop_process "${wm_pid:-}"
  stop_process "$reference_pid"
  stop_process "$recorder_pid"
  stop_process "$jackd_pid"
  rm -rf "$work"
}
trap cleanup EXIT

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

step "starting jackd (dummy driver, 44100 Hz, 512 samples) and the recorder"
start_jack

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
  for _ in $(seq 25); do
    xdotool search --onlyvisible --name "$1" > /dev/null 2>&1 || { sleep 0.5; return 0; }
    sleep 0.2
  done
  die "the chooser '$1' did not close"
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
  local status=0
  for _ in $(seq 100); do kill -0 "$program_pid" 2> /dev/null || break; sleep 0.2; done
  kill -0 "$program_pid" 2> /dev/null && die "the program did not end after Exit"
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" -eq 0 ] || die "the program ended with status $status"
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

# Steps 21 to 25 and 32 to 34 alone, in a run of their own.
if [ "$e2e_part" = presses ]; then
  . "$top/scripts/e2e/presses.sh"
  echo "e2e (steps 21 to 25, 32 to 34): all checks passed; screenshots in $out"
  exit 0
fi

step "1. start with a JACK setup"
write_settings
start_program
[ "$W" = 1001 ] && [ "$H" = 580 ] || die "window is $W x $H, not 1001 x 580"
wait_for_jack_client
quiet_from=$(now)
sleep 1
check "silent before any click" silence "$levels" "$quiet_from" 1 0.0005
shoot start
check "start screenshot" window "$out/start.png" "$X" "$Y" "$W" "$H"

step "2. a grid cell held and released"
play_cell chord-held
check "the chord's cells lit" lit "$out/start.png" "$out/chord-held.png" \
  $((X + 7)) $((Y + 60)) 640 400 $((X + grid_x)) $((Y + grid_y))

step "3. menus"
shoot_raw before-menus
type_preset_name "E2E Preset"
menu_gone "Rename Preset..." rename-menu-gone before-menus
shoot rename-prompt
xdotool key Return
sleep 0.8
shoot_raw before-save-menu
menu 0 3
main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
find_dialog '^Save Preset Bank'
menu_gone "Save Preset Bank As..." save-bank-menu-gone before-save-menu
choose_file '^Save Preset Bank' "$out/files/bank.fxb"
file_appears "$out/files/bank.fxb"
check "saved bank" fxb "$out/files/bank.fxb"
output_has fxb "$out/files/bank.fxb" 'E2E Preset' || die "the bank lacks the renamed preset"
menu 0 4
choose_file '^Save Preset \(' "$out/files/preset.fxp"
file_appears "$out/files/preset.fxp"
check "saved preset" fxp "$out/files/preset.fxp" "E2E Preset"
# The pointer leaves the window before the shots compared here: resting on the grid it would
# show its cell hovered.
xdotool mousemove 5 5
sleep 0.5
shoot renamed

shoot_raw before-restore-menu
menu 1 3
main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
find_dialog '^Warning$'
menu_gone "Restore Defaults" restore-menu-gone before-restore-menu
shoot restore-defaults-box
# "   No   " sits right of the middle of the box's bottom row, "   Yes   " left of it.
click_at $((DX + DW / 2 + 44)) $((DY + DH - 20))
sleep 0.8
xdotool mousemove 5 5
sleep 0.5
shoot after-no
check "Restore Defaults, No: the box is gone" same "$out/renamed.png" "$out/after-no.png" \
  "$X" $((Y + 60)) "$W" $((H - 60))
check "Restore Defaults, No: the preset name unchanged" same "$out/renamed.png" "$out/after-no.png" \
  $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"

# "Restore Defaults" answered Yes: the factory preset name comes back.
restore_defaults_yes() {
  menu 1 3
  find_dialog '^Warning$'
  click_at $((DX + DW / 2 - 43)) $((DY + DH - 20))
  sleep 1.5
  shoot "$1"
  check "Restore Defaults, Yes: the factory preset name is back" differ "$out/renamed.png" \
    "$out/$1.png" $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"
}

restore_defaults_yes after-yes
# The settings file is saved 3 s after a change: the stored state is gone by then.
sleep 3.5
if "${checks[@]}" setting "$settings" filterState > /dev/null 2>&1; then
  die "the stored state is still in the settings file after Restore Defaults"
fi
echo "   Restore Defaults, Yes: the stored state left the settings file"

menu 0 2
choose_file '^Load Preset \(' "$out/files/preset.fxp"
shoot preset-loaded
check "the loaded preset shows its name" same "$out/renamed.png" "$out/preset-loaded.png" \
  $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"

restore_defaults_yes after-second-yes
menu 0 1
choose_file '^Load Preset Bank' "$out/files/bank.fxb"
shoot bank-loaded
check "the loaded bank shows the renamed preset" same "$out/renamed.png" "$out/bank-loaded.png" \
  $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"

exit_program
check "settings: window x" setting "$settings" windowX
check "settings: window y" setting "$settings" windowY
output_has setting "$settings" audioSetup 'deviceType="JACK"' || die "the JACK setup was not stored"
echo "   settings: the JACK setup is stored"
stored_state_has 'E2E Preset' || die "the stored state lacks the renamed preset"
echo "   settings: the state with the renamed preset is stored"

step "4. restart"
start_program
wait_for_jack_client
shoot restarted
check "restart screenshot" window "$out/restarted.png" "$X" "$Y" "$W" "$H"
check "the renamed preset is shown again" same "$out/renamed.png" "$out/restarted.png" \
  $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"
play_cell ""
# Each modal dialog opens at the size of its content, exactly: the native title bar lies outside
# it. A click on the dialog's empty bottom edge gives it the keyboard; Escape closes it.
dialog_opens_at_its_size() {
  local menu_number=$1 item=$2 title=$3 width=$4 height=$5 shot=$6
  menu "$menu_number" "$item"
  main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
  find_dialog "^$title\$"
  shoot "$shot"
  [ "$DW" = "$width" ] && [ "$DH" = "$height" ] ||
    die "the dialog '$title' is $DW x $DH, not $width x $height"
  click_at $((DX + DW - 10)) $((DY + DH - 4))
  xdotool key Escape
  for _ in $(seq 25); do
    xdotool search --onlyvisible --name "^$title\$" > /dev/null 2>&1 || break
    sleep 0.2
  done
  xdotool search --onlyvisible --name "^$title\$" > /dev/null 2>&1 && die "Escape did not close '$title'"
  echo "   the dialog '$title' opened at $DW x $DH and closed on Escape"
}
# "Audio Settings..." shows the device selector, 500 wide, which takes the height of its rows
# (195 for the JACK device: type, output, rate and block size); "Midi Settings..." the port
# selector (570 x 350); "Help..." the help panel (320 x 470).
dialog_opens_at_its_size 1 1 'Audio Settings' 500 195 audio-settings
dialog_opens_at_its_size 1 2 'Midi Settings' 570 350 midi-settings
dialog_opens_at_its_size 2 1 'Help' 320 470 help
exit_program
stored_state_has 'E2E Preset' || die "the state was not kept across the restart"

step "5. a program other than the first, edited, is kept across a restart"
# From the factory state with the JACK setup: the preset box's ">" twice (the third program),
# then the voicing's and the trigger's ">" in the space panel; the window is closed. After a
# restart the panel and the preset box show the same, and the next exit stores the state the
# first one stored (the restart once showed the first program's values and wrote them over the
# current program's).
cp "$settings" "$work/kept.settings"
# The preset box's ">" in the header; the ">" of the space panel's rows, and their heights.
preset_next_x=377 preset_next_y=41 panel_next_x=980 voicing_y=232 trigger_y=265
# The space panel's key, scale, chord and trigger rows.
space_panel="$((X + 740)) $((Y + 70)) 255 230"
write_settings
start_program
wait_for_jack_client
for _ in 1 2; do click_at $((X + preset_next_x)) $((Y + preset_next_y)); sleep 0.5; done
click_at $((X + panel_next_x)) $((Y + voicing_y))
sleep 0.4
click_at $((X + panel_next_x)) $((Y + trigger_y))
sleep 0.8
shoot program-edited
check "the third program chosen and edited" differ "$out/restarted.png" "$out/program-edited.png" \
  $space_panel
exit_program
first_state=$("${checks[@]}" setting "$settings" filterState)
start_program
wait_for_jack_client
shoot program-restarted
check "the edited program's panel after a restart" same "$out/program-edited.png" \
  "$out/program-restarted.png" $space_panel
check "the edited program's name after a restart" same "$out/program-edited.png" \
  "$out/program-restarted.png" $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"
exit_program
[ "$("${checks[@]}" setting "$settings" filterState)" = "$first_state" ] \
  || die "the exit after the restart stored another state than the first exit"
echo "   the second exit stored the state the first one stored"

step "6. audio device restarts"
# In "Audio Settings...": the device type switched to ALSA and back to JACK, and the output to
# "<< none >>" and back to "system", three times each, then the "Test" button; each restart
# prepares the program again outside JACK's callback (this once read the callback's freed play
# head and crashed). A chord still sounds afterwards, the track that plays when "Restore
# Defaults" replaces the processor stops cleanly, and the exit stores the JACK setup.
cp "$work/kept.settings" "$settings"
start_program
wait_for_jack_client
menu 1 1
main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
find_dialog '^Audio Settings$'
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
for round in 1 2 3; do
  pick_in_dialog "$type_box_x" "$type_box_y" Up "device type ALSA, round $round"
  pick_in_dialog "$type_box_x" "$type_box_y" Down "device type JACK again, round $round"
done
wait_for_jack_client
for round in 1 2 3; do
  pick_in_dialog "$output_box_x" "$output_box_y" Down "output << none >>, round $round"
  pick_in_dialog "$output_box_x" "$output_box_y" Up "output system again, round $round"
done
click_at $((DX + test_x)) $((DY + output_box_y))
sleep 1.5
kill -0 "$program_pid" 2> /dev/null || die "the program died on the Test button"
click_at $((DX + DW - 10)) $((DY + DH - 4))
xdotool key Escape
sleep 0.8
echo "   the device type and the output switched three times each, and Test played: still running"
wait_for_jack_client
play_cell ""
# The header's start button, twice: armed, then playing the factory program's demo track.
start_x=446 start_y=41
click_at $((X + start_x)) $((Y + start_y))
sleep 0.3
start=$(now)
click_at $((X + start_x)) $((Y + start_y))
sleep 2
check "the demo track plays (s)" sound "$levels" "$start" 2 0.01
restore_defaults_yes restored-while-playing
restored=$(now)
sleep 3
check "silence after Restore Defaults while the track played (s)" silence "$levels" "$restored" 3 0.0005
# The JACK server quits while the track plays: a box says that the audio device stopped, and
# nothing stays lit on the grid or the piano. A new server, then "<< none >>" and "system" again
# in "Audio Settings...", bring the sound back.
click_at $((X + start_x)) $((Y + start_y))
sleep 2
stop_process "$recorder_pid"
stop_process "$jackd_pid"
recorder_pid= jackd_pid=
main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
find_dialog '^Audio device stopped$'
shoot jack-quit
# Left of the box and below it: grid columns and the piano, against the idle window.
check "nothing lit on the grid after the server quit" same "$out/restored-while-playing.png" \
  "$out/jack-quit.png" $((X + 7)) $((Y + 60)) 250 430
check "nothing lit on the piano after the server quit" same "$out/restored-while-playing.png" \
  "$out/jack-quit.png" $((X + 7)) $((Y + 505)) 680 60
click_at $((DX + DW / 2)) $((DY + DH - 20))
sleep 0.8
xdotool search --onlyvisible --name '^Audio device stopped$' > /dev/null 2>&1 \
  && die "the box about the stopped device did not close"
start_jack
menu 1 1
main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
find_dialog '^Audio Settings$'
pick_in_dialog "$output_box_x" "$output_box_y" Down "output << none >> after the server's return"
pick_in_dialog "$output_box_x" "$output_box_y" Up "output system after the server's return"
click_at $((DX + DW - 10)) $((DY + DH - 4))
xdotool key Escape
sleep 0.8
wait_for_jack_client
play_cell ""
echo "   the server quit: the box said so, nothing stayed lit, and Audio Settings brought the sound back"
exit_program
output_has setting "$settings" audioSetup 'deviceType="JACK"' || die "the JACK setup was not stored"
echo "   settings: the JACK setup is stored"
cp "$work/kept.settings" "$settings"

step "7. damaged settings"
cp "$work/kept.settings" "$work/good.settings"
damaged_start() {
  local what=$1
  start_program
  [ "$W" = 1001 ] && [ "$H" = 580 ] || die "$what: window is $W x $H"
  shoot "damaged-$2"
  check "$what: window" window "$out/damaged-$2.png" "$X" "$Y" "$W" "$H"
  exit_program
  if stored_state_has 'E2E Preset'; then die "$what: the damaged state was taken"; fi
  echo "   $what: started with the factory state and closed cleanly"
}
# The stored states are spoilt copies of the good one, which holds the renamed preset: a state
# taken in spite of its damage would show that name again.
for kind in foreign-name version-3 program-document random; do
  write_settings "$("${checks[@]}" damaged-state "$work/good.settings" "$kind")"
  damaged_start "stored state: $kind" "$kind"
done
write_settings "%%% not base64 %%%"
damaged_start "stored state: not base64" not-base64
write_settings "" '<DEVICESETUP deviceType="JACK" audioOutputDeviceName="Unplugged" audioInputDeviceName="Unplugged"/>'
damaged_start "unknown audio device" unknown-device
printf '\001\002 not a settings file <<<' > "$settings"
damaged_start "settings file that is not XML" not-xml
# JUCE's XML parser recurses once per level: this file overflowed its stack at every start.
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES><VALUE name="audioSetup">'
  printf '<a>%.0s' $(seq 40000)
  printf '</a>%.0s' $(seq 40000)
  printf '</VALUE></PROPERTIES>\n'
} > "$work/deep.settings"
# A damaged file already aside is kept, the next one goes to a free name: clear the way.
rm -f "$HOME/.lumenfold/"*.damaged
cp "$work/deep.settings" "$settings"
damaged_start "settings file of 40,000 nested elements" deep-nesting
cmp -s "$work/deep.settings" "$settings.damaged" || die "the deep settings file was not moved aside"
echo "   the deep settings file was moved aside to $(basename "$settings.damaged")"
# A file the parser loops on for ever, and one whose value the properties file's read writes
# with a line end it lacks (a crash at every start).
printf '<?xml version="1.0"?>\n<PROPERTIES><?x?>b</PROPERTIES>\n' > "$settings"
damaged_start "settings file with an instruction followed by text" instruction-in-the-file
printf '<?xml version="1.0"?>\n<PROPERTIES><VALUE name="x"><a>t<b><c/></b></a></VALUE></PROPERTIES>\n' \
  > "$work/text-before.settings"
rm -f "$HOME/.lumenfold/"*.damaged
cp "$work/text-before.settings" "$settings"
damaged_start "settings file with text before an element that holds one" text-before-an-element
cmp -s "$work/text-before.settings" "$settings.damaged" || die "the file with text before an element was not moved aside"
rm -f "$settings"
damaged_start "no settings file" missing

step "8. tempo and time signature typed with JACK running; the first bank saved under a plain name"
# The displays take typed numbers while JACK plays (its player is no host that drives the song);
# the stored state and the next start keep them.
cp "$work/good.settings" "$settings"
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
start_program
wait_for_jack_client
# The area of both displays.
displays="$((X + 459)) $((Y + 31)) 92 21"
shoot timing-before
type_into_display "$bpm_x" 100
type_into_display "$signature_x" 3/4
shoot timing-typed
check "the typed tempo and time signature are shown" differ "$out/timing-before.png" \
  "$out/timing-typed.png" $displays
exit_program
output_has transport "$settings" "tempo 100, 3/4" \
  || die "the stored state holds $("${checks[@]}" transport "$settings"), not tempo 100, 3/4"
echo "   the stored state holds tempo 100, 3/4"
start_program
wait_for_jack_client
shoot timing-restarted
check "the restart shows tempo and time signature again" same "$out/timing-typed.png" \
  "$out/timing-restarted.png" $displays
exit_program

# A fresh account: no Documents folder and no remembered file. A bank saved under a bare file
# name lands in the home folder.
write_settings
rm -rf "$HOME/Documents" "$HOME/first-bank.fxb"
start_program
menu 0 3
choose_file '^Save Preset Bank' first-bank.fxb
if xdotool search --onlyvisible --name '^Error$' > /dev/null 2>&1; then
  shoot plain-name-error
  die "saving a bank under a plain file name showed an error box"
fi
file_appears "$HOME/first-bank.fxb"
check "a bank saved under a plain name, in the home folder" fxb "$HOME/first-bank.fxb"
exit_program

step "9. SIGTERM and SIGHUP quit as a close does: the settings are written"
cp "$work/good.settings" "$settings"
leftover="$HOME/.lumenfold/lumenfold_temp5eed.settings"
for signal in TERM HUP; do
  # What a save killed two minutes ago left behind.
  echo '<PROPERTIES' > "$leftover"
  touch -d '2 minutes ago' "$leftover"
  start_program
  [ ! -e "$leftover" ] || die "SIG$signal: the old temporary file is still there after the start"
  type_preset_name "E2E SIG$signal"
  xdotool key Return
  sleep 0.8
  kill -"$signal" "$program_pid"
  status=0
  for _ in $(seq 100); do kill -0 "$program_pid" 2> /dev/null || break; sleep 0.2; done
  kill -0 "$program_pid" 2> /dev/null && die "the program did not end on SIG$signal"
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" -eq 0 ] || die "the program ended on SIG$signal with status $status"
  stored_state_has "E2E SIG$signal" || die "SIG$signal: the stored state lacks the new name"
  echo "   SIG$signal: status 0, the renamed preset stored, the old temporary file removed"
done

step "10. a save to a full disk is reported"
full="$work/full"
mkdir -p "$full"
if mount -t tmpfs -o size=1m tmpfs "$full" 2> /dev/null; then
  trap 'umount "$full" 2> /dev/null; cleanup' EXIT
  dd if=/dev/zero of="$full/filler" bs=4k 2> /dev/null || true
  cp "$work/good.settings" "$settings"
  start_program
  menu 0 3
  choose_file '^Save Preset Bank' "$full/bank.fxb"
  main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
  find_dialog '^Error$'
  shoot full-disk-error
  click_at $((DX + DW / 2)) $((DY + DH - 20))
  for _ in $(seq 25); do
    xdotool search --onlyvisible --name '^Error$' > /dev/null 2>&1 || break
    sleep 0.2
  done
  xdotool search --onlyvisible --name '^Error$' > /dev/null 2>&1 && die "the error box did not close"
  left=$(ls -A "$full" | grep -vx filler || true)
  [ -z "$left" ] || die "the failed save left a file on the full disk: $left"
  echo "   the error box showed, and nothing was left on the full disk"
  exit_program
  umount "$full"
  trap cleanup EXIT
else
  echo "   skipped: no tmpfs could be mounted here"
fi


step "11. the space bar held with key autorepeat on"
# The held space bar is a held mouse button. X repeats a held key as pairs of a release and a
# press; the chord must sound on from the key's press to its release, also after the pointer
# moved onto a cell outside the scale, where a new press would find nothing to play. The
# factory program (Balzano, C major) with the JACK setup; the key repeats after 250 ms, 30 times
# a second.
write_settings
start_program
wait_for_jack_client
xset r on
xset r rate 250 30
xdotool mousemove $((X + grid_x)) $((Y + grid_y))
sleep 0.5
start=$(now)
xdotool keydown space
sleep 0.8
xdotool mousemove $((X + outside_x)) $((Y + outside_y))
sleep 1.2
shoot space-held
released=$(now)
xdotool keyup space
sleep 3
check "sound after the space bar's press (s)" sound "$levels" "$start" 1.0 0.01
check "sound while the key repeats, also over the cell outside the scale" held "$levels" \
  "$(later "$start" 0.3)" "$released" 0.01
check "silence after the space bar's release (s)" silence "$levels" "$released" 2.9 0.0005
exit_program

step "12. a click-mode change after a key held under the MIDI click trigger"
# Under "Midi triggers clicked cell" with "Trigger & hold cell" a click only picks the root for
# incoming notes, and the latch keeps the clicked key. Going back to "Mouse click triggers cell"
# and "Trigger cell" must start no chord from that key: silence from the press to 3 s after the
# last change. Then a click on the same key sounds and stops at its release, as the modes say.
write_settings
start_program
wait_for_jack_client
shoot modes-before
click_at $((X + increase_x)) $((Y + trigger_y))
sleep 0.3
click_at $((X + increase_x)) $((Y + on_click_y))
sleep 0.5
shoot modes-midi-hold
check "the trigger and on click combos changed" differ "$out/modes-before.png" "$out/modes-midi-hold.png" \
  $((X + modes_x)) $((Y + modes_y)) "$modes_w" "$modes_h"
xdotool mousemove $((X + piano_x)) $((Y + piano_y))
sleep 0.3
start=$(now)
xdotool mousedown 1
sleep 1
xdotool mouseup 1
sleep 0.3
click_at $((X + decrease_x)) $((Y + trigger_y))
sleep 0.5
click_at $((X + decrease_x)) $((Y + on_click_y))
last_change=$(now)
sleep 3
shoot modes-back
check "the trigger and on click combos are back" same "$out/modes-before.png" "$out/modes-back.png" \
  $((X + modes_x)) $((Y + modes_y)) "$modes_w" "$modes_h"
check "silence from the key's press to 3 s after the last change" quiet "$levels" "$start" \
  "$(later "$last_change" 3)" 0.0005
start=$(now)
xdotool mousemove $((X + piano_x)) $((Y + piano_y)) mousedown 1
sleep 0.6
released=$(now)
xdotool mouseup 1
sleep 2
check "sound after a click on the key (s)" sound "$levels" "$start" 0.6 0.01
check "silence after its release (s)" silence "$levels" "$released" 1.9 0.0005
exit_program

# The number of lines on stderr naming file $2 that begin with "lumenfold: ", from line $1 of
# the program's log on.
notices_about() {
  tail -n +"$1" "$out/program.log" | grep '^lumenfold: ' | grep -cF -- "$2" || true
}

step "13. a damaged settings file in a read-only folder"
# Runs the command after $1 with the folder $1 read-only for it alone: a read-only bind mount in
# a mount namespace of its own, which goes with the command. Only root may make one.
read_only=(unshare -m -- /bin/sh -c
  'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' read-only)
if [ "$(id -u)" -eq 0 ] && "${read_only[@]}" "$HOME/.lumenfold" true 2> /dev/null; then
  cp "$work/deep.settings" "$settings"
  from_line=$(($(wc -l < "$out/program.log") + 1))
  start_program "${read_only[@]}" "$HOME/.lumenfold"
  [ "$W" = 1001 ] && [ "$H" = 580 ] || die "read-only folder: window is $W x $H"
  shoot read-only-folder
  check "read-only folder: window" window "$out/read-only-folder.png" "$X" "$Y" "$W" "$H"
  check "read-only folder: the factory preset" same "$out/damaged-missing.png" \
    "$out/read-only-folder.png" $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"
  exit_program
  cmp -s "$work/deep.settings" "$settings" || die "read-only folder: the settings file changed"
  notices=$(notices_about "$from_line" "$settings")
  [ "$notices" -eq 1 ] || die "read-only folder: $notices lines on stderr about the settings file, not 1"
  echo "   read-only folder: the factory state, one line on stderr, status 0, the file left as it was"
else
  echo "   skipped: no read-only bind mount can be made here (it needs root)"
fi

# Sends signal $1 to the program and expects it to end with status 0 within 20 s.
end_by_signal() {
  local status=0
  kill -"$1" "$program_pid"
  for _ in $(seq 100); do kill -0 "$program_pid" 2> /dev/null || break; sleep 0.2; done
  kill -0 "$program_pid" 2> /dev/null && die "the program did not end on SIG$1"
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" -eq 0 ] || die "the program ended on SIG$1 with status $status"
}

step "14. started with SIGHUP ignored (nohup), SIGHUP leaves it running"
cp "$work/good.settings" "$settings"
start_program nohup
type_preset_name "E2E NOHUP"
xdotool key Return
sleep 0.8
kill -HUP "$program_pid"
sleep 2
if ! kill -0 "$program_pid" 2> /dev/null; then
  status=0
  wait "$program_pid" || status=$?
  program_pid=
  die "the program started with SIGHUP ignored ended on SIGHUP (status $status)"
fi
end_by_signal TERM
stored_state_has "E2E NOHUP" || die "nohup: the stored state lacks the new name"
echo "   SIGHUP ignored; SIGTERM then: status 0, the renamed preset stored"

step "15. a home folder that cannot be made: the exit names the file it could not write"
: > "$work/not-a-folder"
unwritable="$work/not-a-folder/home/.lumenfold/lumenfold.settings"
from_line=$(($(wc -l < "$out/program.log") + 1))
start_program env HOME="$work/not-a-folder/home"
exit_program
notices=$(notices_about "$from_line" "$unwritable")
[ "$notices" -eq 1 ] || die "unwritable home: $notices lines on stderr naming $unwritable, not 1"
echo "   unwritable home: status 0, one line on stderr names the settings file"

step "16. a latched chord, then the audio stopped in Audio Settings: nothing stays drawn lit"
# Under "Trigger & hold cell" a click latches its chord (lit on the grid and the piano). The
# output "<< none >>" or the device type ALSA (no card here) in "Audio Settings..." stop the
# audio: the sound stops, and once the dialog is closed and the pointer is off the window the grid
# and the piano as shown (no forced repaint) equal the same area after a forced full repaint.
# Each time the JACK output comes back through the dialog.
write_settings
start_program
wait_for_jack_client
# The grid and the piano, left of the panels.
play_area="$((X + 7)) $((Y + 60)) 680 505"
piano_area="$((X + 7)) $((Y + 505)) 680 60"
click_at $((X + increase_x)) $((Y + on_click_y))
sleep 0.5
# The audio stopped one way ($1: output or type) or brought back to JACK's "system" ($2: back).
audio_settings() {
  menu 1 1
  main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
  find_dialog '^Audio Settings$'
  case "$1 $2" in
    "output stop") pick_in_dialog "$output_box_x" "$output_box_y" Down "output << none >>" ;;
    "output back") pick_in_dialog "$output_box_x" "$output_box_y" Up "output system again" ;;
    "type stop") pick_in_dialog "$type_box_x" "$type_box_y" Up "device type ALSA" ;;
    "type back") pick_in_dialog "$type_box_x" "$type_box_y" Down "device type JACK again" ;;
  esac
  click_at $((DX + DW - 10)) $((DY + DH - 4))
  xdotool key Escape
  sleep 0.8
}
for way in output type; do
  start=$(now)
  click_at $((X + grid_x)) $((Y + grid_y))
  sleep 1
  check "$way: the latched chord sounds (s)" sound "$levels" "$start" 1.0 0.01
  shoot "stopped-$way-latched"
  stopped=$(now)
  audio_settings "$way" stop
  xdotool mousemove 5 5
  sleep 1.5
  # The time counts from before the dialog opened: on a slow run its steps and the device's
  # close take seconds of it.
  sleep 2
  check "$way: silence once the audio stopped (s)" silence "$levels" "$stopped" 5 0.0005
  shoot_raw "stopped-$way-shown"
  shoot "stopped-$way-repainted"
  check "$way: the chord was lit on the piano before" differ "$out/stopped-$way-latched.png" \
    "$out/stopped-$way-repainted.png" $piano_area
  check "$way: the grid and the piano as shown equal a full repaint" same \
    "$out/stopped-$way-shown.png" "$out/stopped-$way-repainted.png" $play_area
  audio_settings "$way" back
  wait_for_jack_client
done
exit_program

step "17. a tooltip goes once the pointer leaves the window"
# The pointer rests on the "midi in" combo until its tip shows, then jumps off the window
# downwards, sideways or upwards, twice each: 1.5 s later the tip's area looks as it did before
# the tip (JUCE alone keeps the tip in about half of such exits).
write_settings
start_program
wait_for_jack_client
timeout 5 xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^lumenfold$' | head -n 1)" || true
midi_in_x=880 midi_in_y=337
round=0
for direction in down sideways up down sideways up; do
  round=$((round + 1))
  case $direction in
    down) away="$((X + midi_in_x)) 1020" ;;
    sideways) away="1275 $((Y + midi_in_y))" ;;
    up) away="$((X + midi_in_x)) 3" ;;
  esac
  xdotool mousemove $away
  sleep 0.5
  shoot_raw "tip-$round-before"
  xdotool mousemove $((X + midi_in_x)) $((Y + midi_in_y))
  wait_for_tooltip || die "round $round: no tooltip over the midi in combo"
  tip=$(xdotool getwindowgeometry --shell "$tooltip" | awk -F= '{ v[$1] = $2 } END { print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] }')
  sleep 0.3
  xdotool mousemove $away
  sleep 1.5
  shoot_raw "tip-$round-after"
  check "round $round, $direction: the tip's area 1.5 s after the pointer left" same \
    "$out/tip-$round-before.png" "$out/tip-$round-after.png" $tip
done
exit_program

step "18. a held chord through a change of On Click to \"Trigger cell\""
# Under "Trigger & hold cell" the space bar is held over a grid cell and, still held, a click on
# the "<" of On Click chooses "Trigger cell"; then a mouse button is held on the cell and a wheel
# notch (the wheel assigned to On Click) does the same. Each chord sounds on until its key or
# button is released, and stops then.
write_settings
start_program
wait_for_jack_client
xset r on
xset r rate 250 30
shoot modes-before-hold
click_at $((X + increase_x)) $((Y + on_click_y))
sleep 0.5
xdotool mousemove $((X + grid_x)) $((Y + grid_y))
sleep 0.5
start=$(now)
xdotool keydown space
sleep 1
click_at $((X + decrease_x)) $((Y + on_click_y))
sleep 1.5
released=$(now)
xdotool keyup space
sleep 2.5
shoot modes-after-space
check "space bar: the on click combo is back to Trigger cell" same "$out/modes-before-hold.png" \
  "$out/modes-after-space.png" $((X + modes_x)) $((Y + modes_y)) "$modes_w" "$modes_h"
check "space bar: sound after its press (s)" sound "$levels" "$start" 1.0 0.01
check "space bar: sound until its release, through the change" held "$levels" \
  "$(later "$start" 0.3)" "$released" 0.01
check "space bar: silence after its release (s)" silence "$levels" "$released" 2.4 0.0005
on_click_to_hold_with_the_wheel
xdotool mousemove $((X + grid_x)) $((Y + grid_y))
sleep 0.3
start=$(now)
xdotool mousedown 1
sleep 1
xdotool click 4
sleep 1.5
released=$(now)
xdotool mouseup 1
sleep 2.5
xdotool mousemove 5 5
sleep 0.3
shoot modes-after-wheel
check "mouse button: the wheel chose Trigger cell" same "$out/modes-before-hold.png" \
  "$out/modes-after-wheel.png" $((X + modes_x + 16)) $((Y + modes_y)) $((modes_w - 16)) "$modes_h"
check "mouse button: sound after its press (s)" sound "$levels" "$start" 1.0 0.01
check "mouse button: sound until its release, through the change" held "$levels" \
  "$(later "$start" 0.3)" "$released" 0.01
check "mouse button: silence after its release (s)" silence "$levels" "$released" 2.4 0.0005
exit_program

step "19. one wheel notch over a combo box steps the wheel-assigned parameter once"
# The wheel assigned to the voicing, then to the gain: one notch down over the text of the "space"
# combo and one up over the grid bring the parameter back where it was.
write_settings
start_program
wait_for_jack_client
space_text_x=870 space_text_y=80
for assigned in voicing gain; do
  case $assigned in
    voicing) wheel_button="806 232" row="$((X + 815)) $((Y + 224)) 135 16" ;;
    gain) wheel_button="755 457" row="$((X + 765)) $((Y + 445)) 85 40" ;;
  esac
  set -- $wheel_button
  click_at $((X + $1)) $((Y + $2))
  xdotool mousemove 5 5
  sleep 0.5
  shoot "wheel-$assigned-before"
  xdotool mousemove $((X + space_text_x)) $((Y + space_text_y))
  sleep 0.3
  xdotool click 5
  sleep 0.5
  xdotool mousemove 5 5
  sleep 0.5
  shoot "wheel-$assigned-stepped"
  check "$assigned: a notch down over the combo's text stepped it" differ \
    "$out/wheel-$assigned-before.png" "$out/wheel-$assigned-stepped.png" $row
  xdotool mousemove $((X + grid_x)) $((Y + grid_y))
  sleep 0.3
  xdotool click 4
  sleep 0.5
  xdotool mousemove 5 5
  sleep 0.5
  shoot "wheel-$assigned-back"
  check "$assigned: a notch up over the grid brought it back" same \
    "$out/wheel-$assigned-before.png" "$out/wheel-$assigned-back.png" $row
done
exit_program

step "20. closed boxes leave no picture behind"
# Without a window manager: the "Rename preset" prompt confirmed with Return and cancelled with
# Escape, and the "Restore Defaults" warning answered with Escape and by a click on "   No   ",
# each with the pointer off the window: the area the box covered, as shown, equals a forced
# full repaint.
write_settings
start_program
wait_for_jack_client
# The box titled $2 closed as $1 says: it is gone, and the place it covered shows the window.
box_closed() {
  sleep 1
  xdotool search --onlyvisible --name "$2" > /dev/null 2>&1 && die "$1: the box did not close"
  shoot_raw "box-$1-shown"
  shoot "box-$1-repainted"
  check "$1: the box's area as shown equals a full repaint" same "$out/box-$1-shown.png" \
    "$out/box-$1-repainted.png" "$DX" "$DY" "$DW" "$DH"
}
for key in Return Escape; do
  type_preset_name "E2E Box $key"
  xdotool mousemove 5 5
  sleep 0.3
  xdotool key "$key"
  box_closed "rename-$key" '^Rename preset$'
done
menu 1 3
main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
find_dialog '^Warning$'
click_at $((DX + DW / 2)) $((DY + DH / 2))
xdotool mousemove 5 5
sleep 0.3
xdotool key Escape
box_closed warning-Escape '^Warning$'
menu 1 3
find_dialog '^Warning$'
click_at $((DX + DW / 2 + 44)) $((DY + DH - 20))
xdotool mousemove 5 5
box_closed warning-No '^Warning$'
exit_program

# Steps 21 to 25 (presses whose release goes elsewhere, the latch with two presses, quick
# clicks, a pointer that comes back, a glissando) are in scripts/e2e/presses.sh. A run with
# LUMENFOLD_E2E_PART=main leaves them to a run of their own beside it, as CI does.
[ "$e2e_part" = main ] || . "$top/scripts/e2e/presses.sh"

step "26. a name typed into the rename prompt at once is taken"
# No click into the prompt: what is typed goes to its text field, whose old name it replaces.
cp "$work/good.settings" "$settings"
start_program
wait_for_jack_client
menu 0 5
main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
find_dialog '^Rename preset$'
shoot_raw rename-at-once-opened
xdotool type --delay 2 "E2E Typed At Once"
sleep 0.3
shoot_raw rename-at-once-typed
check "the typed name shows in the prompt" differ "$out/rename-at-once-opened.png" \
  "$out/rename-at-once-typed.png" "$DX" "$DY" "$DW" "$DH"
xdotool key Return
sleep 0.8
shoot rename-at-once-taken
check "the preset box shows the typed name" differ "$out/renamed.png" \
  "$out/rename-at-once-taken.png" $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"
exit_program
stored_state_has 'n="E2E Typed At Once"' || die "the name typed at once was not stored"
echo "   the name typed at once, with no click, replaced the old one and was stored"

step "27. a window close request cancels the file choosers"
# Without a window manager JUCE takes close requests only when the display knew the atoms as
# the program started: a small client interns them and keeps them while it stays connected.
/usr/bin/python3 "$top/scripts/e2e/xclose.py" hold &
atoms_pid=$!
sleep 0.5
kill -0 "$atoms_pid" 2> /dev/null || die "the atoms of the close request could not be interned"
cp "$work/good.settings" "$settings"
start_program
wait_for_jack_client
for chooser in "1 ^Load Preset Bank" "2 ^Load Preset \(" "3 ^Save Preset Bank" "4 ^Save Preset \("; do
  item=${chooser%% *} title=${chooser#* }
  menu 0 "$item"
  main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
  find_dialog "$title"
  shoot_raw "close-request-$item-open"
  /usr/bin/python3 "$top/scripts/e2e/xclose.py" close \
    "$(xdotool search --onlyvisible --name "$title" | head -n 1)" || die "$title: no close request sent"
  for _ in $(seq 25); do
    xdotool search --onlyvisible --name "$title" > /dev/null 2>&1 || break
    sleep 0.2
  done
  xdotool search --onlyvisible --name "$title" > /dev/null 2>&1 \
    && die "the chooser '$title' stayed open after a close request"
  echo "   the chooser '${title//[\\^]/}' went on a close request"
done
# Nothing stayed modal: "Exit" ends the program.
exit_program
stop_process "$atoms_pid"

step "28. a settings value that is not XML leaves the rest of the file read"
# The good settings with a note edited by hand, and the audio setup as a value missing a quote.
/usr/bin/python3 -c '
import re, sys
text = open(sys.argv[1]).read()
setup = ("&lt;DEVICESETUP deviceType=&quot;JACK&quot; audioOutputDeviceName=&quot;system "
         "audioInputDeviceName=&quot;system&quot;/&gt;")
text = re.sub(r"<VALUE name=\"audioSetup\">.*?</VALUE>", "<VALUE name=\"audioSetup\" val=\"" + setup + "\"/>",
              text, flags=re.S)
sys.stdout.write(text.replace("</PROPERTIES>", "<VALUE name=\"note\" val=\"&lt;b&gt;bold text\"/></PROPERTIES>"))
' "$work/good.settings" > "$settings"
grep -q 'audioOutputDeviceName=&quot;system audio' "$settings" || die "the odd audio setup was not written"
rm -f "$HOME/.lumenfold/"*.damaged
start_program
# The default device: JACK here, where ALSA lists no device.
wait_for_jack_client
shoot odd-value
check "odd value: window" window "$out/odd-value.png" "$X" "$Y" "$W" "$H"
check "odd value: the stored preset is shown" same "$out/renamed.png" "$out/odd-value.png" \
  $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"
exit_program
[ -z "$(ls "$HOME/.lumenfold/"*.damaged 2> /dev/null)" ] || die "odd value: the settings file was moved aside"
stored_state_has 'E2E Preset' || die "odd value: the stored presets were lost"
output_has setting "$settings" note '<b>bold text' || die "odd value: the note edited by hand was lost"
output_has setting "$settings" audioSetup '"system audioInputDeviceName=' \
  && die "odd value: the audio setup missing a quote was stored again"
echo "   the file stayed, the presets and the note were kept, the default device played"

step "30. a name typed at once into a save chooser is the file written, with the chooser's extension"
# No click into the chooser: its file-name field has the keyboard focus with the name there
# selected (no preset file is remembered here: "untitled.fxp"), and the typed name replaces it.
cp "$work/good.settings" "$settings"
start_program
# Waits up to 5 s for the chooser to close; fails with $1 when it stays.
chooser_closes() {
  for _ in $(seq 25); do
    xdotool search --onlyvisible --name '^Save Preset \(' > /dev/null 2>&1 || return 0
    sleep 0.2
  done
  die "$1"
}
open_save_preset() {
  menu 0 4
  main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
  find_dialog '^Save Preset \('
}
open_save_preset
shoot_raw save-at-once-opened
xdotool type --delay 2 e2e-at-once
sleep 0.3
shoot_raw save-at-once-typed
check "the typed name shows in the chooser" differ "$out/save-at-once-opened.png" \
  "$out/save-at-once-typed.png" "$DX" "$DY" "$DW" "$DH"
xdotool key Return
chooser_closes "the chooser stayed open after the name typed at once and Return"
# The program writes the file once the chooser has gone (through a temporary file beside it,
# renamed at the end): up to 5 s for it to appear.
for _ in $(seq 25); do
  [ -n "$(find "$HOME" "$out" -name e2e-at-once.fxp)" ] && break
  sleep 0.2
done
written=$(find "$HOME" "$out" -name 'e2e-at-once*')
[ "$(wc -l <<< "$written")" = 1 ] && [ "${written##*/}" = e2e-at-once.fxp ] \
  || die "the name typed at once was not written with its extension: ${written:-no file}"
check "the preset typed at once" fxp "$written" "E2E Preset"
# The same name typed at once again, into the chooser that now starts at that file: the question
# before replacing names the file with the extension (the bare name is no file), and Escape
# declines it, back in the chooser.
open_save_preset
xdotool type --delay 2 e2e-at-once
xdotool key Return
find_dialog '^File already exists$'
shoot_raw save-overwrite-question
xdotool key Escape
sleep 0.5
xdotool search --onlyvisible --name '^File already exists$' > /dev/null 2>&1 \
  && die "Escape left the question open"
# Into the file-name field with a click, as choose_file does; Escape still closes the chooser.
find_dialog '^Save Preset \('
click_at $((DX + DW / 2)) $((DY + DH - 62))
xdotool key Escape
chooser_closes "Escape after a click into the file-name field left the chooser open"
sleep 0.5
[ "$(find "$HOME" "$out" -name 'e2e-at-once*')" = "$written" ] || die "a declined save wrote a file"
exit_program
stored_state_has "lastUsedFileNameWinfxp=\"$written\"" || die "the preset typed at once is not the remembered one"
echo "   the name typed at once, with no click, was written as ${written##*/} and remembered; the"
echo "   question before replacing it named that file; Escape after a click into the field closed the chooser"

step "31. values edited by hand that the next start could not read are dropped alone"
# A file the program wrote, with values typed by hand that the properties file reads but would
# write back in a form the next start refuses (a note of one element whose name begins with a
# digit, an element with an attribute named so, 64 nested elements, text before an element that
# holds one, which the read of the file wrote with a line end it lacks) or could not even parse
# safely when it saves (an instruction followed by text, which it loops on, and 40,000 nested
# elements). Each is dropped at the start with a line on stderr naming it; a note that is not XML
# is kept. The preset renamed in that run is shown and stored after the next start, and nothing
# is moved aside.
dropped_keys="note odd deep text junk deeper"
/usr/bin/python3 -c '
import sys
text = open(sys.argv[1]).read()
values = {
    "note": "&lt;1/&gt;",
    "odd": "&lt;a 1=&quot;x&quot;/&gt;",
    "deep": "&lt;a&gt;" * 64 + "&lt;/a&gt;" * 64,
    "text": "&lt;a&gt;t&lt;b&gt;&lt;c/&gt;&lt;/b&gt;&lt;/a&gt;",
    "junk": "&lt;a&gt;&lt;?x?&gt;b&lt;/a&gt;",
    "deeper": "&lt;a&gt;" * 40000 + "&lt;/a&gt;" * 40000,
    "kept": "&lt;b&gt;bold text",
}
edits = "".join("<VALUE name=\"%s\" val=\"%s\"/>" % item for item in values.items())
sys.stdout.write(text.replace("</PROPERTIES>", edits + "</PROPERTIES>"))
' "$work/good.settings" > "$settings"
rm -f "$HOME/.lumenfold/"*.damaged
log_start=$(($(wc -l < "$out/program.log") + 1))
start_program
wait_for_jack_client
shoot hand-edited
check "hand edits: the stored preset is shown" same "$out/renamed.png" "$out/hand-edited.png" \
  $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"
type_preset_name "E2E Beside Hand Edits"
xdotool key Return
sleep 0.8
shoot hand-edited-renamed
exit_program
for key in $dropped_keys; do
  tail -n +"$log_start" "$out/program.log" | grep -q "^lumenfold: the value \"$key\" in the settings file $settings " \
    || die "hand edits: no line on stderr says that the value \"$key\" was dropped"
done
log_start=$(($(wc -l < "$out/program.log") + 1))
start_program
wait_for_jack_client
shoot hand-edited-restarted
check "hand edits: the renamed preset is shown after the restart" same "$out/hand-edited-renamed.png" \
  "$out/hand-edited-restarted.png" $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"
exit_program
[ -z "$(ls "$HOME/.lumenfold/"*.damaged 2> /dev/null)" ] || die "hand edits: the settings file was moved aside"
if tail -n +"$log_start" "$out/program.log" | grep -q '^lumenfold: '; then
  die "hand edits: the restart said: $(tail -n +"$log_start" "$out/program.log" | grep '^lumenfold: ' | head -n 1)"
fi
stored_state_has 'n="E2E Beside Hand Edits"' || die "hand edits: the renamed preset was not stored"
output_has setting "$settings" kept '<b>bold text' || die "hand edits: the note that is not XML was lost"
for key in $dropped_keys; do
  if "${checks[@]}" setting "$settings" "$key" > /dev/null 2>&1; then die "hand edits: the value \"$key\" was stored again"; fi
done
echo "   the six values were dropped with a line each, the note kept; the renamed preset was read after the restart"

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

echo "e2e: all checks passed; screenshots in $out"
