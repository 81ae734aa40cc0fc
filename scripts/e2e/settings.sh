# Sourced by scripts/e2e.sh (scripts/e2e/lib.sh's helpers, the JACK server and the recorder
# ready, $work/kept.settings and $work/good.settings there): the settings file's steps, 7, 9, 10,
# 13, 14, 15, 28, 31, 35, 36, 37, 39 and 40: damaged files, quit signals, a full disk, a read-only
# folder, a home that cannot be made, values edited by hand, a disk too full for the settings, a
# stored state damaged by one character, a linked settings file and a linked folder, the boxes
# that tell of a file moved aside and of a save that failed at the close. Steps 13 and 36 take
# the factory window's screenshot that step 7 made, step 13 its file of 40,000 nested elements.

step "7. damaged settings"
cp "$work/kept.settings" "$work/good.settings"
# $3 (box) when the file goes aside: the box that says so shows over the window, and is closed.
damaged_start() {
  local what=$1
  start_program
  [ "$W" = 1001 ] && [ "$H" = 580 ] || die "$what: window is $W x $H"
  if [ "${3:-}" = box ]; then
    close_box '^Settings file moved aside$'
  elif xdotool search --onlyvisible --name '^Settings file' > /dev/null 2>&1; then
    die "$what: a box about the settings file showed"
  fi
  shoot "damaged-$2"
  check "$what: window" window "$out/damaged-$2.png" "$X" "$Y" "$W" "$H"
  exit_program
  if stored_state_has 'E2E Preset'; then die "$what: the damaged state was taken"; fi
  echo "   $what: started with the factory state and closed cleanly"
}
# The stored states are spoilt copies of the good one, which holds the renamed preset: a state
# taken in spite of its damage would show that name again. Each goes aside with its file.
for kind in foreign-name version-3 program-document random not-base64; do
  rm -f "$HOME/.lumenfold/"*.damaged
  if [ "$kind" = not-base64 ]; then
    write_settings "%%% not base64 %%%"
  else
    write_settings "$("${checks[@]}" damaged-state "$work/good.settings" "$kind")"
  fi
  cp "$settings" "$work/damaged.settings"
  damaged_start "stored state: $kind" "$kind" box
  cmp -s "$work/damaged.settings" "$settings.damaged" || die "stored state: $kind: the file was not moved aside whole"
done
write_settings "" '<DEVICESETUP deviceType="JACK" audioOutputDeviceName="Unplugged" audioInputDeviceName="Unplugged"/>'
damaged_start "unknown audio device" unknown-device
printf '\001\002 not a settings file <<<' > "$settings"
damaged_start "settings file that is not XML" not-xml box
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
damaged_start "settings file of 40,000 nested elements" deep-nesting box
cmp -s "$work/deep.settings" "$settings.damaged" || die "the deep settings file was not moved aside"
echo "   the deep settings file was moved aside to $(basename "$settings.damaged")"
# A file the parser loops on for ever, and one whose value the properties file's read writes
# with a line end it lacks (a crash at every start).
printf '<?xml version="1.0"?>\n<PROPERTIES><?x?>b</PROPERTIES>\n' > "$settings"
damaged_start "settings file with an instruction followed by text" instruction-in-the-file box
printf '<?xml version="1.0"?>\n<PROPERTIES><VALUE name="x"><a>t<b><c/></b></a></VALUE></PROPERTIES>\n' \
  > "$work/text-before.settings"
rm -f "$HOME/.lumenfold/"*.damaged
cp "$work/text-before.settings" "$settings"
damaged_start "settings file with text before an element that holds one" text-before-an-element box
cmp -s "$work/text-before.settings" "$settings.damaged" || die "the file with text before an element was not moved aside"
rm -f "$settings"
damaged_start "no settings file" missing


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
  window_closes '^Error$' "the error box did not close"
  left=$(ls -A "$full" | grep -vx filler || true)
  [ -z "$left" ] || die "the failed save left a file on the full disk: $left"
  echo "   the error box showed, and nothing was left on the full disk"
  exit_program
  umount "$full"
  trap cleanup EXIT
else
  echo "   skipped: no tmpfs could be mounted here"
fi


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
  close_box '^Settings file not read$' read-only-folder-box
  shoot read-only-folder
  check "read-only folder: window" window "$out/read-only-folder.png" "$X" "$Y" "$W" "$H"
  check "read-only folder: the factory preset" same "$out/damaged-missing.png" \
    "$out/read-only-folder.png" $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"
  exit_program
  cmp -s "$work/deep.settings" "$settings" || die "read-only folder: the settings file changed"
  notices=$(notices_about "$from_line" "$settings")
  [ "$notices" -eq 1 ] || die "read-only folder: $notices lines on stderr about the settings file, not 1"
  echo "   read-only folder: a box over the window, the factory state, one line on stderr, status 0, the file left as it was"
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

