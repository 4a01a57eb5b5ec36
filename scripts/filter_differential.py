#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs two builds of wordloom-text over hostile and ordinary inputs and reports every command
whose standard output, standard error or exit status differs between them.

    filter_differential.py CANDIDATE BASELINE WORKDIR [--big] [--only NAME_SUBSTRING]

Each input is fed as a regular file and through a pipe (they take different routes), on all
cores and on one core (taskset -c 0). --big adds texts of tens of MB, so that the parts are
transformed on several threads. Differences are listed at the end; the exit status is 1 when
there is one.
"""
import concurrent.futures
import hashlib
import json
import os
import random
import subprocess
import sys
import threading

COMMANDS = [
    ["smart-case"], ["title-case"], ["uppercase"], ["lowercase"], ["capitalize-words"], ["stats"],
    ["html-to-text"], ["rtf-to-text"], ["sort"], ["remove-duplicates"], ["remove-empty"], ["bullet"],
    ["fix-whitespace"],
    ["number", "--style", "decimal-period"], ["number", "--style", "zero-padded-period"],
    ["number", "--style", "decimal-parenthesis"],
    ["join", "--separator", ", "], ["join", "--separator", ""], ["join", "--separator", "\n"],
    ["join", "--separator", "é"],
    ["split", "--delimiter", ","], ["split", "--delimiter", " "], ["split", "--delimiter", "ß"],
    ["split", "--delimiter", "\r\n"],
    ["matching", "--pattern", r"\d"], ["matching", "--pattern", "^$"], ["matching", "--pattern", "a.*b"],
    ["matching", "--pattern", "("], ["matching", "--pattern", r"(?i)straße"], ["matching", "--pattern", "."],
    ["containing", "--query", "ss"], ["containing", "--query", "İ"], ["containing", "--query", "ß"],
    ["containing", "--query", ""],
    ["replace", "--find", "a", "--with", "ä"], ["replace", "--find", "SS", "--with", ""],
    ["replace", "--find", "ß", "--with", "x", "--match-case"], ["replace", "--find", "\n", "--with", "\r\n"],
]
BIG_COMMANDS = [c for c in COMMANDS if c[0] in (
    "smart-case", "title-case", "uppercase", "lowercase", "capitalize-words", "stats", "sort",
    "remove-duplicates", "remove-empty", "bullet", "fix-whitespace", "number", "join", "split",
    "matching", "containing", "replace")]

UTF8_COMMANDS = [["uppercase"], ["lowercase"], ["stats"], ["sort"], ["join", "--separator", ","],
                 ["containing", "--query", "a"], ["matching", "--pattern", "a"]]

TERMS = ["iPhone", "USA", "API", "PDF", "ChatGPT", "JavaScript", "HTML", "App Store", "Inc.", "LLC",
         "Wordloom", "straße", "İstanbul", "ǅemal", "ΣΟΦΊΑ", "`code`", "a.b"]


PROTECTIONS = ["smartCase.preserveProtectedTerms", "smartCase.preserveURLs", "smartCase.preserveEmails",
               "smartCase.preserveFilePaths", "smartCase.preserveHashtagsAndMentions",
               "smartCase.correctAllUppercaseProse"]
CONFIGS = {
    "terms": {"smartCase.preserveURLs": True, "protectedTerms": TERMS},
    "bare": {**{key: False for key in PROTECTIONS}, "protectedTerms": []},
    "many-terms": {"protectedTerms": [f"Term {i}" for i in range(1, 500)] + TERMS},
    **{"without-" + key.split(".")[1]: {key: False, "protectedTerms": TERMS} for key in PROTECTIONS},
}


def small_inputs():
    pairs = "ß ẞ ǅ ǆ Ǆ İ ı i I ΣΑΣ σας ς Σ ა ჱ Ა Ꭰ ꭰ Ᏸ ᏸ ﬀ ŉ ΐ".split()
    prose = ("the quick brown fox visits https://example.org/Path and `code /tmp/A.txt` with the "
             "iphone, mail anna@Example.COM, #tag @who ~/x/Y.txt C:\\Temp\\A.log www.Ex.org.\n")
    cases = {
        "empty": b"",
        "one-byte": b"a",
        "one-newline": b"\n",
        "one-cr": b"\r",
        "no-trailing-newline": b"hello world\nsecond line",
        "crlf": b"one two\r\nthree four\r\n\r\nfive\r\n",
        "lone-cr": b"one two\rthree\r\rfour",
        "mixed-eol": b"a\r\nb\rc\nd\r\n\n\r",
        "nul": b"ab\x00cd\n\x00\n\x00\x00x\n",
        "bad-start": b"\xffhello world\n",
        "bad-middle": b"hello \xc3 world\n",
        "bad-end": b"hello world\xe2\x82",
        "surrogate": b"a \xed\xa0\x80\xed\xb0\x80 b\n",
        "overlong": b"a \xc0\xaf b \xe0\x80\xaf\n",
        "cp1252": "caf\u00e9 \u201cquoted\u201d \u2013 na\u00efve\n".encode("cp1252"),
        "bom": b"\xef\xbb\xbfhello world\nline two\n",
        "bom-only": b"\xef\xbb\xbf",
        "case-pairs": (" ".join(pairs) + "\n" + "\n".join(pairs) + "\n").encode(),
        "sigma": "ΟΔΥΣΣΕΥΣ. ΣΑΣ Σ ΑΣ.\nοδυσσευς σας\n".encode(),
        "turkish": "İSTANBUL istanbul ıiIİ\n".encode(),
        "georgian-cherokee": "ნინო ᲜᲘᲜᲝ ᏣᎳᎩ ꮳꮃꭹ\n".encode(),
        "combining": "e\u0301cole E\u0301COLE i\u0307 a\u0308\u0301\u0323 \u0301start\n".encode(),
        "emoji-zwj": "👩‍👩‍👧‍👦 family 🏳️‍🌈 👍🏽 ok\n".encode(),
        "code-spans": b"see `path /usr/Bin and https://x.org/A` and `a` b` c\nodd ` tick\n`x`\n",
        "unbalanced": b"one `two three\nfour five\nsix` seven `\n",
        "prose": prose.encode() * 20,
        "terms": ("the iphone and usa api. wordloom is İstanbul ǆemal STRASSE ΣΟΦΊΑ a.b `code`\n" * 5).encode(),
        "placeholder-pua": "a \ue000 b \ue001 `x`\n".encode(),
        "blank-lines": b"\n\n  \n\t\nx\n\n \n",
        "spaces": b"  a   b\t\tc  \n\n\n\n  d  \n",
        "html": b"<html><body><p>Hello <b>world</b></p><ul><li>x</li></ul>&amp;&nbsp;&#x1F600;</body></html>",
        "rtf": rb"{\rtf1\ansi{\fonttbl\f0 Helvetica;}\f0 Hello \b bold\b0 \u8212? world\par next}",
        "rtf-broken": rb"{\rtf1 Hello {\b world",
        "numbers": b"item 10\nitem 9\nItem 2\nitem 010\nitem 1a\n\n",
        "dupes": b"a\nA\na\n\na\r\na \nb\n",
        "delims": "a,b,,c ß d\r\ne,\n".encode(),
        "huge-digits": b"x " + b"9" * 5000 + b"\nx 1\n",
        # Lines equal, or nearly, under canonical equivalence and case.
        "equivalents": "\n".join([
            "caf\u00e9", "cafe\u0301", "CAF\u00c9", "\u2126", "\u03a9", "\u212b", "\u00c5", "A\u030a",
            "a\u0323\u0301", "a\u0301\u0323", "\u1e05\u0301", "\ufb01", "fi", "\uac00", "\u1100\u1161",
            "\u0301", "\u0301", "a\r", "a", "a ", "a\x00", "a\x00b", "\ufeffa", "\u00df", "ss", "SS", "\u1e9e",
            "\u0130", "i\u0307", "I", "\u0131", "\u01c5", "\u01c4", "\u01c6", "\u03c3", "\u03c2", "\u03a3",
            "\U0001F469\u200d\U0001F467", "\U0001F469\U0001F467", "\u0958", "\u0915\u093c",
            "x" * 9, "x" * 8, "x" * 16, "x" * 15 + "\u00e9", "x" * 15 + "e\u0301"]).encode() + b"\n",
        "natural": "\n".join([
            "item 10", "item 9", "Item 9", "item 09", "item 009", "item 0", "item", "item -1", "item 1.5",
            "item 1.10", "item \u0663", "item \uff13", "item \u00b2", "item 3", "10", "9", "", " 9", "\t9",
            "a2b10", "a2b9", "A2B9", "a02b9", "\u00e9 1", "e 1", "E 1", "z", "\u017e", "\u00c4", "a",
            "18446744073709551616", "18446744073709551615", "9" * 40, "0" * 40 + "1"]).encode() + b"\n",
    }
    return cases


def write_big(path, size, make_line):
    with open(path, "wb") as out:
        written = 0
        i = 0
        while written < size:
            chunk = make_line(i)
            out.write(chunk)
            written += len(chunk)
            i += 1


def big_inputs(workdir):
    rng = random.Random(11)
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli", "bench", "mixed_corpus.py")
    paths = {}
    mixed = os.path.join(workdir, "big-mixed")
    if not os.path.exists(mixed):
        subprocess.run([sys.executable, corpus, "prose", str(24 << 20), mixed], check=True)
    paths["big-mixed"] = mixed
    data = open(mixed, "rb").read()

    def variant(name, maker):
        path = os.path.join(workdir, name)
        if not os.path.exists(path):
            with open(path, "wb") as out:
                out.write(maker())
        paths[name] = path

    def at_edges(insert, edge):
        out = bytearray(data)
        for at in range(edge, len(out), edge)[::-1]:
            out[at:at] = insert
        return bytes(out)
    variant("big-bad-1m", lambda: at_edges(b"\xe2\x82", 1 << 20))
    variant("big-bad-64k", lambda: at_edges(b"\xc3", 1 << 16))
    variant("big-bad-end", lambda: data + b"\xff")
    variant("big-crlf", lambda: data.replace(b"\n", b"\r\n"))
    variant("big-lone-cr", lambda: data.replace(b"\n", b"\r"))
    variant("big-no-newline", lambda: data.replace(b"\n", b" "))
    variant("big-long-lines", lambda: b"\n".join(data[i:i + (3 << 20)].replace(b"\n", b" ")
                                                 for i in range(0, len(data), 3 << 20)))
    variant("big-unbalanced", lambda: at_edges(b"`", 1 << 17))
    variant("big-terms-edges", lambda: at_edges(b"iphone\napp store ", 1 << 17))
    variant("big-pairs", lambda: (small_inputs()["case-pairs"] + small_inputs()["sigma"]
                                  + small_inputs()["combining"] + small_inputs()["emoji-zwj"]) * 150000)
    variant("big-nul", lambda: at_edges(b"\x00", 1 << 17))
    variant("big-bom", lambda: b"\xef\xbb\xbf" + data)
    variant("big-span-edges", lambda: at_edges(b"`/tmp/A.txt https://x.org/B` ", (1 << 17) - 3))
    variant("big-lines", lambda: b"".join(
        (b"%s %d %s\n" % (rng.choice([b"alpha", b"Beta", b"", b"  ", b"Stra\xc3\x9fe"]), rng.randrange(5000),
                          rng.choice([b"x", b"Y", b"\t"]))) for _ in range(1_000_000)))
    return paths


TOKENS = ("the quick Brown fox iphone usa API app store Inc. a.b wordloom İstanbul ǆemal ß ẞ ΣΑΣ σας "
          "ΟΔΥΣΣΕΥΣ ნინო ᲜᲘᲜᲝ Ꭰꭰ e\u0301cole 👩\u200d👩\u200d👧 🏳️\u200d🌈 \ue000 https://x.org/A.b?c=D "
          "www.Ex.org/P anna@Ex.COM /tmp/A.txt ~/b/C.txt C:\\T\\A.log #tag @who 12 3rd don't e-mail "
          "STRASSE café. ok! why? note: - – ").split(" ")
SEPARATORS = [" ", " ", " ", "\n", "\n", "\r\n", "\r", "\t", "`", "`", ". ", "\n\n", "  "]


def pathological_inputs():
    """One construct repeated for 2 MB: the runs a detector or a cut meets at its worst."""
    size = 2 << 20
    runs = {
        "long-url": "https://example.org/" + "a" * size,
        "long-path": "/tmp/" + "Ab/" * (size // 3),
        "backticks": "`" * size,
        "backtick-pairs": "`a` " * (size // 4),
        "marks": "a" + "\u0301" * (size // 2),
        "zwj": "\U0001F469\u200d" * (size // 7),
        "sigmas": "\u03a3" * (size // 2),
        "sigma-words": "\u03a3\u0391\u03a3 " * (size // 7),
        "dots": "." * size,
        "ats": "a@" * (size // 2),
        "hashes": "#a" * (size // 2),
        "tildes": "~/" * (size // 2),
        "colons": "a:" * (size // 2),
        "crs": "\r" * size,
        "crlfs": "\r\n" * (size // 2),
        "lfs": "\n" * size,
        "spaces": " " * size,
        "terms-run": "iphone" * (size // 6),
        "term-prefixes": "app stor " * (size // 9),
        "digits": "1" * size,
        "shouting": "THE QUICK BROWN FOX. " * (size // 21),
        "sharp-s": "\u00df" * (size // 2),
        "dz": "\u01c4\u01c5\u01c6 " * (size // 7),
    }
    return {"patho-" + name: text.encode() for name, text in runs.items()}


def random_input(seed):
    rng = random.Random(seed)
    size = rng.choice([200, 5000, 150_000, 400_000, 1_500_000])
    parts = []
    total = 0
    while total < size:
        piece = rng.choice(TOKENS) + rng.choice(SEPARATORS)
        if rng.random() < 0.3:
            piece = piece.upper() if rng.random() < 0.5 else piece.capitalize()
        parts.append(piece)
        total += len(piece)
    data = "".join(parts).encode()
    if seed % 5 == 0:
        at = rng.randrange(len(data) + 1)
        data = data[:at] + rng.choice([b"\x00", b"\xef\xbb\xbf", b"\n\x00\n"]) + data[at:]
    return data


BAD_SEQUENCES = [b"\x80", b"\xc3", b"\xc0\xaf", b"\xe0\x80\xaf", b"\xed\xa0\x80", b"\xed\xbf\xbf",
                 b"\xf4\x90\x80\x80", b"\xf5\x80\x80\x80", b"\xff", b"\xe2\x82", b"\xf0\x9f\x98",
                 b"\xc3\xa9\x80", b"\xef\xbf\xbe", b"\xf0\x90\x80\x80", b"\xed\x9f\xbf"]


def validator_inputs():
    """A sequence that is or is not UTF-8 at every offset of the first 70 bytes, in ASCII and in
    a mixed-script text, so that each width of the checker's blocks meets it."""
    ascii_text = b"abcdefghij" * 20
    mixed_text = "aé€😀".encode() * 20
    cases = {}
    for base_name, base in (("ascii", ascii_text), ("mixed", mixed_text)):
        for n, bad in enumerate(BAD_SEQUENCES):
            for at in range(0, 70, 1 if base_name == "ascii" else 7):
                cases[f"utf8-{base_name}-{n}-{at}"] = base[:at] + bad + base[at:]
            cases[f"utf8-{base_name}-{n}-end"] = base + bad
    return cases


