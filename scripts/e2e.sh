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
#    document in place of the bank's, random bytes, text that is not base64 (each moved aside
#    with its file); an unknown audio device; a settings file that is not XML, one of 40,000 nested elements (moved aside to
#    lumenfold.settings.damaged), one the XML parser loops on, one with a value the properties
#    file's read writes with a line end it lacks, and none at all. Each starts the window at its
#    size (each file moved aside with a box over it that says so, the others with none), which
#    exits cleanly and stores the factory state again.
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
#    opens with the factory state and a box over it (checked in a screenshot), one line on stderr
#    says the file could not be read nor moved aside, and the exit is clean and leaves the file as
#    it was.
# 14. Started with SIGHUP ignored (nohup): SIGHUP leaves the program running; SIGTERM then ends
#    it with status 0 and the renamed preset stored.
# 15. A home folder that cannot be made (a file stands where it would be): "Exit" shows a box
#    saying that the settings were not saved, then ends with status 0, and one line on stderr
#    names the settings file it could not write.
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
#    declines; Escape after a click into the file-name field closes the chooser, and so does
#    Escape in the folder box at the top, reached by Tab from the field ("Save Preset As..." and
#    "Load Preset...").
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
# 35. A nearly full disk at exit (a home folder on a 512 KiB tmpfs; skipped where none can be
#    mounted): with the free space swept in 4 KiB steps across the last buffer of the settings
#    file's write, the renamed preset is written whole with no box, or the old file is kept byte
#    for byte and a box at "Exit" and one line on stderr say so; both happen in the sweep.
# 36. A stored state damaged by one character (one base64 character taken from its middle; a
#    second, damaged copy after the good one): the factory preset shows, the file goes aside whole
#    to lumenfold.settings.damaged with one line on stderr and a box naming it, the exit writes a
#    new file and the next start says nothing.
# 37. A settings file that is a relative symbolic link to a folder of the user's own: the stored
#    preset shows, the exit writes the renamed preset into the linked file, and the link stays.
# 38. Under openbox, with the desktop's own chooser (a zenity stand-in, scripts/e2e/zenity.py, on
#    the program's PATH alone): "Save Preset As..." runs it without its own question before a
#    file is replaced; its window is a modal transient of the program's window, above it; under
#    it the window takes no input (Settings > "Restore Defaults" does not open, a click brings the
#    chooser to the front, a second chooser does not open); the name "E2E Pad v1.2" is written
#    as "E2E Pad v1.2.fxp"; a close request to the window while the chooser is open closes the
#    chooser and ends the program with status 0, its state stored.
# 39. A home folder whose .lumenfold is a link to a folder kept elsewhere, in which the settings
#    file is a relative link to ../shared/lumenfold.settings: the stored preset shows, the exit
#    writes the renamed preset into the file the system reads (not into a ~/shared made for it),
#    and both links stay.
# 40. A settings file that is not XML: the window opens with one box over it that names the copy
#    moved aside (start-box.png, checked: over the window, centred, sized to its lines of text,
#    on top), the exit writes a new file; a close request from the title bar when the settings
#    cannot be written (a full tmpfs as root, else a folder without write permission): a box
#    says why (close-box.png, checked alike), then status 0, the old file kept and one line on
#    stderr with the reason.
# 41. A second key that types a space (xmodmap: keycode 94 = space, the space bar keeps 65) held
#    on a grid cell with key autorepeat on: its chord sounds until its release and is struck once,
#    its peak within 2 dB of the space bar's held the same way.
# 42. Under openbox, in a KDE session (KDE_FULL_SESSION=true) with a kdialog stand-in (the same
#    script, run as kdialog) on the program's PATH alone: "kdtwice.fxp" typed over an existing
#    file is asked about once (kdialog's own question; the program does not ask again about the
#    file kdialog returned); "KD v1.2" over "KD v1.2.fxp", a file kdialog never saw, is asked
#    about by the program alone, and declined the chooser opens again at that file; at each run
#    the chooser is a modal transient of the program's window, while the window of a browser
#    that Help > "Product home" started before (the script as xdg-open) is left untied.
# 29. Idle: the program's CPU time over 60 s of audio with nothing played, measured over the same
#    60 s as that of a plain JUCE window with a silent JACK client beside it
#    (app/tools/ZylIdleReference.cpp), both printed per thread, with the program's excess over the
#    reference against its target of 0.6 % of a core; it fails only far above (2 %). After the
#    idle minute a tooltip still shows.
#
# Screenshots and logs go to build-e2e/ (LUMENFOLD_E2E_OUT overrides). First installs what is
# missing of scripts/packages.txt and scripts/packages-e2e.txt (only then does it need apt, the
# network and root). It runs on a virtual display of its own, or, to be watched, on the display
# LUMENFOLD_E2E_DISPLAY names: one with no window manager and nothing else on it, at least
# 1280x1024 at 24 bits (a Xephyr window). LUMENFOLD_E2E_IDLE_MARGIN moves step 29's bound.
# Exits non-zero on the first failed check. A failed check that times the program (sound,
# silence, held, quiet) says how late it was and gives an account of that time:
# the recorder's late blocks, the load, how long the input commands (xdotool) took, and how long
# the run's shell with its commands, the program, the display server, the JACK server and the
# recorder ran and waited for a CPU, as scripts/e2e/monitor.py saw them every 0.2 s; its reading
# sets the seconds the check was late against those waits, so that a busy machine or a late
# input is told from a slow program; any other failure gives the same account of the 10 s
# before it. Each step's line gives the seconds since the run began. A run killed outright
# (kill -9) leaves nothing behind: its watchdog ends what it started.
#
# The steps live in groups, sourced in this order from scripts/e2e/<group>.sh after the helpers
# of scripts/e2e/lib.sh: start (1 to 6), settings (7, 9, 10, 13, 14, 15, 28, 31, 35 to 37, 39,
# 40), controls (8, 11, 12, 16 to 20), presses (21 to 25, 32 to 34, 41), choosers (26, 27, 30,
# 38, 42) and idle (29). Steps 1 to 6 leave the state the later groups start from (the renamed
# preset stored, its screenshot); a group run without them makes that state first, in a short
# run of the program.
# LUMENFOLD_E2E_PART names what runs: all (the default), a group or a list of groups
# ("settings,choosers"), or main, all but presses. Steps 21 to 25, 32 to 34 and 41 depend on no
# other step: LUMENFOLD_E2E_PART=presses runs them alone beside a run with
# LUMENFOLD_E2E_PART=main, so that two runs side by side do the whole (each with a JACK server and
# lock of its own, named by LUMENFOLD_E2E_NAME, an output folder of its own and, run as root, a
# /dev/shm of its own for JACK's sockets). LUMENFOLD_E2E_STARTED names a file touched once the
# run's first window has shown, for the other run to start after it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
e2e_part=${LUMENFOLD_E2E_PART:-all}
e2e_name=${LUMENFOLD_E2E_NAME:-lumenfold-e2e}
build=$(cd "${1:-$top/build}" 2>/dev/null && pwd || echo "${1:-$top/build}")
out=${LUMENFOLD_E2E_OUT:-$top/build-e2e}
program="$build/app/lumenfold"
checks=(/usr/bin/python3 "$top/scripts/e2e/checks.py")
. "$top/scripts/e2e/lib.sh"

