#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Screen-like pictures of text, each with the text drawn on it, for measuring recognition.

    screen_text.py pages OUT SET     pictures OUT/SET-NN.png with OUT/SET-NN.txt (SET: tuning, held-out, fresh)
    screen_text.py dense OUT         OUT/dense.png, a 2560 x 1440 screen filled with text, and dense.txt
    screen_text.py score REF HYP...  order-free character error rate of each HYP against REF

The two sets share no words, names or numbers: every made-up piece of text comes from a word
pool and a random stream of its own set, so a choice tuned on one set is judged on the other.
The error rate is order-free: the characters other than white space are counted as a bag on
each side, and the errors are max(missing, extra) over the total drawn, so a substitution
counts once and a line read in another order counts nothing.
"""

import collections
import random
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

FONTS = {
    "DejaVu Sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "DejaVu Sans Bold": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "DejaVu Sans Mono": "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "DejaVu Serif": "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "Liberation Sans": "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "Liberation Sans Bold": "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "Liberation Serif": "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "Liberation Mono": "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "Noto Sans": "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "Noto Sans Bold": "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
    "Noto Serif": "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
    "Noto Sans Mono": "/usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf",
    "Cantarell": "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
    "Cantarell Bold": "/usr/share/fonts/opentype/cantarell/Cantarell-Bold.otf",
}

# (background, text, secondary text) of light and dark desktop themes.
THEMES = [
    ("#ffffff", "#000000", "#5e5e5e"),
    ("#f6f5f4", "#2e3436", "#77767b"),
    ("#fafafa", "#1a1a1a", "#1c71d8"),
    ("#eff0f1", "#232627", "#7f8c8d"),
    ("#1e1e1e", "#d4d4d4", "#9cdcfe"),
    ("#242424", "#ffffff", "#c0bfbc"),
    ("#2b2b2b", "#a9b7c6", "#cc7832"),
    ("#002b36", "#93a1a1", "#b58900"),
]

SIZES = [11, 12, 12, 13, 13, 14, 15, 16, 18, 20, 24]

# Two pools with no word in common: tuning reads the first, the held-out set the second.
WORDS = {
    "tuning": """account action address agenda album answer archive backup balance banner battery
        border branch budget buffer bundle button cable calendar camera canvas caption carrier
        channel chapter charge chart client cluster column comment compass config contact
        content context cookie corner counter coupon cursor custom dashboard database default
        delivery design desktop detail device dialog digest display domain double download
        draft driver editor effect engine entry estimate event export factory feature filter
        finance folder footer format forward gallery garden gateway general global graphic
        handle header height history holiday import income index inline install invoice
        journal kernel keyboard label ladder launch layer layout ledger library license limit""",
    "held-out": """machine manager margin market master measure medium member memory message method
        meter minute mirror mobile module monitor mountain native network notice number object
        office option orange outline output package palette panel parent partner payment
        pencil people period permit picture pixel planet player plugin pocket policy portal
        poster preview printer private process product profile project prompt proxy public
        quarter query queue random reader record region release remote report request result
        review river router sample scanner schedule screen script search secret section select
        server service session shadow shelf signal silver socket source speaker spring station
        status storage stream studio summary support switch symbol system table target ticket
        timer toggle token track travel update upload user valley vendor version viewer volume
        wallet weather widget window winter wizard worker""",
}
NAMES = {
    "tuning": ["alice", "bruno", "carla", "dmitri", "elena", "farid", "greta", "hiro", "ines", "jonas"],
    "held-out": ["kofi", "lena", "marco", "nadia", "oskar", "priya", "quinn", "rosa", "sven", "tariq"],
}
DOMAINS = {
    "tuning": ["example.com", "mail.example.org", "docs.example.net", "shop.example.io"],
    "held-out": ["sample.org", "intranet.sample.com", "cdn.sample.net", "wiki.sample.dev"],
}
EXTENSIONS = ["jpg", "png", "pdf", "txt", "tar.gz", "docx", "csv", "mp4", "json", "deb", "svg", "log"]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
UNITS = ["bytes", "KB", "MB", "GB", "kB", "MiB", "GiB"]


class Text:
    """Made-up screen text from one set's pool and random stream."""

    def __init__(self, name, seed):
        self.words = WORDS[name].split()
        self.names = NAMES[name]
        self.domains = DOMAINS[name]
        self.rng = random.Random(seed)

    def word(self):
        return self.rng.choice(self.words)

    def title(self):
        return self.word().capitalize()

    def file_name(self):
        r = self.rng
        stem = r.choice([
            lambda: f"IMG_{r.randint(1000, 9999)}",
            lambda: f"{self.word()}-{self.word()}",
            lambda: f"{self.word()}_{r.randint(1, 99):02d}",
            lambda: f"{self.title()} {self.word()} ({r.randint(1, 9)})",
            lambda: f"{self.word()}.v{r.randint(1, 9)}",
            lambda: f"Screenshot {self.date_iso()} at {self.time()}",
        ])()
        return f"{stem}.{r.choice(EXTENSIONS)}"

    def size(self):
        r = self.rng
        unit = r.choice(UNITS)
        if unit == "bytes":
            return f"{r.randint(2, 999)} bytes"
        return r.choice([f"{r.randint(1, 9)}.{r.randint(0, 9)} {unit}", f"{r.randint(10, 999)} {unit}",
                         f"{r.randint(1, 99)}.{r.randint(0, 9)} {unit}"])

    def date_iso(self):
        r = self.rng
        return f"{r.randint(2015, 2027)}-{r.randint(1, 12):02d}-{r.randint(1, 28):02d}"

    def date(self):
        r = self.rng
        return r.choice([
            self.date_iso,
            lambda: f"{r.choice(MONTHS)} {r.randint(1, 28)}, {r.randint(2015, 2027)}",
            lambda: f"{r.randint(1, 28):02d}/{r.randint(1, 12):02d}/{r.randint(2015, 2027)}",
            lambda: f"{r.randint(1, 28)}.{r.randint(1, 12)}.{r.randint(2015, 2027)}",
        ])()

    def time(self):
        r = self.rng
        return r.choice([
            lambda: f"{r.randint(0, 23):02d}:{r.randint(0, 59):02d}",
            lambda: f"{r.randint(0, 23):02d}:{r.randint(0, 59):02d}:{r.randint(0, 59):02d}",
            lambda: f"{r.randint(1, 12)}:{r.randint(0, 59):02d} {r.choice(['AM', 'PM'])}",
        ])()

    def version(self):
        r = self.rng
        return r.choice([
            lambda: f"v{r.randint(0, 12)}.{r.randint(0, 30)}.{r.randint(0, 9)}",
            lambda: f"{r.randint(1, 9)}.{r.randint(0, 9)}.{r.randint(0, 20)}-{r.randint(1, 5)}",
            lambda: f"{r.randint(1, 30)}.{r.randint(1, 12):02d}",
            lambda: f"{self.title()} {r.randint(1, 9)}.{r.randint(0, 9)}",
        ])()

    def path(self):
        r = self.rng
        parts = "/".join(self.word() for _ in range(r.randint(1, 3)))
        return r.choice([
            lambda: f"/home/{r.choice(self.names)}/{parts}/{self.file_name()}",
            lambda: f"~/{parts}/{self.file_name()}",
            lambda: f"/usr/share/{parts}",
            lambda: f"/var/log/{self.word()}.log",
            lambda: f"./{parts}/{self.word()}.sh",
        ])()

    def url(self):
        r = self.rng
        return r.choice([
            lambda: f"https://{r.choice(self.domains)}/{self.word()}/{self.word()}",
            lambda: f"https://www.{r.choice(self.domains)}/{self.word()}?id={r.randint(10, 9999)}",
            lambda: f"http://{r.choice(self.domains)}:{r.randint(1024, 9999)}/{self.word()}.html",
            lambda: f"{r.choice(self.domains)}/{self.word()}",
        ])()

    def email(self):
        r = self.rng
        name = r.choice(self.names)
        return r.choice([f"{name}@{r.choice(self.domains)}", f"{name}.{self.word()}@{r.choice(self.domains)}",
                         f"{self.word()}+{name}@{r.choice(self.domains)}"])

    def price(self):
        r = self.rng
        return r.choice([f"${r.randint(1, 999)}.{r.randint(0, 99):02d}", f"€{r.randint(1, 99)},{r.randint(0, 99):02d}",
                         f"£{r.randint(1, 500)}", f"{r.randint(1, 99)}.{r.randint(0, 99):02d} USD"])

    def sentence(self):
        r = self.rng
        words = [self.word() for _ in range(r.randint(3, 9))]
        words[0] = words[0].capitalize()
        for _ in range(r.randint(0, 2)):
            words.insert(r.randrange(1, len(words) + 1), r.choice(
                [self.size(), self.date(), self.time(), self.version(), self.price(), str(r.randint(2, 999)),
                 f"{r.randint(1, 100)}%", f"({self.word()})", f'"{self.word()}"', f"#{r.randint(1, 999)}"]))
        text = " ".join(words)
        if r.random() < 0.4:
            text += r.choice([",", ";", ":", " -", " —"]) + " " + " ".join(self.word() for _ in range(r.randint(2, 5)))
        return text + r.choice([".", ".", "!", "?", "...", ":"])

    def menu(self):
        r = self.rng
        return r.choice([
            lambda: "   ".join(["File", "Edit", "View", r.choice(["Go", "Tools", "Image", "Run"]), "Help"]),
            lambda: f"{self.title()} {self.word()}...    Ctrl+{r.choice('ABCDEFGHKLNOPQRSTUW')}",
            lambda: f"{self.title()}    Shift+Ctrl+{r.choice('ABCDEFGHKLNOPQRSTUW')}",
            lambda: f"Save As...    Open Recent    {self.title()} & {self.title()}",
        ])()

    def table_row(self):
        r = self.rng
        return r.choice([
            lambda: [self.file_name(), self.size(), self.date(), self.time()],
            lambda: [self.title(), self.version(), self.size(), r.choice(["OK", "Failed", "Pending", "Done"])],
            lambda: [r.choice(self.names).capitalize(), self.email(), self.price()],
            lambda: [f"{r.randint(1, 9999)}", self.title(), f"{r.randint(0, 100)}%", self.date_iso()],
        ])()

    def line(self):
        kind = self.rng.choice(["sentence", "sentence", "file", "path", "url", "email", "menu", "table",
                                "table", "status"])
        if kind == "sentence":
            return [self.sentence()]
        if kind == "file":
            return [f"{self.file_name()} ({self.size()})"]
        if kind == "path":
            return [self.path()]
        if kind == "url":
            return [self.url()]
        if kind == "email":
            return [f"From: {self.title()} <{self.email()}>"]
        if kind == "menu":
            return [self.menu()]
        if kind == "status":
            return [f"{self.title()}: {self.size()} of {self.size()} - {self.time()} left"]
        return self.table_row()


