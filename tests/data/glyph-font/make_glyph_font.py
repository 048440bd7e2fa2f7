#!/usr/bin/python3
"""Cuts the title bar's two glyphs out of a font that has them (Debian's Symbola), as the small
font the tests compare the program's outlines with: make_glyph_font.py SOURCE.ttf OUT.ttf. Only
U+274C and U+2796 stay; the family is renamed, so that it never stands for the whole Symbola."""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Velmaris Glyphs"
CODE_POINTS = [0x274C, 0x2796]  # ❌ and ➖

source, out = sys.argv[1], sys.argv[2]
options = subset.Options()
options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
options.hinting = True
options.layout_features = []
font = TTFont(source)
subsetter = subset.Subsetter(options)
subsetter.populate(unicodes=CODE_POINTS)
subsetter.subset(font)
cmap = font.getBestCmap()
missing = [hex(c) for c in CODE_POINTS if c not in cmap]
if missing:
    sys.exit("%s lacks %s" % (source, ", ".join(missing)))
names = font["name"]
for record in list(names.names):
    if record.nameID in (1, 4, 16):
        names.setName(FAMILY, record.nameID, record.platformID, record.platEncID, record.langID)
    elif record.nameID == 6:
        names.setName(FAMILY.replace(" ", "") + "-Regular", 6, record.platformID,
                      record.platEncID, record.langID)
    elif record.nameID == 3:
        names.setName(FAMILY + " (from Symbola)", 3, record.platformID, record.platEncID,
                      record.langID)
font.save(out)