# Refuses a display the steps cannot run on: one that does not open, one smaller than the virtual
# display's 1280 x 1024 or of another depth than 24 bits (the checks read colours), one where a
# window manager runs (the steps need none, and start openbox themselves where they need one).
own_display_usable() {
  local info size depth
  info=$(xdpyinfo 2> /dev/null) || { echo "the display $DISPLAY cannot be opened"; return 1; }
  size=$(sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p' <<< "$info" | head -n 1)
  depth=$(sed -n 's/^ *depth of root window: *\([0-9]*\) planes.*/\1/p' <<< "$info" | head -n 1)
  size=${size:-0x0}
  if [ "${size%x*}" -lt 1280 ] || [ "${size#*x}" -lt 1024 ] || [ "$depth" != 24 ]; then
    echo "the display $DISPLAY is ${size} at ${depth} bits: it needs at least 1280x1024 at 24 bits"
    return 1
  fi
  # Only one client at a time may redirect the root window's children: the window manager.
  python3 -c 'import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
refused = []
handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: refused.append(1) or 0)
x11.XSetErrorHandler(handler)
display = x11.XOpenDisplay(None)
x11.XSelectInput(display, x11.XDefaultRootWindow(display), 1 << 20)
x11.XSync(display, 0)
sys.exit(1 if refused else 0)' || {
    echo "a window manager runs on the display $DISPLAY: the steps need a display without one"
    return 1
  }
}

