# Sourced by scripts/e2e.sh (scripts/e2e/lib.sh's helpers, the JACK server and the recorder
# ready, $work/good.settings there): steps 8, 11, 12 and 16 to 20, the window's controls: typed
# tempo and time signature (and a first bank saved under a plain name), the space bar held with
# autorepeat, click modes, the audio stopped under a latched chord, tooltips, the wheel, boxes
# that leave no picture behind. Each starts and ends a program of its own.

step "8. tempo and time signature typed with JACK running; the first bank saved under a plain name"
# The displays take typed numbers while JACK plays (its player is no host that drives the song);
# the stored state and the next start keep them.
cp "$work/good.settings" "$settings"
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

step "11. the space bar held with key autorepeat on"
# The held space bar is a held mouse button. X repeats a held key as pairs of a release and a
# press; the chord must sound on from the key's press to its release, also after the pointer
# moved onto a cell outside the scale, where a new press would find nothing to play. The
# factory program (Balzano, C major) with the JACK setup; the key repeats after 250 ms, 30 times
# a second.
start_factory_program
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
start_factory_program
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

step "16. a latched chord, then the audio stopped in Audio Settings: nothing stays drawn lit"
# Under "Trigger & hold cell" a click latches its chord (lit on the grid and the piano). The
# output "<< none >>" or the device type ALSA (no card here) in "Audio Settings..." stop the
# audio: the sound stops, and once the dialog is closed and the pointer is off the window the grid
# and the piano as shown (no forced repaint) equal the same area after a forced full repaint.
# Each time the JACK output comes back through the dialog.
start_factory_program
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
start_factory_program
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
start_factory_program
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
start_factory_program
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
start_factory_program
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
