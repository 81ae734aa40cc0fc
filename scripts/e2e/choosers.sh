# Sourced by scripts/e2e.sh (scripts/e2e/lib.sh's helpers, the JACK server and the recorder
# ready, $work/good.settings and renamed.png there): steps 26, 27, 30, 38 and 42, the File menu's
# prompt and choosers: a name typed at once, a window close request, a save chooser's name typed
# at once, and the desktop's own chooser (zenity, then kdialog) under a window manager. Each
# starts and ends a program of its own.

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
  window_closes "$title" "the chooser '$title' stayed open after a close request"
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
# Waits up to 5 s for the save chooser to close; fails with $1 when it stays.
chooser_closes() { window_closes '^Save Preset \(' "$1"; }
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
# Tab from the file-name field puts the keyboard in the folder box at the top, whose text it
# edits: one Escape closes the chooser there too, in "Save Preset As..." and "Load Preset...".
open_save_preset
xdotool key Tab
sleep 0.3
xdotool key Escape
chooser_closes "Escape in the folder box (Tab from the name field) left the save chooser open"
menu 0 2
find_dialog '^Load Preset \('
xdotool key Tab
sleep 0.3
xdotool key Escape
window_closes '^Load Preset \(' \
  "Escape in the folder box (Tab from the name field) left the load chooser open"
sleep 0.5
[ "$(find "$HOME" "$out" -name 'e2e-at-once*')" = "$written" ] || die "a declined save wrote a file"
exit_program
stored_state_has "lastUsedFileNameWinfxp=\"$written\"" || die "the preset typed at once is not the remembered one"
echo "   the name typed at once, with no click, was written as ${written##*/} and remembered; the"
echo "   question before replacing it named that file; Escape after a click into the field, and in the"
echo "   folder box reached by Tab, closed the chooser"