if [ -z "${LUMENFOLD_E2E_INNER:-}" ]; then
  "$top/scripts/ensure-packages.sh" "$top/scripts/packages.txt" "$top/scripts/packages-e2e.txt"
  if [ ! -x "$program" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build "$build" --target lumenfold
  fi
  # LUMENFOLD_E2E_DISPLAY names a display to run on in place of a virtual one of the run's own,
  # for watching the run: a display of its own with nothing else on it (a Xephyr window).
  if [ -n "${LUMENFOLD_E2E_DISPLAY:-}" ]; then
    export DISPLAY=$LUMENFOLD_E2E_DISPLAY LUMENFOLD_E2E_INNER=own
    why=$(own_display_usable) || { echo "e2e.sh: LUMENFOLD_E2E_DISPLAY=$DISPLAY: $why" >&2; exit 1; }
    if [ "$(id -u)" = 0 ] && unshare -m true 2> /dev/null; then
      exec unshare -m bash -c 'mount -t tmpfs -o mode=1777 lumenfold-e2e-shm /dev/shm &&
        exec "$0" "$1"' "$0" "$build"
    fi
    exec "$0" "$build"
  fi
  export LUMENFOLD_E2E_INNER=xvfb-run
  # JACK names a client's socket in /dev/shm after the client alone, not after its server: two
  # runs side by side, each with a server of its own, open clients of one name (the program's
  # JUCEJack, the JuceJackDummy of each device scan, the recorder) and may take each other's
  # socket as one opens while the other opens or closes. Where the run may make a mount
  # namespace (as root), it gets a /dev/shm of its own.
  # The run proper ends with the xvfb-run that runs it (killed, it leaves its display server
  # and its child behind): its watchdog then ends what it started (see start_watchdog).
  if [ "$(id -u)" = 0 ] && unshare -m true 2> /dev/null; then
    exec unshare -m bash -c 'mount -t tmpfs -o mode=1777 lumenfold-e2e-shm /dev/shm &&
      exec xvfb-run -a -s "-screen 0 1280x1024x24" setpriv --pdeathsig KILL "$0" "$1"' "$0" "$build"
  fi
  exec xvfb-run -a -s "-screen 0 1280x1024x24" setpriv --pdeathsig KILL "$0" "$build"
fi

rm -rf "$out"
mkdir -p "$out/files"
work=$(mktemp -d)
# The program's settings live in the home folder (~/.lumenfold): a home of our own.
export HOME="$work/home"
settings="$HOME/.lumenfold/lumenfold.settings"
mkdir -p "$HOME/.lumenfold"
# Every process the run starts carries this mark in its environment: once the run is gone, also
# when it was killed outright (kill -9 runs no trap), its watchdog ends those still there, so
# that no JACK server, recorder or program of it lives on holding the lock below.
export LUMENFOLD_E2E_RUN="$e2e_name:$$"
start_watchdog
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
# processes it watches are named in $watched as they start: the display server and the run's
# shell now, the JACK server, the recorder and the program later. Each xdotool command's start
# and end go to input.txt beside them (lib.sh's xdotool).
watched="$work/watched"
if [ "$LUMENFOLD_E2E_INNER" = xvfb-run ]; then
  watch_process display "$(pgrep -P "$PPID" -x Xvfb | head -n 1 || true)"
else
  # A display named to run on may reset when its last client goes, as between two steps, and
  # refuse connections for that moment (Xephyr does): the run holds one of its own open, which
  # ends with the run.
  setpriv --pdeathsig TERM xprop -root -spy > /dev/null 2>&1 &
fi
# The input side: this shell and the commands it runs (xdotool makes the input and the shell
# times it), so that a late input is not taken for a slow program.
watch_process input "$$+"
/usr/bin/python3 "$top/scripts/e2e/monitor.py" "$out/monitor.txt" "$watched" $$ \
  >> "$out/monitor.log" 2>&1 &

jackd_pid= recorder_pid= program_pid= reference_pid=
trap cleanup EXIT

step "starting jackd (dummy driver, 44100 Hz, 512 samples) and the recorder"
start_jack

# The groups of steps, in the order a whole run takes them (scripts/e2e/<group>.sh). The first
# leaves the state the others start from; a group run alone makes that state first.
groups=(start settings controls presses choosers idle)
case $e2e_part in
  all) run_groups=("${groups[@]}") ;;
  main) run_groups=(start settings controls choosers idle) ;;
  *)
    IFS=', ' read -ra run_groups <<< "$e2e_part"
    for group in "${run_groups[@]}"; do
      [[ " ${groups[*]} " == *" $group "* ]] \
        || die "LUMENFOLD_E2E_PART=$e2e_part: no group \"$group\" (all, main, or of: ${groups[*]})"
    done
    ;;
esac

# The state the steps after the first group start from, as steps 1 to 6 leave it: the settings
# with the JACK setup, the window's place and the preset renamed "E2E Preset" ($work/kept.settings
# and $work/good.settings), and renamed.png, the window showing that name with the pointer off it.
# A group run without the first makes them in a short run of the program.
base_state() {
  if [ ! -e "$work/kept.settings" ]; then
    step "the state the first steps leave: a renamed preset, stored at the exit"
    write_settings
    start_program
    wait_for_jack_client
    type_preset_name "E2E Preset"
    xdotool key Return
    sleep 0.8
    xdotool mousemove 5 5
    sleep 0.5
    shoot renamed
    exit_program
    stored_state_has 'E2E Preset' || die "the stored state lacks the renamed preset"
    cp "$settings" "$work/kept.settings"
  fi
  [ -e "$work/good.settings" ] || cp "$work/kept.settings" "$work/good.settings"
}

for group in "${run_groups[@]}"; do
  case $group in start | presses) ;; *) base_state ;; esac
  . "$top/scripts/e2e/$group.sh"
done

echo "e2e ($e2e_part: ${run_groups[*]}): all checks passed; screenshots in $out"
