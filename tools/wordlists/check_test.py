#!/usr/bin/env python3
"""Tests of check.py on the shipped lists with one fault put in, and of the
generator's daily order on a small made-up pool.

Usage: check_test.py (from anywhere). Exits 1 on a failure.
"""

import os
import random
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check  # noqa: E402
import generate  # noqa: E402

DATA = os.path.join(HERE, "..", "..", "data")
STEMS = ["cs_all", "cs_daily", "en_all", "en_daily", "code_answers", "code_all"]
HAVE_DICTIONARIES = all(os.path.exists(p) for p in check.DICTIONARIES.values())


def shipped():
    lists = {}
    for stem in STEMS:
        with open(os.path.join(DATA, stem + ".txt"), encoding="utf-8") as f:
            lists[stem] = f.read().split(" ")
    return lists


class CheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lists = shipped()
        cls.rules = {lang: check.Rules(lang, False) for lang in ("cs", "en")}
        cls.first_open = len(cls.rules["cs"].played) + 1
        # Where the shuffle under way on the first open day starts: the pool is
        # the words from there on.
        cls.start = {lang: max(generate.cycle_starts(cls.rules[lang].played))
                     for lang in ("cs", "en")}

    def faults(self, lists, rules=None):
        faults = []
        check.check_lists(lists, rules or self.rules, faults)
        return faults

    def with_days(self, lang, changes):
        """The shipped lists with day -> word put into one daily list."""
        lists = {k: list(v) for k, v in self.lists.items()}
        for day, word in changes.items():
            lists[f"{lang}_daily"][day] = word
        return lists

    def assertFault(self, faults, *parts):
        self.assertTrue(any(all(p in f for p in parts) for f in faults),
                        f"no fault with {parts} in {faults}")

    def test_shipped_lists_pass(self):
        self.assertEqual(self.faults(self.lists), [])

    def test_named_words_fail_wherever_they_are(self):
        for lang in ("cs", "en"):
            with self.subTest(lang=lang):
                named = sorted(check.NOT_ANSWERS[lang])
                days = range(self.first_open + 400, self.first_open + 400 + 2 * len(named), 2)
                faults = self.faults(self.with_days(lang, dict(zip(days, named))))
                self.assertFault(faults, f"{lang}_daily.txt: named as no answer: {' '.join(named)}")

                nonwords = sorted(check.NOT_GUESSES[lang])
                lists = {k: list(v) for k, v in self.lists.items()}
                lists[f"{lang}_all"] = sorted(lists[f"{lang}_all"] + nonwords)
                self.assertFault(self.faults(lists),
                                 f"{lang}_all.txt: not words: {' '.join(nonwords)}")

    def test_fair_words_may_not_go(self):
        for lang in ("cs", "en"):
            with self.subTest(lang=lang):
                fair = sorted(check.FAIR_ANSWERS[lang])
                daily = self.lists[f"{lang}_daily"]
                stand_in = daily[self.first_open]
                gone = {d: stand_in for d in range(self.start[lang], len(daily))
                        if daily[d] in fair}
                self.assertFault(self.faults(self.with_days(lang, gone)),
                                 f"no longer answers: {' '.join(fair)}")

                lists = {k: list(v) for k, v in self.lists.items()}
                lists[f"{lang}_all"] = [w for w in lists[f"{lang}_all"]
                                        if w not in check.FAIR_GUESSES[lang]]
                self.assertFault(self.faults(lists), "fair guesses missing")

    def test_czech_inflected_forms_are_guesses(self):
        # A player guesses any form of a word, not only the base forms that are
        # answers: each row is an answer (or a word that is none) and forms of it.
        guesses = set(self.lists["cs_all"])
        pool = set(self.lists["cs_daily"][self.start["cs"]:])
        for answer, forms in [
                ("ŠKOLA", "ŠKOLY ŠKOLE ŠKOLU ŠKOLO"), ("KNIHA", "KNIHY KNIZE KNIHU"),
                ("DCERA", "DCERU DCERY DCEŘI DCERO"), ("MĚSTO", "MĚSTA MĚSTU MĚSTĚ"),
                ("PRÁCE", "PRÁCI"), ("TICHÝ", "TICHÁ TICHÉ"), ("DOBRÝ", "DOBRÁ DOBRÉ"),
                ("VOLAT", "VOLÁM VOLÁŠ VOLAL VOLEJ"), ("VIDĚT", "VIDÍM VIDÍŠ VIDĚL"),
                ("CHTÍT", "CHCEŠ CHTĚL CHTĚJ"), ("TÝDEN", "TÝDNE TÝDNU TÝDNY"),
                (None, "KDYBY DOKUD JINAK SEBOU TEBOU ZÍTRA LEPŠÍ KTERÝ NIKDO")]:
            with self.subTest(answer=answer):
                if answer:
                    self.assertIn(answer, pool)
                self.assertEqual([f for f in forms.split() if f not in guesses], [])

    def test_a_lemma_read_in_must_be_an_answer(self):
        rules = dict(self.rules)
        rules["cs"] = check.Rules("cs", False)
        rules["cs"].read = rules["cs"].read | {"BŘIZA"}  # a misspelt BŘÍZA
        self.assertFault(self.faults(self.lists, rules),
                         "cs_daily.txt: read and let in, but no answer: BŘIZA")

    def test_a_word_comes_back_no_sooner_than_a_year(self):
        daily = self.lists["en_daily"]
        day = self.first_open + 100
        for gap, fails in [(1, True), (364, True), (365, False)]:
            with self.subTest(gap=gap):
                faults = self.faults(self.with_days("en", {day + gap: daily[day]}))
                self.assertEqual(any("within a year" in f for f in faults), fails, faults)

    def test_two_spellings_of_one_word_are_a_month_apart(self):
        # Both spellings are answers here, so that fault shows too; the month is
        # what this is about.
        day = self.first_open + 200
        for gap, fails in [(1, True), (29, True), (30, False)]:
            with self.subTest(gap=gap):
                faults = self.faults(self.with_days("en", {day: "FLYER", day + gap: "FLIER"}))
                self.assertEqual(any(f"FLYER on day {day} and FLIER on day {day + gap}" in f
                                     for f in faults), fails, faults)
                self.assertFault(faults, "two spellings of one word are answers: FLYER FLIER")

    @unittest.skipUnless(HAVE_DICTIONARIES, "dictionaries not installed")
    def test_forms_of_one_word_are_a_month_apart(self):
        rules = {lang: check.Rules(lang, True) for lang in ("cs", "en")}
        day = self.first_open + 300
        for lang, a, b in [("cs", "TICHO", "TICHÝ"), ("cs", "HRANÍ", "HRANÝ"),
                           ("en", "FOUND", "FINDS")]:
            with self.subTest(pair=(a, b)):
                faults = self.faults(self.with_days(lang, {day: a, day + 29: b}), rules)
                self.assertFault(faults, f"{a} on day {day}", f"{b} on day {day + 29}",
                                 "within a month")

    @unittest.skipUnless(HAVE_DICTIONARIES, "dictionaries not installed")
    def test_played_days_change_only_for_a_reason(self):
        rules = {lang: check.Rules(lang, True) for lang in ("cs", "en")}
        played = rules["cs"].played
        daily = self.lists["cs_daily"]
        kept = next(d for d in range(10, len(played)) if daily[d] == played[d - 1])
        self.assertFault(self.faults(self.with_days("cs", {kept: daily[kept - 5]}), rules),
                         f"played day {kept} changed from {played[kept - 1]}")
        moved = next(d for d in range(1, len(played) + 1) if daily[d] != played[d - 1])
        self.assertFault(self.faults(self.with_days("cs", {moved: played[moved - 1]}), rules),
                         f"played day {moved} keeps {played[moved - 1]}")

    def test_no_word_comes_back_before_the_pool_is_played(self):
        # A word of day 10 of the shuffle under way at the first open day, again
        # 400 days later: a year apart, but the shuffle is not through.
        lists = self.lists["en_daily"]
        day = self.first_open + 20
        faults = self.faults(self.with_days("en", {day + 400: lists[day]}))
        self.assertFault(faults, f"{lists[day]} comes back on day {day + 400}")

    def test_a_list_is_one_line_of_single_spaces(self):
        for text in ["ABCDE FGHIJ\n", "ABCDE  FGHIJ", "ABCDE FGHIJ ", "ABCDE FGHI"]:
            with self.subTest(text=text):
                faults = []
                check.split_list("x.txt", text, check.LETTERS["en"], faults)
                self.assertEqual(len(faults), 1, faults)