step "15. a home folder that cannot be made: the exit says in a box, and on stderr, that it could not write the file"
: > "$work/not-a-folder"
unwritable="$work/not-a-folder/home/.lumenfold/lumenfold.settings"
from_line=$(($(wc -l < "$out/program.log") + 1))
start_program env HOME="$work/not-a-folder/home"
menu 0 6
program_ends Exit '^Settings not saved$'
[ "$box_shown" = 1 ] || die "unwritable home: no box said that the settings were not saved"
notices=$(notices_about "$from_line" "$unwritable")
[ "$notices" -eq 1 ] || die "unwritable home: $notices lines on stderr naming $unwritable, not 1"
echo "   unwritable home: a box, then status 0; one line on stderr names the settings file"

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

step "35. a nearly full disk at exit: the settings file is written whole, or kept and the failure said"
# A home folder on a 512 KiB tmpfs (skipped where none can be mounted, as for a user who is not
# root) filled so that the free space sweeps in 4 KiB steps from 12 KiB below the size of the
# settings file to 12 KiB above it, across the last buffer of its write: the preset is renamed
# and the program exited each time. Either the new file is whole (the new name is stored), or
# the old one is kept byte for byte and one line on stderr names it. A file cut short used to be
# left with no word, and the next start moved it aside with every preset.
small="$work/small"
mkdir -p "$small"
if mount -t tmpfs -o size=512k tmpfs "$small" 2> /dev/null; then
  trap 'umount "$small" 2> /dev/null; cleanup' EXIT
  small_settings="$small/.lumenfold/lumenfold.settings"
  size_kib=$(($(stat -c %s "$work/good.settings") / 1024))
  written=0 kept=0
  for free in $(seq $((size_kib - 12)) 4 $((size_kib + 12))); do
    find "$small" -mindepth 1 -delete
    mkdir -p "$small/.lumenfold"
    cp "$work/good.settings" "$small_settings"
    avail=$(df -k --output=avail "$small" | tail -n 1)
    dd if=/dev/zero of="$small/filler" bs=1k count=$((avail - free)) 2> /dev/null || true
    log_start=$(($(wc -l < "$out/program.log") + 1))
    start_program env HOME="$small"
    type_preset_name "E2E Full $free"
    xdotool key Return
    sleep 0.8
    menu 0 6
    program_ends Exit '^Settings not saved$'
    if output_has state "$small_settings" "n=\"E2E Full $free\"" 2> /dev/null; then
      [ "$box_shown" = 0 ] || die "full disk, $free KiB free: the new file was written, yet a box said it was not"
      written=$((written + 1))
      echo "   $free KiB free: the new file written whole"
    else
      cmp -s "$work/good.settings" "$small_settings" \
        || die "full disk, $free KiB free: the settings file is neither the new one whole nor the old one"
      notices=$(notices_about "$log_start" "$small_settings")
      [ "$notices" -eq 1 ] || die "full disk, $free KiB free: $notices lines on stderr name the settings file, not 1"
      [ "$box_shown" = 1 ] || die "full disk, $free KiB free: no box said that the settings were not saved"
      kept=$((kept + 1))
      echo "   $free KiB free: the old file kept, and a box and one line on stderr say so"
    fi
  done
  umount "$small"
  trap cleanup EXIT
  [ "$written" -gt 0 ] && [ "$kept" -gt 0 ] || die "full disk: the free space did not sweep across the write ($written written, $kept kept)"
else
  echo "   skipped: no tmpfs could be mounted here"
fi

step "36. a stored state damaged by one character goes aside with the file, which a line names"
# One base64 character taken from the middle of the stored state; and a second copy so damaged
# after the good one (a hand edit that doubled it). The window opens with the factory preset,
# one line on stderr names lumenfold.settings.damaged, which holds the damaged file byte for
# byte; the exit writes the factory state to a new file and leaves the one aside alone; the
# next start says nothing. The damaged state used to be written over at the first exit.
for kind in one-character-out doubled; do
  /usr/bin/python3 -c '
import re, sys
text = open(sys.argv[1]).read()
match = re.search(r"(<VALUE name=\"filterState\" val=\")([^\"]*)(\"/>)", text)
state = match.group(2)
dot = state.index(".")
middle = dot + (len(state) - dot) // 2
damaged = state[:middle] + state[middle + 1:]
if sys.argv[2] == "doubled":
    text = text.replace("</PROPERTIES>", match.group(1) + damaged + match.group(3) + "</PROPERTIES>")
