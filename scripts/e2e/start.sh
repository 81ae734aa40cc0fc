# Sourced by scripts/e2e.sh (scripts/e2e/lib.sh's helpers, the JACK server and the recorder
# ready): steps 1 to 6, the start, a held cell, the menus, restarts and the audio device's
# restarts. They follow one another's state: step 3 renames the preset and shoots renamed.png,
# which the later groups compare against; step 5 keeps the settings of that state in
# $work/kept.settings, which the later groups start from.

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
  window_closes "^$title\$" "Escape did not close '$title'"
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
start_factory_program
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
