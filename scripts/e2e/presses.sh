# Sourced by scripts/e2e.sh (its functions, the JACK server and the recorder ready): steps 21 to
# 25, the presses whose release goes elsewhere, the latch with two presses, quick clicks, a
# pointer that comes back and a glissando; 32 to 34, a quick pass between the views and the
# window manager's switcher (under openbox), and two quick taps; 41, a second key mapped to
# space. Each starts and ends a program of its own.

# Another X window, for the keyboard focus to go to (sets other_window and other_pid), and the
# program's window (main_window), which takes the focus back with focus_program.
open_other_window() {
  main_window=$(xdotool search --onlyvisible --name '^lumenfold$' | head -n 1)
  xmessage -geometry +1150+950 "another program" > /dev/null 2>&1 &
  other_pid=$!
  other_window=
  for _ in $(seq 50); do
    other_window=$(xdotool search --onlyvisible --name '^xmessage$' 2> /dev/null | head -n 1) && [ -n "$other_window" ] && break
    sleep 0.2
  done
  [ -n "$other_window" ] || die "no other window to give the focus to"
}
focus_program() { timeout 5 xdotool windowfocus --sync "$main_window" || true; sleep 0.3; }

# Holds the space bar 1.5 s where the pointer rests; checks, under the label $1, that it sounds at
# once, until its release, and is silent after it.
space_bar_sounds_until_its_release() {
  local start released
  start=$(now)
  xdotool keydown space
  sleep 1.5
  released=$(now)
  xdotool keyup space
  sleep 2.5
  check "$1: sound (s)" sound "$levels" "$start" 1.0 0.01
  check "$1: sound until its release" held "$levels" "$(later "$start" 0.4)" "$released" 0.01
  check "$1: silence after its release (s)" silence "$levels" "$released" 2.4 0.0005
}

step "21. a press whose release the program does not hear ends all the same"
# Without a window manager another X window takes the keyboard focus, as Alt+Tab would give it.
# Under "Trigger cell": the space bar held over a grid cell and let go in the other window; a
# mouse button held on a cell and let go while the window is unmapped (as a minimised window is):
# each chord stops, and with the window back and the pointer off it nothing stays lit. Then, the
# focus back, the next press of the space bar sounds at once. Last, Alt pressed in the program
# and let go in the other window (as Alt+Tab leaves it): the space bar still sounds.
start_factory_program
xset r on
xset r rate 250 30
open_other_window
play_area="$((X + 7)) $((Y + 60)) 680 505"
focus_program
xdotool mousemove 5 5
sleep 0.5
shoot lost-before
# The space bar held over the cell and let go in the other window.
xdotool mousemove $((X + grid_x)) $((Y + grid_y))
sleep 0.5
start=$(now)
xdotool keydown space
sleep 1
timeout 5 xdotool windowfocus --sync "$other_window" || true
sleep 0.3
released=$(now)
xdotool keyup space
sleep 3
check "space bar: sound after its press (s)" sound "$levels" "$start" 1.0 0.01
check "space bar let go in another window: silence after it (s)" silence "$levels" "$released" 2.9 0.0005
shoot lost-space-away
focus_program
xdotool mousemove 5 5
sleep 0.5
shoot lost-space-back
check "space bar let go in another window: nothing stays lit" same "$out/lost-before.png" \
  "$out/lost-space-back.png" $play_area
# The next press of the space bar sounds.
xdotool mousemove $((X + grid_x)) $((Y + grid_y))
sleep 0.5
space_bar_sounds_until_its_release "the next space-bar press"
# The mouse button held on the cell and let go while the window is unmapped.
start=$(now)
xdotool mousedown 1
sleep 1
xdotool windowunmap --sync "$main_window"
sleep 0.3
released=$(now)
xdotool mouseup 1
sleep 3
check "mouse button: sound after its press (s)" sound "$levels" "$start" 1.0 0.01
check "mouse button let go with the window unmapped: silence after it (s)" silence "$levels" \
  "$released" 2.9 0.0005
