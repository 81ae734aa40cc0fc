# Sourced by scripts/e2e.sh (scripts/e2e/lib.sh's helpers, the JACK server and the recorder
# ready, $work/good.settings and renamed.png there): steps 26, 27 and 30, the File menu's prompt
# and choosers: a name typed at once, a window close request, a save chooser's name typed at
# once. Each starts and ends a program of its own.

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