def trickle(path, sink, seed):
    """Writes the file into the pipe in pieces of 1 to 4096 bytes, so that reads end anywhere:
    inside a UTF-8 sequence, between CR and LF."""
    rng = random.Random(seed)
    data = open(path, "rb").read()
    at = 0
    try:
        while at < len(data):
            step = rng.choice([1, 2, 3, 7, 64, 4095, 4096])
            sink.write(data[at:at + step])
            sink.flush()
            at += step
    except BrokenPipeError:
        pass
    finally:
        try:
            sink.close()
        except BrokenPipeError:
            pass


def run(binary, command, path, route, one_core, env):
    argv = (["taskset", "-c", "0"] if one_core else []) + [binary] + command
    if route == "trickle":
        process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        feeder = threading.Thread(target=trickle, args=(path, process.stdin, len(path)))
        feeder.start()
        # Standard error is a line or two, so reading the output first cannot stall the filter.
        stdout = process.stdout.read()
        stderr = process.stderr.read()
        process.wait(timeout=600)
        feeder.join()
        done = subprocess.CompletedProcess(argv, process.returncode, stdout, stderr)
    elif route == "pipe":
        cat = subprocess.Popen(["cat", path], stdout=subprocess.PIPE)
        done = subprocess.run(argv, stdin=cat.stdout, capture_output=True, env=env, timeout=600)
        cat.stdout.close()
        cat.wait()
    else:
        with open(path, "rb") as source:
            done = subprocess.run(argv, stdin=source, capture_output=True, env=env, timeout=600)
    return hashlib.sha256(done.stdout).hexdigest(), len(done.stdout), done.stderr, done.returncode, done.stdout