xdotool windowmap --sync "$main_window"
sleep 0.5
focus_program
xdotool mousemove 5 5
sleep 0.5
shoot lost-button-back
check "mouse button let go with the window unmapped: nothing stays lit" same "$out/lost-before.png" \
  "$out/lost-button-back.png" $play_area
# Alt pressed in the program and let go in the other window, as after Alt+Tab, whose Alt release
# the window manager takes: the framework still believes Alt down once the focus is back, and
# the space bar, judged by the keys really down, sounds all the same.
xdotool mousemove $((X + grid_x)) $((Y + grid_y))
sleep 0.5
xdotool keydown alt
sleep 0.3
timeout 5 xdotool windowfocus --sync "$other_window" || true
sleep 0.3
xdotool keyup alt
sleep 0.3
focus_program
space_bar_sounds_until_its_release "Alt let go in another window, then the space bar"
stop_process "$other_pid"
exit_program

step "22. the latch ends with \"Trigger cell\" when nothing holds it, and not before"
# Under "Trigger & hold cell" a chord is latched by the space bar held over a grid cell, whose
# release then goes elsewhere: to another window that took the keyboard focus, to the open list
# of the On Click combo, or to the "Restore Defaults" warning box (closed by Escape). Each time
# the chord sounds on, latched, and stops when On Click goes back to "Trigger cell". Then, with
# the wheel assigned to On Click: the mouse button down on a grid cell, the space bar down, the
# mouse button up, and a wheel notch up ("Trigger cell"): the chord sounds on while the space bar
# is down and stops at its release.
start_factory_program
# No key repeats while the space bar is let go into a list or a box: they would reach it.
xset r off
open_other_window
focus_program
on_click_text_x=880
for way in window list box; do
  click_at $((X + increase_x)) $((Y + on_click_y))
  sleep 0.5
  xdotool mousemove $((X + grid_x)) $((Y + grid_y))
  sleep 0.5
  start=$(now)
  xdotool keydown space
  sleep 1
  case $way in
    window)
      timeout 5 xdotool windowfocus --sync "$other_window" || true
      sleep 0.3
      xdotool keyup space
      sleep 0.5
      focus_program
      ;;
    list)
      click_at $((X + on_click_text_x)) $((Y + on_click_y))
      sleep 0.5
      xdotool keyup space
      sleep 0.5
      xdotool key Escape
      sleep 0.5
      ;;
    box)
      menu 1 3
      main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
      find_dialog '^Warning$'
      xdotool keyup space
      sleep 0.5
      xdotool key Escape
      sleep 0.8
      xdotool search --onlyvisible --name '^Warning$' > /dev/null 2>&1 && die "$way: the warning did not close"
      ;;
  esac
  click_at $((X + decrease_x)) $((Y + on_click_y))
  changed=$(now)
  sleep 3
  check "$way: the latched chord sounds until On Click changes" held "$levels" "$(later "$start" 0.4)" \
    "$(later "$changed" -0.4)" 0.01
  check "$way: the space bar let go there, silence after \"Trigger cell\" (s)" silence "$levels" \
    "$changed" 2.9 0.0005
done
stop_process "$other_pid"
xset r on
xset r rate 250 30
on_click_to_hold_with_the_wheel
xdotool mousemove $((X + grid_x)) $((Y + grid_y))
sleep 0.5
start=$(now)
xdotool mousedown 1
sleep 0.5
xdotool keydown space
sleep 0.5
xdotool mouseup 1
sleep 0.3
xdotool click 4
sleep 1.5
released=$(now)
xdotool keyup space
sleep 2.5
check "sound after the press (s)" sound "$levels" "$start" 1.0 0.01
check "sound while the space bar is down, through the notch" held "$levels" \
  "$(later "$start" 0.4)" "$released" 0.01
check "silence after the space bar's release (s)" silence "$levels" "$released" 2.4 0.0005
exit_program

