#!/usr/bin/env bash
# Redraws the pictures in docs/ with the headless driver (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/kvelmo}
day=(clock 2022-01-01 10:00:00)
play() {  # $1 theme (1 dark, 0 light), $2 file, then extra commands
    local dark=$1 file=$2
    shift 2
    {
        echo "${day[*]}"
        echo "screen-size ${size:-480 900}"
        echo "set-int firstStart 1"
        echo "set-int dark $dark"
        echo "load 1"
        echo "wait 1"
        printf '%s\n' "$@"
        echo "screenshot $file"
    } | "$bin" --headless
}
mid=("type CRANE" "press Enter" "wait 1.2" "type SLOTH" "press Enter" "wait 1.2" "type SPI")
play 1 docs/dark.png "${mid[@]}"
play 0 docs/light.png "${mid[@]}"
stats=("set-float playedGames 12" "set-float winGames 10" "set-int maxScore 4"
    "set-int maxStreak 6" "set-int score2 1" "set-int score3 4" "set-int score4 3"
    "set-int score5 2" "call OpenStats" "wait 0.5")
play 1 docs/stats.png "${stats[@]}"
play 0 docs/stats-light.png "${stats[@]}"
play 1 docs/help.png "call OpenHelp" "wait 0.5"
play 0 docs/menu-light.png "call OpenMenu" "wait 0.5"
size="1600 900" play 1 docs/landscape.png "${mid[@]}"
# A phone held sideways (915 x 412 CSS pixels, drawn at twice that): board left, keys right.
size="1830 824" play 0 docs/landscape-phone.png "${mid[@]}"
# The calendar in March, opened at its last weeks, with a few days won, lost and in progress.
results=()
for d in 38 39 40 42 43 46 47 48 49 52 53 56 57 58; do
    results+=("set-text en_word1$d CRANE" "set-int en_wordd$d 1")
done
for d in 41 50 59; do results+=("set-text en_word1$d CRANE" "set-int en_wordd$d 2"); done
for d in 44 54 60; do results+=("set-text en_word1$d CRANE"); done
day=(clock 2022-03-02 10:00:00)
play 1 docs/calendar.png "${results[@]}" "call OpenCalendar" "wait 4"
play 0 docs/calendar-light.png "${results[@]}" "set-int b 1" "call OpenCalendar" "wait 4"