class IrregularComparisonTest(unittest.TestCase):
    """WordNet's comparatives are answers only where en_US makes a word of their own."""

    def test_only_comparatives_without_a_sense_of_their_own_drop(self):
        with tempfile.TemporaryDirectory() as tmp:
            def write(name, text):
                with open(os.path.join(tmp, name), "w", encoding="utf-8") as f:
                    f.write(text)
            write("adj.exc", "worse bad\ndryer dry\noffer off\nshyer shy\nbluer blue\n")
            # -er and the possessive make no word of its own; a plural or a verb does.
            write("en.dic", "5\nworse/RM\ndryer/SM\noffer/JGMDR\nshyer\nbad/M\n")
            write("en.aff", "SET UTF-8\n")
            self.assertEqual(generate.irregular_comparisons(
                tmp, os.path.join(tmp, "en.dic"), os.path.join(tmp, "en.aff")),
                {"worse", "shyer", "bluer"})


class DailySequenceTest(unittest.TestCase):
    """The generator's daily order on a made-up pool of 800 words."""

    POOL = [f"w{i:03d}" for i in range(800)]

    def sequence(self, played, kin=None):
        kin = kin or {}
        return generate.daily_sequence(self.POOL, 7, played,
                                       {w: set(kin.get(w, ())) for w in self.POOL})

    def played(self, days):
        order = list(self.POOL)
        random.Random(1).shuffle(order)
        return (order * 2)[:days]

    def assertRules(self, days, kin):
        last = {}
        for d, w in enumerate(days[1:], 1):
            self.assertFalse(w in last and d - last[w] < generate.REPEAT_GAP, (w, last.get(w), d))
            for k in kin.get(w, ()):
                self.assertFalse(k in last and d - last[k] < generate.KIN_GAP, (w, k, d))
            last[w] = d

    def test_played_days_keep_their_words_unless_unfair(self):
        played = self.played(1000)
        played[10] = "gone"  # no longer an answer (day 11)
        played[850] = played[790]  # back after 60 days (day 851)
        kin = {played[300]: [played[310]], played[310]: [played[300]]}  # days 301 and 311
        days, changed = self.sequence(played, kin)
        self.assertEqual([(d, why.split()[0]) for d, _, _, why in changed],
                         [(11, "no"), (311, "beside"), (851, "repeats")])
        self.assertEqual([d for d in range(1, 1001) if days[d] != played[d - 1]], [11, 311, 851])
        self.assertRules(days, kin)

    def test_every_word_has_its_day_before_one_comes_back(self):
        played = self.played(1000)  # ends 200 days into the second shuffle
        days, _ = self.sequence(played)
        self.assertEqual(len(days), generate.LAST_DAY + 1)
        self.assertEqual(days[0], days[1])
        self.assertEqual(set(days[801:1601]), set(self.POOL))
        self.assertEqual(set(days[1601:2401]), set(self.POOL))
        self.assertRules(days, {})

    def test_a_shuffle_puts_off_what_would_come_back_too_soon(self):
        # Only 400 words: a new shuffle must wait out the year for the last ones.
        pool = self.POOL[:400]
        days, _ = generate.daily_sequence(pool, 3, [], {w: set() for w in pool})
        self.assertRules(days, {})


if __name__ == "__main__":
    unittest.main()
