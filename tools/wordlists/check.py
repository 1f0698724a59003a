#!/usr/bin/env python3
"""Checks the word lists in DATA_DIR the way the game will read them.

Usage: check.py DATA_DIR. Prints a summary; exits 1 on any fault.

Besides the format it checks the rules of the daily order (a year between two
days of one word, a month between two forms or spellings of one word, every
word of the pool before any comes back), that the days already played keep
their words unless one of those rules or the blocklists made them change, and
the words named below. Forms of one word are told from the installed
dictionaries when they are there (as generate.py does); without them only the
spellings of spellings_*.txt are.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import generate  # noqa: E402  (the rules are the generator's own)

LETTERS = {
    "cs": set("ABCDEFGHIJKLMNOPQRSTUVWXYZÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"),
    "en": set("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
    # The friend challenge: A-Z and the ten capitals the share code pairs (Scripts/Settings.h).
    "code": set("ABCDEFGHIJKLMNOPQRSTUVWXYZÁČÉĚÍŘŠÚÝŽ"),
}
# A challenge is drawn from a few hundred words at least, so friends rarely meet twice.
MIN_CODE_ANSWERS = 300
MIN_DAILY = 5114  # entries 0..5113; day 5113 is 2035-12-31

# Words that must never be answers, one or more for each way the generator or
# the lists of tools/wordlists keep them out: inflected forms (regular, and the
# irregular verb forms and comparatives of WordNet), function words, forms that
# read as another word's, stripped copies and second spellings, rare, archaic,
# technical and foreign words, words heard too seldom, names and nationalities,
# fragments, insults and slurs.
NOT_ANSWERS = {
    "cs": {"DCERU", "DCERY", "DVORU", "PRAHU", "VŠEMI", "LIDMI", "KOŇMI", "CHVIL", "BAREV",
           "KDYBY", "DOKUD", "JINAK", "CHTĚL", "VIDÍM", "LEPŠÍ", "VDANÁ",
           "PRACÍ", "TYGŘE", "VOLEJ", "FLORA", "RAJON", "KUTNA", "DOJIT", "MINUS", "SALÓN",
           "ŠPIÓN", "TOUST", "TLENÍ", "BERNÍ", "LENNÍ", "POČÍT", "ÚJEZD", "TAXON", "ALKEN",
           "SODNÝ", "FOTON", "GENOM", "POLÁK", "TUREK", "FIALA", "SATAN", "SEŇOR", "PAGER",
           "MINOR", "KTERÝ", "KAŽDÝ", "ŽÁDNÝ", "NIKDO", "NĚKDO", "TENTO", "SYNŮV", "HNUTÝ",
           "KURVA", "DEBIL", "BLBEC", "GRÁZL", "ŠMEJD", "POŠUK", "OBOJÍ"},
    "en": {"ACTED", "AIMED", "WAVED", "BOOED", "OASES", "TEETH", "RINGS", "LATER", "BEGUN",
           "CHOSE", "DEALT", "DRANK", "EATEN", "FROZE", "SLEPT", "THERE", "WOULD", "COULD",
           "SHALL", "THESE", "OTHER", "UNTIL", "SINCE",
           "WROTE", "TAKEN", "STOOD", "THREW", "KNOWN", "AROSE", "BEGAN", "BUILT", "HEARD",
           "WORSE", "WORST", "FLIER", "SABRE", "OCHRE", "BRIER", "THINE", "SHALT",
           "GENUS", "SYNOD", "PHAGE", "CALYX", "OCTET", "SCHWA", "LEMMA", "PASHA", "QUASI",
           "STAPH", "TELEX", "THEIR", "WHICH", "THOSE", "EVERY", "ABOUT", "AMONG", "UNDER",
           "UNTIL", "WHILE", "COULD", "WOULD", "SHALL", "ROMAN", "CURIE", "PYGMY", "WOMEN",
           "GOING", "BITCH", "IDIOT", "MORON", "DUNCE", "TWERP"},
}
# Not words at all, or slurs with no plain sense: neither guesses nor answers.
NOT_GUESSES = {
    "cs": {"GRRRR", "HMMMM", "MMMMM", "CHRRR", "PŠŠŠT", "NEGRA", "NEGŘI", "ŽIDÁK", "CIKÁN"},
    "en": {"HDQRS", "THEOL", "AGRIC", "MANUF", "WHSLE", "CONTD", "OCCAS", "ASSOC", "EQUIV",
           "STDIO", "IOCTL", "XTERM", "XXVII", "NIGGA", "SPICS", "GOOKS", "KIKES"},
}
# Fair words that the rules above must not take away: answers from today on
# (base forms the dictionary lists bare, lemmas let in after reading, the
# spelling kept of two, words that are also another word's form, words of their
# own beside an irregular form or a function word) and guesses that only look
# odd, British spellings, and inflected forms of Czech answers.
FAIR_ANSWERS = {
    "cs": {"DCERA", "PRÁCE", "TÝDEN", "KÁMEN", "PÁRTY", "HRÁCH", "ČTYŘI", "ŠKOLA", "MĚSTO",
           "TICHO", "TICHÝ", "FLÓRA", "RAJÓN", "SALON", "MÍNUS", "ŠPION", "TOAST", "KANÓN",
           "KÁNON", "DOJÍT", "VOLAT", "ÚKRYT", "UKRÝT", "MÍSTO", "ČESKÝ", "PENÍZ", "ÚSTIT",
           "ČESAT", "BŘÍZA", "JEŽEK", "SEŠIT"},
    "en": {"BEING", "ICING", "THING", "TIRED", "BAKER", "RIVER", "GLASS", "FOUND", "BOUND",
           "WOUND", "GIVEN", "DRUNK", "SPOKE", "FLYER", "SABER", "WOMAN", "WATER", "MIGHT",
           "ABODE", "DRYER", "OFFER", "BRIAR", "SHRUG", "KAYAK", "XENON"},
}
FAIR_GUESSES = {
    "cs": {"SMRŠŤ", "ČTVRT", "ZMRZL", "VSTRČ", "PRÁCI", "TLENÍ", "FLORA", "ŠKOLY", "ŠKOLU",
           "MĚSTA", "KNIZE", "DCERU", "DCEŘI", "VIDÍM", "CHTĚL", "CHCEŠ", "DOBRÁ", "TICHÁ",
           "LEPŠÍ", "KDYBY", "DOKUD", "SEBOU", "ZÍTRA", "KTERÝ", "NIKDO"},
    "en": {"CRWTH", "ANGST", "MYRRH", "SYLPH", "WROTE", "OCHRE", "SHALT", "METRE", "LITRE",
           "FIBRE", "TYRES", "MOULD", "ODOUR", "MATHS", "CAFES", "VLOGS", "GENUS", "THEIR",
           "CHINK", "PADDY"},
}

DICTIONARIES = {
    "cs_dic": "/usr/share/hunspell/cs_CZ.dic", "cs_aff": "/usr/share/hunspell/cs_CZ.aff",
    "en_dic": "/usr/share/hunspell/en_US.dic", "en_aff": "/usr/share/hunspell/en_US.aff",
    "wordnet": "/usr/share/wordnet",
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
    return split_list(name, text, letters, faults)


def split_list(name, text, letters, faults):
    # The game splits at every space and keeps empty pieces, so any stray
    # whitespace would turn into a word of its own or part of one.
    words = text.split(" ")
    for i, w in enumerate(words):
        if len(w) != 5 or not set(w) <= letters:
            faults.append(f"{name}: entry {i} {w!r} is not five capital letters")
            break
    return words


def upper(words):
    return {w.upper() for w in words}


class Rules:
    """What the lists of one language are checked against, from tools/wordlists."""

    def __init__(self, lang, kin_from_dictionaries):
        def listed(name):
            path = os.path.join(HERE, name)
            return upper(generate.read_blocklist(path)) if os.path.exists(path) else set()

        self.lang = lang
        self.played = [w.upper() for w in
                       generate.read_played(os.path.join(HERE, f"played_{lang}.txt"))]
        self.blocked = listed(f"blocklist_{lang}.txt") | listed(f"function_{lang}.txt")
        self.nonwords = listed(f"nonwords_{lang}.txt") | listed(f"slurs_{lang}.txt")
        self.read = listed(f"read_{lang}.txt")
        self.spellings = [[w.upper() for w in g] for g in
                          generate.read_spellings(os.path.join(HERE, f"spellings_{lang}.txt"))]
        self.kin_from_dictionaries = kin_from_dictionaries

    def kin(self, words):
        """generate.kin_of over `words`: the dictionaries' forms when asked for
        and installed, the spellings always."""
        lemmas = {w: {w} for w in words}
        if self.kin_from_dictionaries:
            found = generate.answer_lemmas(self.lang, sorted(w.lower() for w in words),
                                           DICTIONARIES)
            lemmas = {w.upper(): upper(ls) for w, ls in found.items()}
        return generate.kin_of(lemmas, self.spellings)


def check_daily(name, daily, guesses, rules, faults):
    """The rules of a daily list; returns its pool (the words from the shuffle
    under way on the first day not yet played on) and how many played days
    changed."""
    lang = rules.lang
    if len(daily) < MIN_DAILY:
        faults.append(f"{name}: {len(daily)} entries, needs {MIN_DAILY}")
    if len(daily) > 1 and daily[0] != daily[1]:
        faults.append(f"{name}: entry 0 is not day 1's word")
    missing = sorted(set(daily) - guesses)
    if missing:
        faults.append(f"{name}: not in the guess list: {' '.join(missing[:10])}")
    answers = set(daily)
    for table, what in [(NOT_ANSWERS[lang], "named as no answer"),
                        (rules.blocked, "on the blocklist or a function word"),
                        (rules.nonwords | NOT_GUESSES[lang], "not words")]:
        if answers & table:
            faults.append(f"{name}: {what}: {' '.join(sorted(answers & table))}")
    days = daily[1:]
    first_open = len(rules.played) + 1
    # The pool: every word from the shuffle under way on the first day not played
    # on. A word of its played part may not come back before the lists end.
    start = max(generate.cycle_starts(rules.played))
    pool = set(days[start - 1:])
    lost = sorted(FAIR_ANSWERS[lang] - pool)
    if lost:
        faults.append(f"{name}: fair words that are no longer answers: {' '.join(lost)}")
    # A lemma read and let in that is no answer is misspelt, or no longer a base
    # form of the dictionary.
    stray = sorted(rules.read - pool - rules.blocked)
    if stray:
        faults.append(f"{name}: read and let in, but no answer: {' '.join(stray[:10])}")
    for group in rules.spellings:
        both = [w for w in group if w in answers]
        if len(both) > 1:
            faults.append(f"{name}: two spellings of one word are answers: {' '.join(both)}")

    kin = rules.kin(answers)
    last = {}
    for d, w in enumerate(days, 1):
        if w in last and d - last[w] < generate.REPEAT_GAP:
            faults.append(f"{name}: {w} on days {last[w]} and {d}, within a year")
        last[w] = d
    for d, w in enumerate(days, 1):
        for e in range(max(1, d - generate.KIN_GAP + 1), d):
            if days[e - 1] in kin[w]:
                faults.append(f"{name}: {days[e - 1]} on day {e} and {w} on day {d}: "
                              "forms or spellings of one word within a month")

    # Successive shuffles of the pool from the one under way on the first day not
    # played: each runs until a word comes back, and by then holds every word. The
    # played days of the one under way count as they are (a day that had to change
    # may have taken a word that shuffle already had, if the pool has shrunk).
    block = set(days[start - 1:first_open - 1])
    for d in range(first_open, len(days) + 1):
        w = days[d - 1]
        if w in block:
            if block != pool:
                faults.append(f"{name}: {w} comes back on day {d} before "
                              f"{len(pool - block)} others have had a day")
            block = set()
        block.add(w)

    # A played day keeps its word unless the rules above take it away. Without the
    # dictionaries a day moved off a form of a word nearby cannot be told from one
    # moved for nothing, so only the other way round is checked then.
    changed = 0
    for d, was in enumerate(rules.played[:len(days)], 1):
        why = generate.past_faults(rules.played, days[:d - 1], pool, kin)
        if days[d - 1] != was:
            changed += 1
            if why is None and rules.kin_from_dictionaries:
                faults.append(f"{name}: played day {d} changed from {was} to {days[d - 1]}")
        elif why is not None:
            faults.append(f"{name}: played day {d} keeps {was} ({why})")
    return pool, changed


def check_guesses(name, guesses, rules, faults):
    if len(set(guesses)) != len(guesses):
        faults.append(f"{name}: duplicate entries")
    if guesses != sorted(guesses):
        faults.append(f"{name}: not sorted by code point")
    present = set(guesses)
    odd = sorted(present & (NOT_GUESSES[rules.lang] | rules.nonwords))
    if odd:
        faults.append(f"{name}: not words: {' '.join(odd)}")
    lost = sorted(FAIR_GUESSES[rules.lang] - present)
    if lost:
        faults.append(f"{name}: fair guesses missing: {' '.join(lost)}")
    # A version that still shows a played day with its old word must let it be guessed.
    unplayable = sorted(set(rules.played) - present)
    if unplayable:
        faults.append(f"{name}: words of played days missing: {' '.join(unplayable[:10])}")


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


def check_lists(lists, rules, faults):
    """All checks over `lists` (file stem -> words); returns summary lines."""
    summary = []
    for lang in ("cs", "en"):
        guesses, daily = lists[f"{lang}_all"], lists[f"{lang}_daily"]
        check_guesses(f"{lang}_all.txt", guesses, rules[lang], faults)
        pool, changed = check_daily(f"{lang}_daily.txt", daily, set(guesses), rules[lang], faults)
        summary.append(f"{lang}: {len(guesses)} guesses, {len(daily)} daily entries "
                       f"(through day {len(daily) - 1}), pool {len(pool)}, "
                       f"{changed} of {len(rules[lang].played)} played days changed")
    check_challenge(lists["code_answers"], lists["code_all"], lists["cs_all"],
                    lists["cs_daily"], faults)
    summary.append(f"code: {len(lists['code_all'])} words, {len(lists['code_answers'])} answers")
    return summary


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check.py DATA_DIR")
    data = sys.argv[1]
    faults = []
    lists = {}
    for stem, letters in [("cs_all", "cs"), ("cs_daily", "cs"), ("en_all", "en"),
                          ("en_daily", "en"), ("code_answers", "code"), ("code_all", "code")]:
        lists[stem] = read_list(os.path.join(data, stem + ".txt"), LETTERS[letters], faults)
    installed = all(os.path.exists(p) for p in DICTIONARIES.values())
    if not installed:
        print("note: dictionaries not installed; forms of one word are not told apart")
    rules = {lang: Rules(lang, installed) for lang in ("cs", "en")}
    for line in check_lists(lists, rules, faults):
        print(line)
    for fault in faults:
        print("FAULT:", fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