step "23. quick clicks sound"
# Under "Trigger cell" a click whose press and release come back to back (a touchpad's tap)
# plays its chord: eight such clicks, four on a grid cell and four on a piano key, each after the
# last one's sound has died down (its release rings for about a second). Then, under "Trigger &
# hold cell" with the wheel on On Click, three taps on a grid cell each followed at once by a
# wheel notch up to "Trigger cell" (a notch down goes back after each): each tap sounds, and dies
# down. The piano played last: the first tap also moves the play focus to the grid, which under
# "Trigger & hold cell" only a click does.
start_factory_program
for target in grid piano; do
  case $target in
    grid) tx=$((X + grid_x)) ty=$((Y + grid_y)) ;;
    piano) tx=$((X + piano_x)) ty=$((Y + piano_y)) ;;
  esac
  xdotool mousemove "$tx" "$ty"
  sleep 0.5
  for n in $(seq 4); do
    start=$(now)
    xdotool click 1
    sleep 2
    check "$target: quick click $n sounds (s)" sound "$levels" "$start" 0.6 0.01
    check "$target: quick click $n dies down (s)" silence "$levels" "$start" 1.9 0.01
  done
done
on_click_to_hold_with_the_wheel
xdotool mousemove $((X + grid_x)) $((Y + grid_y))
sleep 0.5
for n in $(seq 3); do
  start=$(now)
  xdotool mousedown 1 mouseup 1 click 4
  sleep 2
  check "tap and a notch to \"Trigger cell\" $n: sound (s)" sound "$levels" "$start" 0.6 0.01
  check "tap and a notch to \"Trigger cell\" $n: dies down (s)" silence "$levels" "$start" 1.9 0.01
  xdotool click 5
  sleep 0.5
done
exit_program

step "24. \"Midi triggers hovered cell\": a pointer that comes back plays at once"
# With the trigger "Midi triggers hovered cell" and the factory demo track playing, the pointer
# sweeps onto a grid cell (its chords sound), jumps off the window and straight back onto the
# same point, and rests there: the chords sound on at once, with no move needed.
start_factory_program
click_at $((X + increase_x)) $((Y + trigger_y))
sleep 0.3
click_at $((X + increase_x)) $((Y + trigger_y))
sleep 0.3
hover_start_x=446 hover_start_y=41
click_at $((X + hover_start_x)) $((Y + hover_start_y))
sleep 0.3
click_at $((X + hover_start_x)) $((Y + hover_start_y))
for dx in 40 30 20 10 0; do
  xdotool mousemove $((X + grid_x + dx)) $((Y + grid_y))
  sleep 0.1
done
sleep 2
start=$(now)
sleep 1.5
check "the hovered cell plays the track (s)" sound "$levels" "$start" 1.5 0.01
for round in 1 2; do
  xdotool mousemove 5 5
  sleep 0.05
  xdotool mousemove $((X + grid_x)) $((Y + grid_y))
  back=$(now)
  sleep 3.5
  # From 1.5 s on: the chords that sounded before the pointer left have rung out by then.
  check "round $round: the track plays on the cell the pointer came back to (s)" sound "$levels" \
    "$(later "$back" 1.5)" 2 0.01
done
exit_program

step "25. a glissando over the piano at the factory gain stays within full scale"
# The factory program, its gain at -4.0 dB: a press on the lowest key of the on-screen piano (its
# white keys span x 40 to 662 of the window), then the pointer moves right 9 px every 50 ms across
# the keys and lets go on the last. Each key it reaches plays a new chord while the earlier ones
# still ring (their release is 0.7 s).
start_factory_program
glissando_from=44 glissando_to=660
glissando=()
for ((x = glissando_from + 9; x <= glissando_to; x += 9)); do
  glissando+=(sleep 0.05 mousemove $((X + x)) $((Y + piano_y)))