def draw_lines(draw, rows, font, left, top, width, colours, rng, pitch=None):
    """Draws rows of cells; a row of several cells is a table row, its cells in columns."""
    ascent, descent = font.getmetrics()
    pitch = pitch or int((ascent + descent) * rng.choice([1.3, 1.5, 1.8]))
    y = top
    drawn = []
    for cells in rows:
        column = width // max(len(cells), 1)
        for index, cell in enumerate(cells):
            colour = colours[1] if index == 0 or rng.random() < 0.6 else colours[2]
            x = left + index * column
            # A cell too wide for its column is cut where the column ends, as a window shows it.
            while cell and draw.textlength(cell, font=font) > column - 12:
                cell = cell[:-1]
            draw.text((x, y), cell, font=font, fill=colour)
            drawn.append(cell)
        y += pitch
    return drawn, y


def page(text, rng, scale):
    font_name = rng.choice(sorted(FONTS))
    size = rng.choice(SIZES)
    font = ImageFont.truetype(FONTS[font_name], size * scale)
    colours = rng.choice(THEMES)
    width = rng.choice([700, 900, 1100]) * scale
    rows = [text.line() for _ in range(rng.randint(8, 16))]
    image = Image.new("RGB", (width, 4000 * scale), colours[0])
    drawn, bottom = draw_lines(ImageDraw.Draw(image), rows, font, 16 * scale, 14 * scale, width - 32 * scale,
                               colours, rng)
    image = image.crop((0, 0, width, bottom + 10 * scale))
    return image, drawn, f"{font_name} {size}px x{scale} {colours[0]}"


