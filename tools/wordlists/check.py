#!/usr/bin/env python3
"""Checks the word lists in DATA_DIR the way the game will read them.

Usage: check.py DATA_DIR. Prints a summary; exits 1 on any fault.
"""

import os
import sys

LETTERS = {
    "cs": set("ABCDEFGHIJKLMNOPQRSTUVWXYZÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"),
    "en": set("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
    # The friend challenge: A-Z and the ten capitals the share code pairs (Scripts/Settings.h).
    "code": set("ABCDEFGHIJKLMNOPQRSTUVWXYZÁČÉĚÍŘŠÚÝŽ"),
}
# A challenge is drawn from a few hundred words at least, so friends rarely meet twice.
MIN_CODE_ANSWERS = 300
MIN_DAILY = 5114  # entries 0..5113; day 5113 is 2035-12-31
# Inflected forms and function words, one or more for each way the generator
# tells them from base forms; none may be an answer.
NOT_ANSWERS = {
    "cs": {"DCERU", "DCERY", "DVORU", "PRAHU", "VŠEMI", "LIDMI", "KOŇMI", "CHVIL", "BAREV",
           "KDYBY", "DOKUD", "JINAK", "CHTĚL", "VIDÍM", "LEPŠÍ", "VDANÁ"},
    "en": {"ACTED", "AIMED", "WAVED", "BOOED", "OASES", "TEETH", "RINGS", "LATER"},
}


def read_list(path, letters, faults):
    with open(path, "rb") as f:
        raw = f.read()
    name = os.path.basename(path)
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        faults.append(f"{name}: not UTF-8 ({e})")
        return []
    # The game splits at every space and keeps empty pieces, so any stray
    # whitespace would turn into a word of its own or part of one.
    words = text.split(" ")
    for i, w in enumerate(words):
        if len(w) != 5 or not set(w) <= letters:
            faults.append(f"{name}: entry {i} {w!r} is not five capital letters")
            break
    return words


def check_daily(name, daily, guesses, not_answers, faults):
    if len(daily) < MIN_DAILY:
        faults.append(f"{name}: {len(daily)} entries, needs {MIN_DAILY}")
    missing = sorted(set(daily) - guesses)
    if missing:
        faults.append(f"{name}: not in the guess list: {' '.join(missing[:10])}")
    inflected = sorted(set(daily) & not_answers)
    if inflected:
        faults.append(f"{name}: not base forms: {' '.join(inflected)}")
    days = daily[1:]
    pool = len(set(days))
    if not pool:
        return 0
    # Successive shuffles of the pool: every pool-sized block starting at
    # day 1 holds each word once, and no word is played two days running.
    for start in range(0, len(days), pool):
        block = days[start:start + pool]
        if len(set(block)) != len(block):
            faults.append(f"{name}: a word repeats within days {start + 1}..{start + len(block)}")
    for d in range(1, len(days)):
        if days[d] == days[d - 1]:
            faults.append(f"{name}: days {d} and {d + 1} share {days[d]}")
    return pool


def check_challenge(answers, words, cs_guesses, cs_daily, faults):
    """The challenge lists are the Czech lists cut to the share code's letters."""
    if len(set(answers)) != len(answers):
        faults.append("code_answers.txt: duplicate entries")
    if len(set(words)) != len(words):
        faults.append("code_all.txt: duplicate entries")
    if len(answers) < MIN_CODE_ANSWERS:
        faults.append(f"code_answers.txt: {len(answers)} words, needs {MIN_CODE_ANSWERS}")
    missing = sorted(set(answers) - set(words))
    if missing:
        faults.append(f"code_answers.txt: not in code_all.txt: {' '.join(missing[:10])}")
    # A decoded code is tested against code_all.txt, so it must hold every Czech guess
    # the code can carry, and nothing that is not a Czech guess.
    codeable = {w for w in cs_guesses if set(w) <= LETTERS["code"]}
    if set(words) != codeable:
        odd = sorted(set(words) ^ codeable)
        faults.append(f"code_all.txt: differs from the Czech guesses in its letters: "
                      f"{' '.join(odd[:10])}")
    foreign = sorted(set(answers) - set(cs_daily))
    if foreign:
        faults.append(f"code_answers.txt: not Czech answers: {' '.join(foreign[:10])}")
    inflected = sorted(set(answers) & NOT_ANSWERS["cs"])
    if inflected:
        faults.append(f"code_answers.txt: not base forms: {' '.join(inflected)}")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check.py DATA_DIR")
    data = sys.argv[1]
    faults = []
    lists = {}
    for lang in ("cs", "en"):
        guesses = read_list(os.path.join(data, f"{lang}_all.txt"), LETTERS[lang], faults)
        daily = read_list(os.path.join(data, f"{lang}_daily.txt"), LETTERS[lang], faults)
        if len(set(guesses)) != len(guesses):
            faults.append(f"{lang}_all.txt: duplicate entries")
        pool = check_daily(f"{lang}_daily.txt", daily, set(guesses), NOT_ANSWERS[lang], faults)
        lists[lang] = guesses, daily
        print(f"{lang}: {len(guesses)} guesses, {len(daily)} daily entries "
              f"(through day {len(daily) - 1}), pool {pool}")
    code_answers = read_list(os.path.join(data, "code_answers.txt"), LETTERS["code"], faults)
    code_all = read_list(os.path.join(data, "code_all.txt"), LETTERS["code"], faults)
    check_challenge(code_answers, code_all, *lists["cs"], faults)
    print(f"code: {len(code_all)} words, {len(code_answers)} answers")
    for fault in faults:
        print("FAULT:", fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