done
xdotool mousemove $((X + glissando_from)) $((Y + piano_y))
sleep 0.3
start=$(now)
# A picture of the keys lit half-way through.
(sleep 2; shoot_raw glissando) &
xdotool mousedown 1 "${glissando[@]}"
released=$(now)
xdotool mouseup 1
wait $!
sleep 2
check "sound after the press (s)" sound "$levels" "$start" 1.0 0.01
check "the glissando's peak, up to 2 s after the release, is at most full scale" peak "$levels" \
  "$start" "$(later "$released" 2)" 1.0
exit_program

# Ends openbox, then the program through "Exit", its menu found where the window is left.
exit_program_and_window_manager() {
  stop_window_manager
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$main_window")"
  W=$WIDTH H=$HEIGHT
  focus_program
  exit_program
}

step "32. a quick pass over the piano and back leaves the grid playing (under openbox)"
# Under "Trigger cell" the pointer chooses the view that plays. The pointer rests on a grid cell,
# passes over the piano and back in one command, and 0.3 s later the space bar is held 0.5 s: it
# sounds, four times out of four.
start_window_manager
start_factory_program
main_window=$(xdotool search --onlyvisible --name '^lumenfold$' | head -n 1)
focus_program
for n in $(seq 4); do
  xdotool mousemove $((X + grid_x)) $((Y + grid_y))
  sleep 0.5
  xdotool mousemove --window "$main_window" "$piano_x" "$piano_y" \
    mousemove --window "$main_window" "$grid_x" "$grid_y"
  sleep 0.3
  start=$(now)
  xdotool keydown space
  sleep 0.5
  xdotool keyup space
  sleep 1.5
  check "pass $n: the space bar sounds on the grid (s)" sound "$levels" "$start" 0.5 0.01
done
exit_program_and_window_manager

step "33. the space bar let go while openbox's switcher holds the keyboard ends its chord"
# Another window open; the space bar held on a grid cell; Alt down and Tab: openbox's window
# switcher grabs the keyboard (the focus stays). The space bar let go with Alt still held: the
# chord stops at once (its release rings out within a second), before Alt goes up.
start_window_manager
start_factory_program
xset r on
xset r rate 250 30
open_other_window
focus_program
xdotool mousemove $((X + grid_x)) $((Y + grid_y))
sleep 0.5
start=$(now)
xdotool keydown space
sleep 0.8
xdotool keydown alt
sleep 0.2
xdotool key Tab
sleep 0.4
released=$(now)
xdotool keyup space
sleep 2.5
xdotool keyup alt
sleep 0.5
check "switcher: sound before (s)" sound "$levels" "$start" 1.0 0.01
check "switcher: silence after the space bar's release, Alt held (s)" silence "$levels" "$released" 2.4 0.0005
stop_process "$other_pid"
exit_program_and_window_manager

step "34. two quick taps of the space bar are two presses"
# Under "Trigger & hold cell" a tap of the space bar latches the chord of the cell under the
# pointer. Two taps, on middle C and then on the C an octave above (to its right), with the
# pointer moved between them in the same command (the second press comes a few milliseconds
# after the first release): the grid shows what it shows after the same two taps half a second
# apart, the second cell's chord latched, not the first's.
start_factory_program
main_window=$(xdotool search --onlyvisible --name '^lumenfold$' | head -n 1)
focus_program
play_area="$((X + 7)) $((Y + 60)) 680 505"
click_at $((X + increase_x)) $((Y + on_click_y))
sleep 0.3
second_x=$((grid_x + 83))
xdotool mousemove $((X + grid_x)) $((Y + grid_y))
sleep 0.3
xdotool key space
sleep 0.5
xdotool mousemove $((X + second_x)) $((Y + grid_y))
sleep 0.3
xdotool key space
sleep 0.5
xdotool mousemove 5 5
sleep 0.5
shoot taps-slow
xdotool mousemove $((X + grid_x)) $((Y + grid_y))
sleep 0.3
xdotool key space
sleep 0.5
xdotool mousemove 5 5
sleep 0.5
shoot taps-first
check "a tap on another cell latches its chord" differ "$out/taps-slow.png" "$out/taps-first.png" $play_area
xdotool mousemove $((X + grid_x)) $((Y + grid_y))
sleep 0.3
xdotool keydown space keyup space mousemove $((X + second_x)) $((Y + grid_y)) keydown space keyup space
sleep 0.5
xdotool mousemove 5 5
sleep 0.5
shoot taps-quick
check "two quick taps: the second cell's chord is latched" same "$out/taps-slow.png" "$out/taps-quick.png" $play_area
exit_program