else:
    text = text.replace(state, damaged)
sys.stdout.write(text)
' "$work/good.settings" "$kind" > "$work/damaged.settings"
  rm -f "$HOME/.lumenfold/"*.damaged
  cp "$work/damaged.settings" "$settings"
  log_start=$(($(wc -l < "$out/program.log") + 1))
  start_program
  close_box '^Settings file moved aside$'
  shoot "damaged-$kind"
  check "stored state $kind: the factory preset" same "$out/damaged-missing.png" "$out/damaged-$kind.png" \
    $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"
  exit_program
  cmp -s "$work/damaged.settings" "$settings.damaged" || die "stored state $kind: the file was not moved aside whole"
  notices=$(notices_about "$log_start" "$settings.damaged")
  [ "$notices" -eq 1 ] || die "stored state $kind: $notices lines on stderr name the file aside, not 1"
  if stored_state_has 'E2E Preset'; then die "stored state $kind: the damaged state was taken"; fi
  log_start=$(($(wc -l < "$out/program.log") + 1))
  start_program
  exit_program
  [ "$(notices_about "$log_start" lumenfold)" -eq 0 ] || die "stored state $kind: the next start said something"
  cmp -s "$work/damaged.settings" "$settings.damaged" || die "stored state $kind: the file aside changed"
  echo "   stored state $kind: the factory preset, the file aside whole and named in one line, a clean next start"
done
rm -f "$HOME/.lumenfold/"*.damaged

step "37. a settings file linked from a folder of the user's own is written through the link"
# ~/.lumenfold/lumenfold.settings a relative link to a file kept elsewhere (dotfiles): the start
# shows the preset stored there, the exit writes the renamed preset into that file, and the link
# stays a link. The first exit used to put a plain file in its place.
mkdir -p "$work/dotfiles"
cp "$work/good.settings" "$work/dotfiles/lumenfold.settings"
rm -f "$settings"
ln -s ../../dotfiles/lumenfold.settings "$settings"
start_program
shoot linked
check "linked settings: the stored preset is shown" same "$out/renamed.png" "$out/linked.png" \
  $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"
type_preset_name "E2E Through A Link"
xdotool key Return
sleep 0.8
exit_program
[ -L "$settings" ] && [ "$(readlink "$settings")" = ../../dotfiles/lumenfold.settings ] \
  || die "linked settings: the link was replaced"
output_has state "$work/dotfiles/lumenfold.settings" 'n="E2E Through A Link"' \
  || die "linked settings: the renamed preset was not written to the linked file"
[ "$(ls -A "$work/dotfiles")" = lumenfold.settings ] || die "linked settings: files left beside the linked file: $(ls -A "$work/dotfiles")"
echo "   the link stays, and the file it leads to holds the renamed preset"
rm -f "$settings"
cp "$work/good.settings" "$settings"

step "39. a settings folder that is a link, with a relative link inside it, is written where the system reads"
# A home folder whose .lumenfold is a link to a folder kept elsewhere (dotfiles), in which
# lumenfold.settings is a relative link to ../shared/lumenfold.settings: the system reads that
# from the folder the link lies in, the real one. The start shows the preset stored there, the
# exit writes the renamed preset into that file, both links stay, and no ~/shared is made, nor a
# file beside the real one. The exit used to make ~/shared and write there, the real file keeping
# the old state.
linked_home="$work/linked-folder/home"
real_folder="$work/linked-folder/real"
mkdir -p "$linked_home" "$real_folder/lf" "$real_folder/shared"
cp "$work/good.settings" "$real_folder/shared/lumenfold.settings"
ln -s ../real/lf "$linked_home/.lumenfold"
ln -s ../shared/lumenfold.settings "$real_folder/lf/lumenfold.settings"
start_program env HOME="$linked_home"
shoot linked-folder
check "linked folder: the stored preset is shown" same "$out/renamed.png" "$out/linked-folder.png" \
  $((X + preset_x)) $((Y + preset_y)) "$preset_w" "$preset_h"
type_preset_name "E2E Through A Linked Folder"
xdotool key Return
sleep 0.8
exit_program
[ "$(readlink "$linked_home/.lumenfold")" = ../real/lf ] \
  && [ "$(readlink "$real_folder/lf/lumenfold.settings")" = ../shared/lumenfold.settings ] \
  || die "linked folder: a link was replaced"
output_has state "$real_folder/shared/lumenfold.settings" 'n="E2E Through A Linked Folder"' \
  || die "linked folder: the renamed preset was not written to the file the links lead to"
