#!/usr/bin/python3
"""Builds the two interface font faces from DejaVu Sans (Debian package fonts-dejavu-core).

The interface asks for the families "Gotham" (book) and "Gotham Bold". DejaVu's licence
allows modified copies provided they are renamed away from the Bitstream Vera and Arev
names, so the faces are subset to the characters the interface writes (Latin, punctuation,
units and a few symbols) and renamed. The licence text is taken from the font itself and
written beside the faces. Run from the repository root:

    /usr/bin/python3 tools/ResourceArt/make_fonts.py
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE_DIR = "/usr/share/fonts/truetype/dejavu"
TARGET_DIR = os.path.join("Resources", "Fonts")

# (source file, family, subfamily, full name, PostScript name, target file)
FACES = [
    ("DejaVuSans.ttf", "Gotham", "Book", "Gotham Book", "Gotham-Book", "Gotham-Book.otf"),
    ("DejaVuSans-Bold.ttf", "Gotham Bold", "Bold", "Gotham Bold", "Gotham-Bold", "Gotham-Bold.otf"),
]

# Basic Latin, Latin-1, Latin Extended-A, Greek (mu, delta, omega), general punctuation,
# superscripts, currency, letter-like symbols (degree signs), arrows and maths operators.
UNICODES = "U+0020-017F,U+0370-03FF,U+2000-206F,U+2070-209F,U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2200-22FF,U+25A0-25FF"

NOTICE = ("Renamed and subset copy of DejaVu Sans made for Kestova; "
          "not the original DejaVu or Bitstream Vera fonts.")


def subset_face(font):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.hinting = True
    options.notdef_outline = True
    options.glyph_names = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=subset.parse_unicodes(UNICODES))
    subsetter.subset(font)


def rename(font, family, subfamily, full, postscript):
    table = font["name"]
    licence = table.getDebugName(13)
    copyright_text = table.getDebugName(0)
    # Drop every name that still carries the original family; the typographic family
    # (16/17) goes too, so the legacy family (1) is the one font matchers report.
    for name_id in (1, 2, 3, 4, 6, 16, 17):
        table.removeNames(nameID=name_id)
    values = {
        0: copyright_text + "\n" + NOTICE,
        1: family,
        2: subfamily,
        3: "Kestova: " + full,
        4: full,
        6: postscript,
        13: licence,
    }
    for name_id, text in values.items():
        table.removeNames(nameID=name_id)
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)
    return licence


def main():
    if not os.path.isdir(TARGET_DIR):
        sys.exit("run from the repository root")
    licence = None
    for source, family, subfamily, full, postscript, target in FACES:
        font = TTFont(os.path.join(SOURCE_DIR, source), recalcTimestamp=False)
        del font["FFTM"]  # time stamps of the original font editor
        subset_face(font)
        licence = rename(font, family, subfamily, full, postscript)
        # Fixed time stamps keep the output the same from run to run.
        font["head"].created = font["head"].modified = 0x7C25B080  # 2000-01-01
        font.save(os.path.join(TARGET_DIR, target), reorderTables=True)
    with open(os.path.join(TARGET_DIR, "LICENSE-DejaVu.txt"), "w", encoding="utf-8") as out:
        out.write("Gotham-Book.otf and Gotham-Bold.otf are DejaVu Sans and DejaVu Sans Bold\n"
                  "(version 2.37, Debian package fonts-dejavu-core), subset to the characters\n"
                  "the interface uses and renamed as the DejaVu licence requires for modified\n"
                  "copies. They are not the typefaces sold under the same family names.\n"
                  "tools/ResourceArt/make_fonts.py makes them. The licence of the originals:\n\n")
        out.write(licence.strip() + "\n")


if __name__ == "__main__":
    main()
