#!/usr/bin/env python3
"""Sorts the samples of `perf script -F comm,time,period,ip,sym,dso` (cpu-clock, short call
graphs) of starts of one program by what was running, up to each start's first frame, and prints
CPU milliseconds per start.

start_profile.py COMMAND SAMPLES FRAME_US [SAMPLES FRAME_US ...]
COMMAND is the program's name as perf shows it; each SAMPLES file holds one start, FRAME_US is
the microseconds from its exec to its first frame (bench/mapwait's second figure). Prints lines
"what<TAB>ms". Each sample goes to the first group whose mark is among its innermost frames (a
short call graph reaches that far even where the whole stack is not unwound), else to the
library it was in.
"""
import collections
import itertools
import sys

NEAR = 12  # innermost frames looked at
GROUPS = [
    ("loading libraries and plugins", ("ld-linux", "_dl_relocate_object", "dl_open_worker", "_dl_map_object",
                                       "_dl_lookup_symbol_x", "_dl_start", "_dl_init")),
    ("fontconfig: reading its configuration and caches", ("FcConfigParseAndLoad", "FcInit",
                                                          "FcConfigBuildFonts", "XML_Parse")),
    ("fontconfig: matching a face (once per font and size)", ("FcFontMatch", "FcConfigSubstitute",
                                                              "FcDefaultSubstitute",
                                                              "FcFontRenderPrepare")),
    ("Qt: listing the fonts", ("populateFontDatabase", "registerFont", "addApplicationFont",
                               "FcFontList")),
    ("FreeType: opening faces", ("FT_Open_Face", "FT_New_Face", "FT_New_Memory_Face")),
    ("FreeType: glyphs (hinting, rendering)", ("FT_Load_Glyph", "FT_Render_Glyph",
                                               "FT_Outline_Embolden")),
    ("HarfBuzz: shaping", ("hb_shape",)),
    ("Qt: text layout and font engines", ("QTextEngine::", "QFontEngine", "QTextLayout",
                                          "QFontMetrics", "QFontDatabase", "QFontCache")),
    ("Qt: drawing (raster)", ("QRasterPaintEngine", "qt_memfill", "QImage::", "qBlend",
                              "comp_func")),
]
LIBRARIES = [
    ("fontconfig, other", "libfontconfig"),
    ("FreeType, other", "libfreetype"),
    ("HarfBuzz, other", "libharfbuzz"),
    ("expat", "libexpat"),
    ("Qt Gui, other", "libQt6Gui"),
    ("Qt Widgets", "libQt6Widgets"),
    ("Qt Core", "libQt6Core"),
    ("Qt's X11 platform and xcb", "xcb"),
    ("C library (allocation, copies)", "libc.so"),
    ("kernel (page faults, files, processes)", "kernel"),
]


def samples(stream, command):
    """Yields (seconds, period_ns, [(symbol, dso), ...] innermost first) of COMMAND's samples."""
    header, frames = None, []
    for line in itertools.chain(stream, ["\n"]):
        line = line.rstrip("\n")
        if not line.strip():
            if header and header[0] == command[:15]:
                yield float(header[-2].rstrip(":")), int(header[-1]), frames
            header, frames = None, []
        elif header is None:
            header = line.split()
        else:
            address_symbol, _, dso = line.strip().rpartition(" (")
            frames.append((address_symbol.partition(" ")[2], dso.rstrip(")")))


def group_of(frames, command):
    near = [symbol for symbol, _ in frames[:NEAR]] + [frames[0][1]] if frames else []
    for name, marks in GROUPS:
        if any(mark in symbol for symbol in near for mark in marks):
            return name
    dso = frames[0][1] if frames else ""
    if command[:15] in dso:
        return "the program's own code"
    return next((name for name, mark in LIBRARIES if mark in dso), "other")


def main():
    command, runs = sys.argv[1], list(zip(sys.argv[2::2], sys.argv[3::2]))
    starts = len(runs)
    groups = collections.Counter()
    for path, frame_us in runs:
        first = None
        with open(path, encoding="utf-8", errors="replace") as stream:
            for seconds, period, frames in samples(stream, command):
                first = seconds if first is None else first  # within 0.1 ms of the exec
                if seconds - first <= int(frame_us) / 1e6:
                    groups[group_of(frames, command)] += period
    print(f"all\t{sum(groups.values()) / starts / 1e6:.1f}")
    for name, ns in groups.most_common():
        print(f"{name}\t{ns / starts / 1e6:.1f}")


if __name__ == "__main__":
    main()
