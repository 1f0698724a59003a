# shellcheck shell=sh
# Sourced by the install tests: plays 29 February 2024 (day 790) to a win with the headless
# driver of an installed tree, from another folder, on a store file of its own.
#   play_day BIN_DIR SHARE_DIR WORK_DIR
play_day() {
    bin=$1 share=$2 work=$3
    word=$(tr ' ' '\n' <"$share/data/en_daily.txt" | sed -n 791p)
    [ -n "$word" ] || { echo "no word for day 790 in $share/data/en_daily.txt"; return 1; }
    out=$(cd / && printf '%s\n' 'clock 2024-02-29 10:00:00' 'set-int firstStart 1' \
        'set-text jazyk en' 'load 1' 'wait 1' 'field slovo' "type $word" 'press Enter' 'wait 3' \
        'store-float playedGames' 'store-float winGames' 'quit' |
        env -u KVELMO_DATA -u KVELMO_LAYOUTS "$bin/kvelmo" --headless --strict \
            --store="$work/play.db" 2>&1)
    code=$?
    expected=$(printf '790\n1\n1')
    if [ "$code" -ne 0 ] || [ "$out" != "$expected" ]; then
        echo "the installed game did not win day 790 with $word (exit $code):"
        echo "$out"
        return 1
    fi
}
