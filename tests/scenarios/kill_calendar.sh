#!/usr/bin/env bash
# kill_calendar.sh GAME WORKDIR [KILLS]: kills a headless game with SIGKILL at random moments
# while it claims calendar days and the calendar's two waits tick and store themselves, and
# after each kill reads the store back as the next start would. Each run carries on from what the
# last one left: it opens the calendar, and claims the next day, a day later each time (the check-in
# too), until all seven are claimed; then the store starts over.
#
# After every kill the store must hold what one whole save wrote, never part of a claim:
#   - "totalscore" is the sum of the amounts of days 0..CurrentDay-1, and neither goes back;
#   - after a claim "CooldownTimer" and "LastSavedTime" are there, the wait a whole number of
#     seconds from 0 to 86400 (every wait here starts at 86400 and loses one a tick);
#   - the check-in's state and wait are values the game writes; claimed days are stored unusable;
#   - the store file opens cleanly (nothing moved aside as unreadable).
set -u
game=$1
work=$2
kills=${3:-30}
amounts=(100 150 200 250 300 400 1000)
data=$work/data
scn=$work/run.scn
mkdir -p "$work"

fail() {
    echo "FAIL after kill $k: $*"
    echo "store:"
    cat "$work/prefs.txt"
    exit 1
}

fresh() {
    rm -rf "$data"
    "$game" prefs set Oncee int 1 --data-dir "$data" >/dev/null || { echo "cannot seed the store"; exit 1; }
    lastDay=0
    lastTotal=0
}

# Value of KEY in the listing, or empty when absent.
value() { awk -v k="$1" '$1 == k { $1 = ""; $2 = ""; sub(/^  /, ""); print; exit }' "$work/prefs.txt"; }

is_whole_wait() { [[ $1 =~ ^[0-9]+$ ]] && ((10#$1 <= 86400)); }

fresh
claims=0
for ((k = 1; k <= kills; ++k)); do
    # This run's clock starts 100 days past the last run's, so every stored wait is over.
    {
        echo "clock +$((k * 8640000))"
        echo "frames 2"
        echo "call Mainmenu RewardButton"
        echo "frames 2"
        for ((d = lastDay; d < ${#amounts[@]}; ++d)); do
            echo "call Timer24hrs ClaimExtraButtonReward"
            echo "wait 0.5"
            echo "call Timer24hrs SelectDay $d"
            echo "call Timer24hrs ClaimSelectedReward"
            echo "wait 2.5"
            echo "clock +86401"
            echo "scene Mainmenu"
            echo "frames 2"
            echo "call Mainmenu RewardButton"
            echo "frames 2"
        done
        echo "wait 5"
    } >"$scn"

    "$game" --headless --scene Mainmenu --data-dir "$data" --scenario "$scn" >"$work/run.log" 2>&1 &
    pid=$!
    if ((k % 2)); then
        # Anywhere in the run.
        sleep "$(printf '0.%03d' $((RANDOM % 1000)))"
    else
        # Within a few frames of a claim (the first, second or third of the run), where a claim
        # saved in parts would show: headless, a second of game time passes in a few dozen ms.
        nth=$((1 + RANDOM % 3))
        for ((t = 0; t < 1500; ++t)); do
            (($(grep -c "^Claimed reward for day" "$work/run.log") >= nth)) && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.002
        done
        sleep "$(printf '0.%03d' $((RANDOM % 40)))"
    fi
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null

    "$game" prefs list --data-dir "$data" >"$work/prefs.txt" 2>"$work/prefs.err" || fail "the store does not open: $(cat "$work/prefs.err")"
    ls "$data" | grep -q corrupt && fail "the store was moved aside as unreadable"

    day=$(value CurrentDay)
    day=${day:-0}
    total=$(value totalscore)
    total=${total:-0}
    [[ $day =~ ^[0-7]$ ]] || fail "CurrentDay $day"
    want=0
    for ((d = 0; d < day; ++d)); do want=$((want + amounts[d])); done
    ((total == want)) || fail "totalscore $total with CurrentDay $day (the claimed days add up to $want)"
    ((day >= lastDay && total >= lastTotal)) || fail "went back from day $lastDay, total $lastTotal"
    if ((day > 0)); then
        wait=$(value CooldownTimer)
        is_whole_wait "$wait" || fail "CooldownTimer '$wait' after a claim"
        [[ $(value LastSavedTime) =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] ||
            fail "LastSavedTime '$(value LastSavedTime)'"
        for ((d = 0; d < day; ++d)); do
            [[ $(value "ButtonState$d") == 0 ]] || fail "claimed day $d stored usable"
        done
    fi
    extra=$(value ExtraButtonInteractable)
    [[ -z $extra || $extra == 0 || $extra == 1 ]] || fail "ExtraButtonInteractable '$extra'"
    extraWait=$(value ExtraButtonCooldownTimer)
    [[ -z $extraWait ]] || is_whole_wait "$extraWait" || fail "ExtraButtonCooldownTimer '$extraWait'"

    claims=$((claims + day - lastDay))
    lastDay=$day
    lastTotal=$total
    ((day == ${#amounts[@]})) && fresh
done
# A run of kills that never let a claim through would prove nothing.
((claims > 0)) || { echo "FAIL: no claim was made in $kills runs"; exit 1; }
echo "ok: $kills kills, $claims claims stored whole"