def compare(job):
    candidate, baseline, command, name, path, piped, one_core, env = job
    a = run(candidate, command, path, piped, one_core, env)
    b = run(baseline, command, path, piped, one_core, env)
    if a[:4] == b[:4]:
        return None
    return (command, name, piped, one_core, a, b)


def main():
    args = sys.argv[1:]
    big = "--big" in args
    only = None
    if "--only" in args:
        only = args[args.index("--only") + 1]
    candidate, baseline, workdir = [a for a in args if not a.startswith("--") and a != only][:3]
    os.makedirs(workdir, exist_ok=True)
    paths = {}
    for name, content in small_inputs().items():
        path = os.path.join(workdir, name)
        with open(path, "wb") as out:
            out.write(content)
        paths[name] = path
    if big:
        paths.update(big_inputs(workdir))
    if "--pathological" in args:
        for name, content in pathological_inputs().items():
            path = os.path.join(workdir, name)
            with open(path, "wb") as out:
                out.write(content)
            paths[name] = path
    if "--utf8" in args:
        for name, content in validator_inputs().items():
            path = os.path.join(workdir, name)
            with open(path, "wb") as out:
                out.write(content)
            paths[name] = path
    first_seed = int(os.environ.get("RANDOM_FROM", "0"))
    for seed in range(first_seed, first_seed + int(os.environ.get("RANDOM_INPUTS", "0"))):
        path = os.path.join(workdir, f"random-{seed}")
        with open(path, "wb") as out:
            out.write(random_input(seed))
        paths[f"random-{seed}"] = path
    config_name = os.environ.get("CONFIG", "terms")
    config = os.path.join(workdir, "config-" + config_name)
    os.makedirs(os.path.join(config, "wordloom"), exist_ok=True)
    with open(os.path.join(config, "wordloom", "defaults.json"), "w", encoding="utf-8") as out:
        json.dump(CONFIGS[config_name], out, ensure_ascii=False)
    env = dict(os.environ, XDG_CONFIG_HOME=config)
    jobs = []
    for name, path in paths.items():
        if only and only not in name:
            continue
        commands = BIG_COMMANDS if name.startswith(("big-", "patho-")) else COMMANDS
        if name.startswith("utf8-"):
            commands = UTF8_COMMANDS
        for command in commands:
            routes = ["file", "pipe"] + (["trickle"] if "--trickle" in args and not name.startswith("big-") else [])
            for piped in routes:
                for one_core in (False, True):
                    jobs.append((candidate, baseline, command, name, path, piped, one_core, env))
    differences = []
    with concurrent.futures.ThreadPoolExecutor(int(os.environ.get("JOBS", "3"))) as pool:
        for result in pool.map(compare, jobs):
            if result:
                differences.append(result)
                command, name, piped, one_core, a, b = result
                print(f"DIFF {name} {command!r} {piped} "
                      f"{'one-core' if one_core else 'all'}: out {a[1]}/{b[1]} bytes same={a[0] == b[0]} "
                      f"rc {a[3]}/{b[3]} err {a[2][:200]!r} / {b[2][:200]!r}", flush=True)
    print(f"{len(jobs)} runs, {len(differences)} differences")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