step "41. a second key that types a space, held with key repeat on, strikes its chord once"
# A key mapped to space beside the space bar (xmodmap: keycode 94, left of Z on a PC keyboard;
# the space bar keeps keycode 65) before the program starts, held on a grid cell with key repeat
# on, plays as the space bar does: its chord sounds from the press to the release, struck once,
# so that the level does not climb with each repeat. The space bar held the same way first: the
# second key's peak stays near its own. Then the key mapped back while the program runs: held,
# it plays nothing. The mapping is put back. xdotool reaches a key by keysym alone, which is the
# space bar's: the second key is pressed by its keycode (scripts/e2e/xkey.py), timed as an input
# command as xdotool's are. The display server puts its first mapping back when its last client
# goes: a client (xclose.py hold) keeps it through the step.
second_space_key=94
xkey() {
  local started=$EPOCHREALTIME status=0
  /usr/bin/python3 "$top/scripts/e2e/xkey.py" "$@" || status=$?
  echo "$started $EPOCHREALTIME xkey" >> "$out/input.txt"
  return "$status"
}
/usr/bin/python3 "$top/scripts/e2e/xclose.py" hold &
keeper_pid=$!
sleep 0.5
kill -0 "$keeper_pid" 2> /dev/null || die "no client to keep the display's mapping"
kept_mapping=$(xmodmap -pke | grep -E "^keycode +$second_space_key =") \
  || die "no mapping of keycode $second_space_key to put back"
xmodmap -e "keycode $second_space_key = space"
xmodmap -pke | grep -E "^keycode +$second_space_key = space( |$)" > /dev/null \
  || die "keycode $second_space_key was not mapped to space"
start_factory_program
xset r on
xset r rate 250 30
xdotool mousemove $((X + grid_x)) $((Y + grid_y))
sleep 0.5
for key in "space bar" "keycode $second_space_key"; do
  start=$(now)
  if [ "$key" = "space bar" ]; then xdotool keydown space; else xkey down $second_space_key; fi
  # A picture of the chord lit while the key repeats.
  [ "$key" = "space bar" ] || (sleep 1; shoot_raw second-space-key-held) &
  sleep 2
  released=$(now)
  if [ "$key" = "space bar" ]; then xdotool keyup space; else xkey up $second_space_key; fi
  sleep 2.5
  check "$key: sound (s)" sound "$levels" "$start" 1.0 0.01
  check "$key: sound until its release" held "$levels" "$(later "$start" 0.4)" "$released" 0.01
  check "$key: silence after its release (s)" silence "$levels" "$released" 2.4 0.0005
  if [ "$key" = "space bar" ]; then
    # The ceiling: the space bar's own peak and 2 dB; struck again at each repeat the chord
    # climbs far above it (about 7 dB).
    reference=$("${checks[@]}" peak "$levels" "$start" "$released" 1.0) || die "space bar: $reference"
    ceiling=$(awk '{ printf "%.4f", $2 * 1.26 }' <<< "$reference")
    echo "   space bar: $reference; the second key's ceiling $ceiling"
  else
    check "$key: struck once, its peak near the space bar's" peak "$levels" "$start" "$released" "$ceiling"
  fi
done
xmodmap -e "$kept_mapping"
sleep 0.5
start=$(now)
xkey down $second_space_key
sleep 1
released=$(now)
xkey up $second_space_key
sleep 1
check "keycode $second_space_key mapped back while the program runs: it plays nothing" quiet "$levels" \
  "$start" "$(later "$released" 0.5)" 0.0005
exit_program
stop_process "$keeper_pid"