step "38. the desktop's own chooser (zenity, under openbox): the window takes no input while it is open, it stays above the window, and a close request cancels it and ends the program"
# A zenity stand-in (scripts/e2e/zenity.py: it records how it is run and shows a window of a
# process of its own, as zenity does) on the program's PATH alone: the framework runs it for every
# file chooser. It is never installed on the machine.
zenity_dir="$work/zenity"
mkdir -p "$zenity_dir"
ln -sf "$top/scripts/e2e/zenity.py" "$zenity_dir/zenity"
start_window_manager
cp "$work/good.settings" "$settings"
start_program env "PATH=$zenity_dir:$PATH" "ZENITY_STANDIN_DIR=$zenity_dir"
wait_for_jack_client
main_window=$(xdotool search --onlyvisible --name '^lumenfold$' | head -n 1)
# Clicks at $1, $2 in the program's window, wherever the window manager placed it.
click_in_window() {
  xdotool mousemove --window "$main_window" "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}
# Opens menu $1 (0 File, 1 Settings) and picks its item $2 with the keyboard.
window_menu() {
  local x=(19 68 119)
  click_in_window "${x[$1]}" 10
  sleep 0.8
  for _ in $(seq "$2"); do xdotool key Down; done
  xdotool key Return
  sleep 0.8
}
# Waits up to 10 s for the stand-in's run $1 and its window titled like $2; sets chooser.
chooser_runs() {
  chooser=
  for _ in $(seq 50); do
    if [ -e "$zenity_dir/args.$1" ]; then
      chooser=$(xdotool search --onlyvisible --name "$2" 2> /dev/null | head -n 1) && [ -n "$chooser" ] && return 0
    fi
    sleep 0.2
  done
  die "the chooser '$2' did not open (run $1 of the zenity stand-in)"
}
# The windows the window manager stacks, from the bottom up, in decimal.
stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x' | while read -r id; do printf '%d\n' "$id"; done
}
# Whether the chooser is stacked above the program's window.
chooser_above() {
  local order
  order=$(stacking)
  [ "$(grep -nx "$chooser" <<< "$order" | cut -d: -f1)" -gt "$(grep -nx "$main_window" <<< "$order" | cut -d: -f1)" ]
}
window_menu 0 4
chooser_runs 1 '^Save Preset \('
grep -qx -- --save "$zenity_dir/args.1" || die "the save chooser was not run as one: $(tr '\n' ' ' < "$zenity_dir/args.1")"
# The program asks before a file is replaced, about the file it writes: zenity, which would ask
# about the name as typed, is not asked to.
grep -qx -- --confirm-overwrite "$zenity_dir/args.1" && die "zenity was asked to confirm a replacement itself"
# Tied to the program's window, which the window manager keeps it above.
for _ in $(seq 25); do
  transient=$(xprop -id "$chooser" WM_TRANSIENT_FOR)
  [ "$(printf '%d' "${transient##* }" 2> /dev/null)" = "$main_window" ] && break
  sleep 0.2
done
[ "$(printf '%d' "${transient##* }" 2> /dev/null)" = "$main_window" ] \
  || die "the chooser is not tied to the program's window: $transient"
sleep 0.5
chooser_above || die "the chooser is not above the program's window"
shoot_raw zenity-open
# Settings > "Restore Defaults" under the open chooser: the menu does not open, no question
# comes, and a click on the window brings the chooser to the front, still above the window.
window_menu 1 3
shoot_raw zenity-blocked
xdotool search --onlyvisible --name '^Warning$' > /dev/null 2>&1 \
  && die "Settings > Restore Defaults opened its question while the chooser was open"
for _ in $(seq 25); do
  [ "$(printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.* //')")" = "$chooser" ] && break
  sleep 0.2
done
[ "$(printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.* //')")" = "$chooser" ] \
  || die "a click on the blocked window did not bring the chooser to the front"
chooser_above || die "the chooser went below the program's window after a click on it"
# A second chooser (File > "Load Preset...") does not open over the first.
window_menu 0 2
sleep 1
[ -e "$zenity_dir/args.2" ] && die "a second chooser opened over the first"
# Answered with a name that holds a dot: written with the chooser's extension added.
echo "$HOME/E2E Pad v1.2" > "$zenity_dir/answer.1"
file_appears "$HOME/E2E Pad v1.2.fxp"
[ -e "$HOME/E2E Pad v1.2.fxp" ] || die "the name chosen was not written with its extension: $(ls "$HOME")"
check "the preset saved through the desktop's chooser" fxp "$HOME/E2E Pad v1.2.fxp" "E2E Preset"
echo "   the window took no input while the chooser was open, the chooser stayed above it, and"
echo "   \"E2E Pad v1.2\" was written as \"E2E Pad v1.2.fxp\""
# A close request to the program's window (its title bar's close button) while the chooser is
# open: the chooser goes, and the program ends at once with its state stored.
window_menu 0 4
chooser_runs 2 '^Save Preset \('
/usr/bin/python3 "$top/scripts/e2e/xclose.py" close "$main_window" || die "no close request sent"
for _ in $(seq 25); do kill -0 "$program_pid" 2> /dev/null || break; sleep 0.2; done
kill -0 "$program_pid" 2> /dev/null && { shoot_raw zenity-close-request; die "the program did not end on a close request while its chooser was open"; }
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || die "the program ended with status $status"
sleep 0.5
xdotool search --onlyvisible --name '^Save Preset \(' > /dev/null 2>&1 \
  && die "the chooser stayed open after the program ended"
stored_state_has 'E2E Preset' || die "the state was not stored at the close"
stop_window_manager
echo "   a close request while the chooser was open closed it and ended the program, its state stored"

step "42. the desktop's chooser in a KDE session (kdialog, under openbox): one question about a file replaced, and the chooser, not a browser the program started before it, belongs to the program's window"
# The stand-in of step 38 as kdialog (KDE_FULL_SESSION=true, kdialog on the program's PATH alone):
# the framework runs it with --attach and the id of the window active as the command ran, to
# which it ties itself, and it asks itself before the file it returns is replaced (it records
# that question in asked.<n>).
# The same script as xdg-open plays the web browser that Help > "Product home" starts: a window
# of a process the program started before its chooser, which is no part of the chooser.
kdialog_dir="$work/kdialog" browser_dir="$work/browser"
mkdir -p "$kdialog_dir" "$browser_dir"
ln -sf "$top/scripts/e2e/zenity.py" "$kdialog_dir/kdialog"
ln -sf "$top/scripts/e2e/zenity.py" "$browser_dir/xdg-open"
start_window_manager
cp "$work/good.settings" "$settings"
start_program env "PATH=$kdialog_dir:$browser_dir:$PATH" "KDIALOG_STANDIN_DIR=$kdialog_dir" \
  KDE_FULL_SESSION=true "ZENITY_STANDIN_DIR=$browser_dir"
main_geometry="X=$X Y=$Y WIDTH=$W HEIGHT=$H"
wait_for_jack_client
main_window=$(xdotool search --onlyvisible --name '^lumenfold$' | head -n 1)
window_menu 2 2
browser=
for _ in $(seq 50); do
  browser=$(xdotool search --onlyvisible --name '^xdg-open$' 2> /dev/null | head -n 1) && [ -n "$browser" ] && break
  sleep 0.2
done
[ -n "$browser" ] || die "Help > Product home started no browser (the xdg-open stand-in)"
# Below the program's window, whose menu bar it must not cover.
xdotool windowmove "$browser" 0 $((Y + H + 40))
# Waits up to 10 s for run $1 of the stand-in, a save, and its window; sets chooser. Then up to
# 5 s for the window to be a modal transient of the program's window.
kdialog_runs() {
  chooser=
  for _ in $(seq 50); do
    if [ -e "$kdialog_dir/args.$1" ]; then
      chooser=$(xdotool search --onlyvisible --name '^Save Preset \(' 2> /dev/null | head -n 1) && [ -n "$chooser" ] && break
    fi
    sleep 0.2
  done
  [ -n "$chooser" ] || die "the chooser did not open (run $1 of the kdialog stand-in)"
  grep -qx -- --getsavefilename "$kdialog_dir/args.$1" \
    || die "kdialog was not run for a save: $(tr '\n' ' ' < "$kdialog_dir/args.$1")"
  local transient owner state
  for _ in $(seq 25); do
    transient=$(xprop -id "$chooser" WM_TRANSIENT_FOR)
    owner=$(printf '%d' "${transient##* }" 2> /dev/null) || owner=none
    state=$(xprop -id "$chooser" _NET_WM_STATE)
    [ "$owner" = "$main_window" ] && [[ $state == *_NET_WM_STATE_MODAL* ]] && return 0
    sleep 0.2
  done
  die "run $1: the chooser is not a modal transient of the program's window ($main_window): $transient; $state"
}
# Whether a "File already exists" question shows now.
question_shows() { xdotool search --onlyvisible --name '^File already exists$' > /dev/null 2>&1; }
# Waits up to 5 s for the file $1 to change from its size and modification time $2.
file_rewritten() {
  for _ in $(seq 25); do
    [ "$(stat -c %Y.%s "$1" 2> /dev/null)" != "$2" ] && return 0
    sleep 0.2
  done
  return 1
}
# A first save, answered with "kdtwice.fxp", a file that does not exist yet: no question.
window_menu 0 4
kdialog_runs 1
echo "$HOME/kdtwice.fxp" > "$kdialog_dir/answer.1"
file_appears "$HOME/kdtwice.fxp"
[ -e "$HOME/kdtwice.fxp" ] || die "kdtwice.fxp was not written: $(ls "$HOME")"
# The browser's window was left as it was, neither tied to the program's window nor modal.
xprop -id "$browser" WM_TRANSIENT_FOR | grep -q 'window id' \
  && die "the browser's window was tied to the program's as the chooser's: $(xprop -id "$browser" WM_TRANSIENT_FOR)"
xprop -id "$browser" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL && die "the browser's window was made modal"
question_shows && die "a question came for a file that did not exist"
# "kdtwice.fxp" typed over it: kdialog asks itself, and the program asks nothing more.
sleep 1.1
before=$(stat -c %Y.%s "$HOME/kdtwice.fxp")
window_menu 0 4
kdialog_runs 2
echo "$HOME/kdtwice.fxp" > "$kdialog_dir/answer.2"
file_rewritten "$HOME/kdtwice.fxp" "$before" || {
  shoot_raw kdialog-twice
  question_shows && die "kdtwice.fxp was asked about twice: kdialog's own question, then the program's"
  die "kdtwice.fxp was not written again"
}
[ -e "$kdialog_dir/asked.2" ] || die "the kdialog stand-in did not ask about kdtwice.fxp"
question_shows && die "a question showed after the file was written"
check "the preset saved over kdtwice.fxp" fxp "$HOME/kdtwice.fxp" "E2E Preset"
echo "   \"kdtwice.fxp\" typed over the file was asked about once, by kdialog"
# "KD v1.2" over "KD v1.2.fxp": kdialog never saw that file (it returns the name as typed, which
# the program gives the extension), so the program asks, once. Declined, the chooser opens again
# with no window of the program active as it starts (the question has just gone): still the
# program's window's.
cp "$HOME/kdtwice.fxp" "$HOME/KD v1.2.fxp"
sleep 1.1
before=$(stat -c %Y.%s "$HOME/KD v1.2.fxp")
window_menu 0 4
kdialog_runs 3
echo "$HOME/KD v1.2" > "$kdialog_dir/answer.3"
find_dialog '^File already exists$'
[ -e "$kdialog_dir/asked.3" ] && die "the kdialog stand-in asked about a file it did not return"
shoot_raw kdialog-program-asks
xdotool key Escape
kdialog_runs 4
grep -qx -- "$HOME/KD v1.2.fxp" "$kdialog_dir/args.4" \
  || die "the chooser did not open again at the file declined: $(tr '\n' ' ' < "$kdialog_dir/args.4")"
echo "$HOME/KD v1.2" > "$kdialog_dir/answer.4"
find_dialog '^File already exists$'
xdotool key Return
file_rewritten "$HOME/KD v1.2.fxp" "$before" || die "\"KD v1.2.fxp\" was not written after the program's question"
question_shows && die "the program asked again"
[ -e "$HOME/KD v1.2" ] && die "the name was written without its extension"
echo "   \"KD v1.2\" over \"KD v1.2.fxp\" was asked about by the program alone, once each time it was"
echo "   chosen; the chooser was a modal transient of the program's window at each run"
echo "$HOME" > "$browser_dir/answer.1"
window_closes '^xdg-open$' "the browser stand-in did not close"
# "Exit", from the menu wherever the window manager placed the window.
window_menu 0 6
for _ in $(seq 100); do kill -0 "$program_pid" 2> /dev/null || break; sleep 0.2; done
kill -0 "$program_pid" 2> /dev/null && die "the program did not end after Exit"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || die "the program ended with status $status"
stop_window_manager