def write_pages(out, name):
    # "fresh" is a second held-out set: the held-out pool on a stream no tuning has looked at.
    seed = {"tuning": 1, "held-out": 2, "fresh": 4}[name]
    text = Text("held-out" if name == "fresh" else name, seed)
    rng = random.Random(seed * 7919)
    count = 40
    for number in range(count):
        scale = 2 if number % 8 == 7 else 1
        image, drawn, description = page(text, rng, scale)
        stem = out / f"{name}-{number:02d}"
        image.save(stem.with_suffix(".png"))
        stem.with_suffix(".txt").write_text("\n".join(drawn) + "\n")
        stem.with_suffix(".about").write_text(f"{description}\n{scale}\n")


def write_dense(out):
    """A 2560 x 1440 screen of three panes of 14-px text, as a desktop full of windows shows it."""
    text = Text("held-out", 3)
    rng = random.Random(3)
    image = Image.new("RGB", (2560, 1440), "#ffffff")
    draw = ImageDraw.Draw(image)
    drawn = []
    panes = [(0, 860, "DejaVu Sans", 14), (860, 900, "Liberation Sans", 14), (1760, 800, "Noto Sans Mono", 13)]
    for left, width, font_name, size in panes:
        font = ImageFont.truetype(FONTS[font_name], size)
        draw.line([(left, 0), (left, 1440)], fill="#c0c0c0")
        ascent, descent = font.getmetrics()
        pitch = int((ascent + descent) * 1.3)
        y = 8
        while y + pitch < 1440:
            pane_drawn, y = draw_lines(draw, [text.line()], font, left + 12, y, width - 24, THEMES[0], rng,
                                       pitch)
            drawn += pane_drawn
    image.save(out / "dense.png")
    (out / "dense.txt").write_text("\n".join(drawn) + "\n")


def bag(text):
    return collections.Counter(ch for ch in text if not ch.isspace())


def score(reference, hypotheses):
    drawn = bag(Path(reference).read_text())
    read = collections.Counter()
    for hypothesis in hypotheses:
        read += bag(Path(hypothesis).read_text(errors="replace"))
    missing = drawn - read
    extra = read - drawn
    errors = max(sum(missing.values()), sum(extra.values()))
    total = sum(drawn.values())
    print(f"{errors} {total} {100.0 * errors / max(total, 1):.3f}")
    print("missing " + "".join(sorted(missing.elements())))
    print("extra " + "".join(sorted(extra.elements())))


def main():
    command = sys.argv[1]
    if command == "pages":
        write_pages(Path(sys.argv[2]), sys.argv[3])
    elif command == "dense":
        write_dense(Path(sys.argv[2]))
    elif command == "score":
        score(sys.argv[2], sys.argv[3:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