[ ! -e "$linked_home/shared" ] || die "linked folder: the exit made $linked_home/shared: $(ls -A "$linked_home/shared")"
[ "$(ls -A "$real_folder/shared")" = lumenfold.settings ] \
  || die "linked folder: files left beside the real file: $(ls -A "$real_folder/shared")"
echo "   both links stay, the real file holds the renamed preset, and nothing was made beside them"

step "40. a settings file moved aside, and a save at the close that cannot be completed, are told in boxes over the window"
# A settings file that is not XML at the start: the window opens with a box over it that names the
# copy moved aside and says that it holds the presets (its screenshot start-box.png), once; the
# exit writes a new file. Then a close request from the title bar (WM_DELETE_WINDOW, as the close
# button or Alt+F4 sends) when the settings cannot be written: a box says why and that the old
# file is kept (close-box.png), and once it is closed the program ends with status 0, the file as
# it was and one line on stderr giving the reason. The home for that: a full 512 KiB tmpfs where
# the run is root (skipped where none can be mounted), else a settings folder without write
# permission (which root's writes pass). Both used to be told on stderr alone.
printf '\001\002 not a settings file <<<' > "$settings"
rm -f "$HOME/.lumenfold/"*.damaged
log_start=$(($(wc -l < "$out/program.log") + 1))
start_program
close_box '^Settings file moved aside$' start-box
sleep 2
xdotool search --onlyvisible --name '^Settings ' > /dev/null 2>&1 && die "start box: a second box showed"
exit_program
[ "$(printf '\001\002 not a settings file <<<')" = "$(cat "$settings.damaged")" ] \
  || die "start box: the file was not moved aside whole"
[ "$(notices_about "$log_start" "$settings.damaged")" -eq 1 ] || die "start box: no line on stderr names the copy"
"${checks[@]}" state "$settings" > /dev/null 2>&1 || die "start box: the exit wrote no stored state"
echo "   the box over the window named the copy once; the exit wrote a new file"
rm -f "$HOME/.lumenfold/"*.damaged
cp "$work/good.settings" "$settings"

/usr/bin/python3 "$top/scripts/e2e/xclose.py" hold &
atoms_pid=$!
sleep 0.5
kill -0 "$atoms_pid" 2> /dev/null || die "the atoms of the close request could not be interned"
no_room="$work/no-room" no_room_reason=
mkdir -p "$no_room"
if [ "$(id -u)" -eq 0 ]; then
  if mount -t tmpfs -o size=512k tmpfs "$no_room" 2> /dev/null; then
    trap 'umount "$no_room" 2> /dev/null; cleanup' EXIT
    mkdir -p "$no_room/.lumenfold"
    cp "$work/good.settings" "$no_room/.lumenfold/lumenfold.settings"
    dd if=/dev/zero of="$no_room/filler" bs=4k 2> /dev/null || true
    no_room_reason="No space left on device"
  fi
else
  mkdir -p "$no_room/.lumenfold"
  cp "$work/good.settings" "$no_room/.lumenfold/lumenfold.settings"
  chmod a-w "$no_room/.lumenfold"
  no_room_reason="Permission denied"
fi
if [ -n "$no_room_reason" ]; then
  no_room_settings="$no_room/.lumenfold/lumenfold.settings"
  log_start=$(($(wc -l < "$out/program.log") + 1))
  start_program env HOME="$no_room"
  type_preset_name "E2E No Room"
  xdotool key Return
  sleep 0.8
  /usr/bin/python3 "$top/scripts/e2e/xclose.py" close \
    "$(xdotool search --onlyvisible --name '^lumenfold$' | head -n 1)" || die "no close request sent"
  program_ends "a close request" '^Settings not saved$' close-box
  [ "$box_shown" = 1 ] || die "close box: the program ended with no box saying that the settings were not saved"
  cmp -s "$work/good.settings" "$no_room_settings" || die "close box: the old settings file was not kept as it was"
  tail -n +"$log_start" "$out/program.log" | grep -F "lumenfold: the settings could not be written to $no_room_settings" \
    | grep -qF "($no_room_reason)" || die "close box: no line on stderr gives the reason ($no_room_reason)"
  echo "   the close box said why ($no_room_reason); then status 0, the old file kept, the line with the reason"
  if [ "$(id -u)" -eq 0 ]; then
    umount "$no_room"
    trap cleanup EXIT
  else
    chmod u+w "$no_room/.lumenfold"
  fi
else
  echo "   the close: skipped, no tmpfs could be mounted here"
fi
stop_process "$atoms_pid"
