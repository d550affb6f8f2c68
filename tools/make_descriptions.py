#!/usr/bin/env python3
"""Writes the shipped controller list and controller descriptions into data/.

    tools/make_descriptions.py           write data/XML/VRKLIST.XML and one
                                         folder per controller type
    tools/make_descriptions.py --check   write nothing; fail when a shipped
                                         file differs from what would be written

The output is committed: the files in data/ are what ships. Change this
script, run it, and commit both.

How the program reads these files shapes how they are written:

* Every XML element is read as one text line: its name, then each attribute
  as name='value', then its text. Values are taken out of that line by
  apostrophes, either by position or as the first quoted value after a key
  text found anywhere in the line. So no value may hold an apostrophe, no
  value may contain a key text of its line, and the first attribute of a
  positional entry is its first value.
* An attribute with an empty value gives no quoted value at all, and its key
  would then pick up the next attribute's value. An empty value is therefore
  written as two apostrophes (dotSymbol="''"), which reads back as the empty
  text between them.
* In deviceinfo.xml a line holding "KIND" is a data line of the section last
  opened, so every entry element is named KIND and no other line holds that
  word; section elements carry the section word as their name.

Each type's folder also holds its module description "moduleinfo.xml" (the
extension modules with their versions, the latchable device ranges and the
default input filters) and the I/O option files its module versions name.
Their rows are read by position, so each row's attributes come in the order
the reader takes them, and a line is a section header exactly when it holds
a section word: no row may hold one.

The device layout is one family-wide map of general-purpose word addresses
(UW). The UW/UB group itself has direct offset 0, so the device map turns a UW
address into a place of the 65,536-word value image through its fixed table
of address bands. Every real device kind owns one window of UW addresses
inside one band and takes as its direct offset the image place that band
gives its first word, so a UW word and the real word behind it read the same
image word. The checks at the end of this script hold every type to that.
"""

import argparse
import os
import re
import sys
import xml.sax.saxutils as saxutils
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
TABLE_SOURCE = os.path.join(ROOT, "foundation", "app_command", "VRKAppCommandTable.cpp")

IMAGE_WORDS = 65536
PARAMETER_LIBRARY = "VRKTovicPlcParamForm"
MOTION_GROUP = 14
MOTION_LETTERS = {0x82: "ABCDab", 0x8A: "ABab"}
RESERVED_CODES = {0xFE, 0xFF}  # operand heads of strings and constants

# Codes of the special device kinds (DEVICE_INFO).
UNKNOWN_BIT, UNKNOWN_WORD = 0x0E, 0xE0
VIRTUAL_BIT, VIRTUAL_WORD = 0x0F, 0xF0
GP_UB, GP_UW = 0x7F, 0xEF

# The device map's table for a direct offset of 0: (first word, last word,
# amount subtracted). Words outside every band keep their number.
FIXED_BANDS = [
    (8000, 8999, 700),
    (11000, 12999, 3300),
    (16000, 17999, 7600),
    (20000, 35999, 11000),
    (36000, 37999, 16500),
    (38000, 38999, 18000),
    (40000, 59999, 19000),
]


def fixed_image_place(word):
    for first, last, minus in FIXED_BANDS:
        if first <= word <= last:
            return word - minus
    return word


# --------------------------------------------------------------------------
# Instruction table


def instruction_table():
    """(group, name, id) of every row of the compiled-in instruction table."""
    row = re.compile(
        r'^\s*\{(-?\d+),\s*\d+,\s*\d+,\s*\d+,\s*\d+,\s*"([^"]*)",\s*0x([0-9A-Fa-f]{1,4}),')
    rows = []
    with open(TABLE_SOURCE, encoding="utf-8") as source:
        for line in source:
            match = row.match(line)
            if match and int(match.group(1)) >= 0:
                rows.append((int(match.group(1)), match.group(2), int(match.group(3), 16)))
    count = re.search(r"VRK_APP_COMMAND_ROW_COUNT = (\d+);",
                      open(os.path.join(ROOT, "include", "VRKAppCommandTable.h"),
                           encoding="utf-8").read())
    assert count and len(rows) == int(count.group(1)), \
        f"read {len(rows)} instruction rows, the table header says {count and count.group(1)}"
    ids = [r[2] for r in rows]
    assert len(ids) == len(set(ids)), "instruction ids must be unique"
    return rows


# --------------------------------------------------------------------------
# Device kinds


@dataclass
class Kind:
    """One DEVICE_DEFINITION entry, sized for one controller type."""
    comment: str
    used_name: str
    word_symbol: str = ""
    word_code: int = -1
    bit_symbol: str = ""
    bit_code: int = -1
    words: int = 0            # word numbers 0 .. words - 1
    high_len: int = 4
    high_radix: int = 10
    low_len: int = 0
    low_radix: int = 10
    dot: str = ""
    step_type: bool = False   # S-type: a word holds the active step number
    timer_counter: bool = False
    gp: bool = False
    plc: bool = True
    show_used: bool = True
    keep_name: bool = False   # changeUBUW: not respelled in UW/UB form
    uw_base: int = -1         # first UW address; -1: not in the UW/UB space
    direct_word: int = 0
    direct_bit: int = 0
    contact_words: int = 0    # timer/counter: contact bits packed 16 a word

    @property
    def bit_step(self):
        return self.low_radix ** self.low_len if self.low_len else 1

    def address_text(self, word, bit):
        high = self._digits(word, self.high_radix, self.high_len)
        if not self.low_len:
            return high
        return high + self.dot + self._digits(bit, self.low_radix, self.low_len)

    @staticmethod
    def _digits(value, radix, width):
        return (f"{value:0{width}X}" if radix == 16 else f"{value:0{width}d}")

    @property
    def start_text(self):
        return self.address_text(0, 0)

    @property
    def end_text(self):
        return self.address_text(self.words - 1, self.bit_step - 1)

    @property
    def uw_window(self):
        """(first UW, last UW) of the word values."""
        return self.uw_base, self.uw_base + self.words - 1

    @property
    def ub_window(self):
        if self.timer_counter:
            first = self.uw_base + self.words
            return first, first + self.contact_words - 1
        return self.uw_window

    @property
    def range_window(self):
        return self.uw_base, self.ub_window[1]

    def image_spans(self):
        """(first, last, what) image words the kind's devices read."""
        spans = [(self.direct_word, self.direct_word + self.words - 1, "words")]
        if self.timer_counter:
            spans.append((self.direct_bit, self.direct_bit + self.contact_words - 1, "contacts"))
        return spans


def flag(value):
    return "true" if value else "false"


def code_text(code):
    return "XX" if code < 0 else f"{code:02X}"


def real_kind(comment, used_name, symbol, word_code, bit_code, words, uw_base, **extra):
    kind = Kind(comment=comment, used_name=used_name, word_symbol=symbol if word_code >= 0 else "",
                word_code=word_code, bit_symbol=symbol if bit_code >= 0 else "",
                bit_code=bit_code, words=words, uw_base=uw_base, **extra)
    if kind.timer_counter:
        # One word per timer or counter holds its value; the contacts, under
        # the same numbers, are packed 16 a word behind the values.
        kind.contact_words = (words + 15) // 16
    kind.direct_word = fixed_image_place(uw_base)
    kind.direct_bit = fixed_image_place(kind.ub_window[0])
    return kind


@dataclass
class Sizes:
    """Word counts of one controller type."""
    io: int
    flags: int
    index: int
    timers: int
    counters: int
    relays: int
    links: int
    data: int
    steps: int
    data_digits: int
    step_digits: int


def device_kinds(sizes):
    """The device kinds of one type, in the order the device map gets them."""
    bit_shape = dict(high_len=4, low_len=1, low_radix=16)
    return [
        real_kind(f"Input relay, {sizes.io * 16} points", "Input relay (X)",
                  "X", 0x80, 0x10, sizes.io, 7000, **bit_shape),
        real_kind(f"Output relay, {sizes.io * 16} points", "Output relay (Y)",
                  "Y", 0x84, 0x14, sizes.io, 8000, **bit_shape),
        real_kind(f"Internal relay, {sizes.relays * 16} points", "Internal relay (M)",
                  "M", 0x88, 0x18, sizes.relays, 20000, **bit_shape),
        real_kind(f"Step relay, {sizes.steps} steps of 100", "Step relay (S)",
                  "S", 0x90, 0x20, sizes.steps, 60000, high_len=sizes.step_digits,
                  low_len=2, dot=".", step_type=True, keep_name=True),
        real_kind(f"Link register, {sizes.links} words", "Link register (L)",
                  "L", 0x98, -1, sizes.links, 38000),
        real_kind(f"Timer, {sizes.timers} timers", "Timer (T)",
                  "T", 0xA0, 0x30, sizes.timers, 11000, high_len=3, timer_counter=True),
        real_kind(f"Counter, {sizes.counters} counters", "Counter (C)",
                  "C", 0xB0, 0x50, sizes.counters, 16000, high_len=3, timer_counter=True),
        real_kind(f"Special flag, {sizes.flags * 16} points", "Special flag (F)",
                  "F", 0x8B, 0x1B, sizes.flags, 6400, **bit_shape),
        real_kind(f"Data register, {sizes.data} words", "Data register (D)",
                  "D", 0xC0, -1, sizes.data, 40000, high_len=sizes.data_digits),
        real_kind(f"Index register, {sizes.index} words", "Index register (Z)",
                  "Z", 0xC8, -1, sizes.index, 6700),
        real_kind("Virtual area of user-defined functions", "Virtual device (V)",
                  "V", VIRTUAL_WORD, VIRTUAL_BIT, 256, 6100, plc=False, show_used=False,
                  keep_name=True, **bit_shape),
        # Devices of a stored program whose code or address this type does not
        # have. They keep a name but no value: their image places lie past the
        # end of the value image, and their UW/UB places past the UW/UB area.
        Kind(comment="Device this controller type does not have", used_name="Unknown device",
             word_symbol="?", word_code=UNKNOWN_WORD, bit_symbol="?", bit_code=UNKNOWN_BIT,
             words=IMAGE_WORDS, high_len=5, low_len=1, low_radix=16, plc=False,
             show_used=False, keep_name=True, uw_base=IMAGE_WORDS,
             direct_word=IMAGE_WORDS, direct_bit=IMAGE_WORDS),
        # The general-purpose area: UW words and UB bits over every window
        # listed in DEVICE_UBUW_RANGE. Direct offset 0 selects the device
        # map's fixed table of address bands.
        Kind(comment="General purpose word and bit access", used_name="General purpose (UW/UB)",
             word_symbol="UW", word_code=GP_UW, bit_symbol="UB", bit_code=GP_UB,
             words=IMAGE_WORDS, high_len=5, low_len=1, low_radix=16, gp=True, plc=False,
             show_used=False, uw_base=0, direct_word=0, direct_bit=0),
    ]


# --------------------------------------------------------------------------
# Controller types


@dataclass
class ControllerType:
    letter: str
    name: str
    program_steps: int
    sizes: Sizes
    series: "Series" = None

    @property
    def code(self):
        return ord(self.letter)

    @property
    def motion(self):
        return self.letter in MOTION_LETTERS[self.series.code]

    @property
    def folder(self):
        return f"{self.series.code:02x}{self.code:02x}"


@dataclass
class Series:
    code: int
    name: str
    firmware_address: str   # start of the S-record line holding the information block
    firmware_offset: int    # where that block starts, counted from the line's first character
    types: list = field(default_factory=list)


def s_series_sizes(io):
    return Sizes(io=io, flags=64, index=16, timers=256, counters=256, relays=1024, links=256,
                 data=10000, steps=128, data_digits=4, step_digits=3)


def a_series_sizes(io):
    # The wide device codes of this series carry 7 hex digits of step word,
    # so the step relays go past the 256 words the narrow codes allow.
    return Sizes(io=io, flags=128, index=32, timers=512, counters=512, relays=10000, links=1000,
                 data=20000, steps=1024, data_digits=5, step_digits=4)


def controller_series():
    s_series = Series(0x82, "S Series", "S2240C0000", 10)
    s_series.types = [
        ControllerType("A", "VS-A", 16000, s_series_sizes(64)),
        ControllerType("B", "VS-B", 16000, s_series_sizes(64)),
        ControllerType("C", "VS-C", 32000, s_series_sizes(64)),
        ControllerType("D", "VS-D", 32000, s_series_sizes(64)),
        ControllerType("a", "VS-a", 8000, s_series_sizes(16)),
        ControllerType("b", "VS-b", 8000, s_series_sizes(16)),
        ControllerType("E", "VS-E", 8000, s_series_sizes(16)),
    ]
    a_series = Series(0x8A, "A Series", "S32500100000", 12)
    a_series.types = [
        ControllerType("A", "VA-A", 32000, a_series_sizes(256)),
        ControllerType("B", "VA-B", 64000, a_series_sizes(256)),
        ControllerType("a", "VA-a", 16000, a_series_sizes(64)),
        ControllerType("b", "VA-b", 32000, a_series_sizes(64)),
        ControllerType("E", "VA-E", 16000, a_series_sizes(64)),
    ]
    for series in (s_series, a_series):
        for controller in series.types:
            controller.series = series
    return [s_series, a_series]


# --------------------------------------------------------------------------
# Special devices


def special_devices(controller):
    """(code, linear address, variable, comment) of the special devices."""
    flag_bits = [
        (0, 0, "ALWAYS_ON", "Always on"),
        (0, 1, "ALWAYS_OFF", "Always off"),
        (0, 2, "FIRST_SCAN_ON", "On during the first scan"),
        (0, 3, "FIRST_SCAN_OFF", "Off during the first scan"),
        (0, 4, "MODE_RUN", "On in RUN mode"),
        (0, 5, "MODE_STOP", "On in STOP mode"),
        (0, 6, "MODE_PAUSE", "On in PAUSE mode"),
        (0, 7, "MODE_DEBUG", "On in DEBUG mode"),
        (1, 0, "CLOCK_10MS", "Clock pulse, 10 ms period"),
        (1, 1, "CLOCK_20MS", "Clock pulse, 20 ms period"),
        (1, 2, "CLOCK_100MS", "Clock pulse, 100 ms period"),
        (1, 3, "CLOCK_200MS", "Clock pulse, 200 ms period"),
        (1, 4, "CLOCK_1S", "Clock pulse, 1 s period"),
        (1, 5, "CLOCK_2S", "Clock pulse, 2 s period"),
        (1, 6, "CLOCK_10S", "Clock pulse, 10 s period"),
        (1, 7, "CLOCK_1MIN", "Clock pulse, 1 min period"),
        (2, 0, "ERR_CPU", "CPU error"),
        (2, 1, "ERR_BATTERY", "Backup battery low"),
        (2, 2, "ERR_IO", "I/O module error"),
        (2, 3, "ERR_PARAMETER", "Parameter error"),
        (2, 4, "ERR_PROGRAM", "Program error"),
        (2, 5, "ERR_WATCHDOG", "Scan watchdog timeout"),
        (2, 6, "ERR_COMM", "Communication error"),
        (2, 7, "ERR_EXT_SLOT", "Extension slot mismatch"),
        (3, 0, "FLAG_CARRY", "Carry"),
        (3, 1, "FLAG_ZERO", "Result is zero"),
        (3, 2, "FLAG_NEGATIVE", "Result is negative"),
        (3, 3, "FLAG_OVERFLOW", "Result overflowed"),
        (3, 4, "FLAG_OP_ERROR", "Operation error, this scan"),
        (3, 5, "FLAG_OP_ERROR_LATCH", "Operation error, latched"),
    ]
    if controller.motion:
        flag_bits += [
            (4, 0, "AXIS1_BUSY", "Axis 1 moving"),
            (4, 1, "AXIS1_DONE", "Axis 1 movement complete"),
            (4, 2, "AXIS1_ORIGIN", "Axis 1 at origin"),
            (4, 3, "AXIS1_ERROR", "Axis 1 error"),
            (4, 4, "AXIS2_BUSY", "Axis 2 moving"),
            (4, 5, "AXIS2_DONE", "Axis 2 movement complete"),
            (4, 6, "AXIS2_ORIGIN", "Axis 2 at origin"),
            (4, 7, "AXIS2_ERROR", "Axis 2 error"),
        ]
    flag_words = [
        (10, "SCAN_TIME", "Scan time, current (0.1 ms)"),
        (11, "SCAN_TIME_MAX", "Scan time, longest (0.1 ms)"),
        (12, "SCAN_TIME_MIN", "Scan time, shortest (0.1 ms)"),
        (13, "ERROR_STEP", "Step of the last error"),
        (14, "ERROR_CODE", "Code of the last error"),
        (20, "RTC_YEAR", "Clock: year"),
        (21, "RTC_MONTH", "Clock: month"),
        (22, "RTC_DAY", "Clock: day"),
        (23, "RTC_HOUR", "Clock: hour"),
        (24, "RTC_MINUTE", "Clock: minute"),
        (25, "RTC_SECOND", "Clock: second"),
        (26, "RTC_WEEKDAY", "Clock: weekday, 0 is Sunday"),
    ]
    if controller.motion:
        flag_words += [
            (30, "AXIS1_ERROR_CODE", "Axis 1 error code"),
            (31, "AXIS2_ERROR_CODE", "Axis 2 error code"),
        ]
    flags = next(k for k in device_kinds(controller.sizes) if k.word_symbol == "F")
    devices = [(flags.bit_code, word * 16 + bit, variable, comment)
               for word, bit, variable, comment in flag_bits]
    devices += [(flags.word_code, word, variable, comment) for word, variable, comment in flag_words]
    return devices


# --------------------------------------------------------------------------
# Writing


def attributes(pairs):
    return " ".join(f"{name}={saxutils.quoteattr(value)}" for name, value in pairs)


def empty_or(text):
    return text if text else "''"


HEADER = ('<?xml version="1.0" encoding="UTF-8"?>\n'
          "<!-- Written by tools/make_descriptions.py; change the script, not this file. -->\n")


def controller_list(series_list):
    lines = [HEADER + "<VRKLIST>"]
    for series in series_list:
        lines.append(f"  <SERIESINFO {attributes([('series', f'{series.code:02X}'), ('name', series.name)])}>")
        for controller in series.types:
            lines.append("    <TYPEINFO " + attributes([
                ("name", controller.name),
                ("series", f"{series.code:02X}"),
                ("type", f"{controller.code:02X}"),
            ]) + "/>")
        lines.append("  </SERIESINFO>")
    lines.append("</VRKLIST>")
    return "\n".join(lines) + "\n"


DEFINITION_KEYS = [
    "comment", "wordUsed", "wordSymbol", "wordCode", "bitUsed", "bitSymbol", "bitCode",
    "gpdevice", "tcDevice", "plcdevice", "showUsedDevice", "usedDeviceName", "startAddr",
    "endAddr", "highLen", "lowLen", "highMath", "lowMath", "dotSymbol", "changeUBUW",
    "showMonitorSType", "startUWAddr", "endUWAddr", "startUBAddr", "endUBAddr",
    "directWordAddr", "directBitAddr",
]


def definition_pairs(kind):
    uw_first, uw_last = kind.uw_window
    ub_first, ub_last = kind.ub_window
    return [
        ("comment", kind.comment),
        ("wordUsed", flag(kind.word_code >= 0)),
        ("wordSymbol", empty_or(kind.word_symbol)),
        ("wordCode", code_text(kind.word_code)),
        ("bitUsed", flag(kind.bit_code >= 0)),
        ("bitSymbol", empty_or(kind.bit_symbol)),
        ("bitCode", code_text(kind.bit_code)),
        ("gpdevice", flag(kind.gp)),
        ("tcDevice", flag(kind.timer_counter)),
        ("plcdevice", flag(kind.plc)),
        ("showUsedDevice", flag(kind.show_used)),
        ("usedDeviceName", kind.used_name),
        ("startAddr", kind.start_text),
        ("endAddr", kind.end_text),
        ("highLen", str(kind.high_len)),
        ("lowLen", str(kind.low_len)),
        ("highMath", str(kind.high_radix)),
        ("lowMath", str(kind.low_radix)),
        ("dotSymbol", empty_or(kind.dot)),
        ("changeUBUW", flag(kind.keep_name)),
        ("showMonitorSType", flag(kind.step_type)),
        ("startUWAddr", str(uw_first)),
        ("endUWAddr", str(uw_last)),
        ("startUBAddr", str(ub_first)),
        ("endUBAddr", str(ub_last)),
        ("directWordAddr", str(kind.direct_word)),
        ("directBitAddr", str(kind.direct_bit)),
    ]


# Used-device view layouts: 0 a table of words (16-bit rows with the flag),
# 1 words with the marks of their contact, 2 step relays by steps of ten.
USED_DEVICE_VIEW = [("X", True, 16, 0), ("Y", True, 16, 0), ("M", True, 16, 0),
                    ("S", False, 10, 2), ("L", False, 10, 0), ("T", False, 10, 1),
                    ("C", False, 10, 1), ("F", True, 16, 0), ("D", False, 10, 0)]


def device_info(controller):
    kinds = device_kinds(controller.sizes)
    real = [k for k in kinds if k.uw_base >= 0 and not k.gp and k.uw_base < IMAGE_WORDS]
    by_symbol = {(k.word_symbol or k.bit_symbol): k for k in kinds}

    def entry(pairs):
        return f"    <KIND {attributes(pairs)}/>"

    out = [HEADER + "<CONTROLLER_DESCRIPTION>"]
    out.append("  <PROGRAM_DEFINITION>")
    out.append(entry([("value", str(controller.program_steps)), ("item", "PROGRAM_STEPS")]))
    out.append(entry([("value", "128"), ("item", "FUNCTION_CONTROLS")]))
    out.append("  </PROGRAM_DEFINITION>")
    out.append("  <DLL_INFO>")
    out.append(entry([("value", PARAMETER_LIBRARY), ("item", "PARAMETER_DLL")]))
    out.append("  </DLL_INFO>")
    out.append("  <DEVICE_INFO>")
    flags, index = by_symbol["F"], by_symbol["Z"]
    for item, code in [("UNKNOWN_BIT_DEVICE", UNKNOWN_BIT), ("UNKNOWN_WORD_DEVICE", UNKNOWN_WORD),
                       ("VIRTUAL_BIT_DEVICE", VIRTUAL_BIT), ("VIRTUAL_WORD_DEVICE", VIRTUAL_WORD),
                       ("INDEX_REGISTER_DEVICE", index.word_code),
                       ("SPECIAL_FLAG_BIT_DEVICE", flags.bit_code),
                       ("SPECIAL_FLAG_WORD_DEVICE", flags.word_code),
                       ("GP_UB_DEVICE", GP_UB), ("GP_UW_DEVICE", GP_UW)]:
        out.append(entry([("value", f"{code:02X}"), ("item", item)]))
    out.append("  </DEVICE_INFO>")
    out.append("  <DEVICE_LISTS>")
    listed = [k for k in kinds if not k.gp and k.word_symbol != "?"]
    for number, kind in enumerate(listed):
        out.append(entry([("symbol", kind.word_symbol or kind.bit_symbol), ("number", str(number)),
                          ("bitCode", code_text(kind.bit_code)),
                          ("wordCode", code_text(kind.word_code))]))
    gp = next(k for k in kinds if k.gp)
    out.append(entry([("symbol", gp.bit_symbol), ("number", str(len(listed))),
                      ("bitCode", code_text(gp.bit_code)), ("wordCode", "XX")]))
    out.append(entry([("symbol", gp.word_symbol), ("number", str(len(listed) + 1)),
                      ("bitCode", "XX"), ("wordCode", code_text(gp.word_code))]))
    out.append("  </DEVICE_LISTS>")
    out.append("  <DEVICE_DEFINITION>")
    for kind in kinds:
        out.append(entry(definition_pairs(kind)))
    out.append("  </DEVICE_DEFINITION>")
    out.append("  <DEVICE_UBUW_RANGE>")
    for kind in sorted(real, key=lambda k: k.uw_base):
        first, last = kind.range_window
        out.append(entry([("name", kind.word_symbol or kind.bit_symbol), ("start", str(first)),
                          ("end", str(last)), ("wordCode", code_text(kind.word_code)),
                          ("bitCode", code_text(kind.bit_code))]))
    out.append("  </DEVICE_UBUW_RANGE>")
    out.append("  <USED_DEVICE_VIEW>")
    for symbol, bit_table, width, layout in USED_DEVICE_VIEW:
        kind = by_symbol[symbol]
        out.append(entry([("symbol", symbol), ("bitCode", code_text(kind.bit_code)),
                          ("wordCode", code_text(kind.word_code)),
                          ("bitTable", "TRUE" if bit_table else "FALSE"),
                          ("width", str(width)), ("layout", str(layout))]))
    out.append("  </USED_DEVICE_VIEW>")
    out.append("  <FIRMWARE_DOWNLOAD>")
    out.append(entry([("item", "FIRMWARE_INDEX"),
                      ("address_value", controller.series.firmware_address),
                      ("offset", str(controller.series.firmware_offset))]))
    out.append("  </FIRMWARE_DOWNLOAD>")
    out.append("</CONTROLLER_DESCRIPTION>")
    return "\n".join(out) + "\n"


def app_commands(controller, table):
    lines = [HEADER + "<APPCMD_LIST>", "  <APP_COMMANDS>"]
    for group, name, ident in table:
        if group == MOTION_GROUP and not controller.motion:
            continue
        lines.append(f"    <COMMAND {attributes([('id', f'{ident:04X}'), ('name', name)])}/>")
    lines += ["  </APP_COMMANDS>", "</APPCMD_LIST>"]
    return "\n".join(lines) + "\n"


def special_device_file(controller):
    lines = [HEADER + "<SPECIAL_DEVICES>", "  <SPECIAL_DEVICE_ENTITY>"]
    for code, address, variable, comment in special_devices(controller):
        lines.append("    <DEVICE " + attributes([
            ("code", f"{code:02X}"), ("address", str(address)),
            ("variable", variable), ("comment", comment)]) + "/>")
    lines += ["  </SPECIAL_DEVICE_ENTITY>", "</SPECIAL_DEVICES>"]
    return "\n".join(lines) + "\n"


# --------------------------------------------------------------------------
# Module descriptions and I/O option files

MODULE_SECTIONS = ["MODULE_DATABASE", "VERSION_DATABASE", "TAG_DATABASE",
                   "RATCH_DEVICE_RANGE_SETTING", "DEFAULT_FILTER_SETTING"]
# The option file sections in the order the reader tests them on a line.
OPTION_SECTIONS = ["FILTER_TAG_NAME", "FILTER_OPTIONS", "INTERRUPT_TAG_NAME", "INTERRUPT_OPTIONS",
                   "MATRIX_INREG", "MATRIX_OUTREG", "SEVENSEG_OUTCOM", "SEVENSEG_OUTSEG",
                   "SIO_OUTREG", "ENCODER_INREG", "ENCODER_OUTREG", "COUNTER_INREG",
                   "PATTERN_OUTREG", "SIO_DATABIT", "SIO_DATACOUNT", "PULSE_OUTREG"]
# Capability bits and the option sections each one needs.
CAPABILITY_SECTIONS = {
    0x01: ["FILTER_TAG_NAME", "FILTER_OPTIONS"],
    0x02: ["INTERRUPT_TAG_NAME", "INTERRUPT_OPTIONS"],
    0x04: ["MATRIX_INREG", "MATRIX_OUTREG"],
    0x08: ["SEVENSEG_OUTCOM", "SEVENSEG_OUTSEG"],
    0x10: ["SIO_OUTREG", "SIO_DATABIT", "SIO_DATACOUNT"],
}
MAX_FILTER_ROWS = 8       # two 4-bit settings for each of four ports
MAX_INTERRUPT_ROWS = 32   # eight 2-bit settings for each of four ports
MAX_LATCH_ROWS = 16       # the parameter image keeps 16 latch entries
MODULE_NAME_BYTES = 16    # the parameter image keeps 16 bytes of a module name


def port_range(first, last):
    """A register row's value: first port in the high half, last in the low."""
    return (first << 16) | last


def point_ranges(letter, points, width):
    """(name, value) of consecutive groups of `width` points."""
    return [(f"{letter}{first}-{letter}{first + width - 1}", port_range(first, first + width - 1))
            for first in range(0, points, width)]


FILTER_TIMES = ["1 ms", "3 ms", "5 ms", "10 ms", "20 ms", "50 ms", "70 ms", "100 ms"]
INTERRUPT_KINDS = ["Not Use", "Rising Edge", "Falling Edge", "Both Edges"]


def option_sections(inputs, outputs, capability):
    """section -> [(code, name, value)] of an option file."""
    sections = {}
    if capability & 0x01:
        sections["FILTER_TAG_NAME"] = [(i, name, 0) for i, (name, _) in
                                       enumerate(point_ranges("X", inputs, inputs // 4))]
        sections["FILTER_OPTIONS"] = [(i, name, 0) for i, name in enumerate(FILTER_TIMES)]
    if capability & 0x02:
        sections["INTERRUPT_TAG_NAME"] = [(i, f"X{i}", 0) for i in range(inputs)]
        sections["INTERRUPT_OPTIONS"] = [(i, name, 0) for i, name in enumerate(INTERRUPT_KINDS)]
    if capability & 0x04:
        sections["MATRIX_INREG"] = [(i, n, v) for i, (n, v) in enumerate(point_ranges("X", inputs, 4))]
        sections["MATRIX_OUTREG"] = [(i, n, v) for i, (n, v) in enumerate(point_ranges("Y", outputs, 4))]
    if capability & 0x08:
        sections["SEVENSEG_OUTCOM"] = [(i, n, v) for i, (n, v) in enumerate(point_ranges("Y", outputs, 8))]
        sections["SEVENSEG_OUTSEG"] = [(i, n, v) for i, (n, v) in enumerate(point_ranges("Y", outputs, 8))]
    if capability & 0x10:
        sections["SIO_OUTREG"] = [(i, n, v) for i, (n, v) in enumerate(point_ranges("Y", outputs, 4))]
        sections["SIO_DATABIT"] = [(0, "8 bit", 8), (1, "16 bit", 16)]
        sections["SIO_DATACOUNT"] = [(i, f"{count} words", count) for i, count in enumerate([1, 2, 4, 8])]
    return sections


@dataclass
class OptionFile:
    name: str
    inputs: int
    outputs: int
    capability: int

    def sections(self):
        return option_sections(self.inputs, self.outputs, self.capability)


OPTION_FILES = [
    OptionFile("in16.xml", 16, 0, 0x0003),
    OptionFile("out16.xml", 16, 16, 0x000C),
    OptionFile("sio8.xml", 0, 8, 0x0010),
    OptionFile("mix32.xml", 32, 32, 0x001F),
]


@dataclass
class ModuleVersion:
    word: int
    capability: int
    option_file: str

    @property
    def name(self):
        return f"V{self.word // 100}.{self.word % 100:02d}"


@dataclass
class Module:
    code: int
    name: str
    versions: list


MAIN_MODULE_CODE = 0x40  # the highest code: a new project's slot 0


def modules(controller):
    """The extension modules a type's slots can take. The main unit's own I/O
    has the highest code, so a new project starts with it in slot 0."""
    return [
        Module(0x01, "XD16 Input", [ModuleVersion(100, 0x0003, "in16.xml"),
                                    ModuleVersion(101, 0x0003, "in16.xml")]),
        Module(0x02, "XY16 Display", [ModuleVersion(100, 0x000C, "out16.xml")]),
        Module(0x03, "SIO8 Serial", [ModuleVersion(100, 0x0010, "sio8.xml")]),
        Module(0x10, "XY32 Mixed", [ModuleVersion(120, 0x001F, "mix32.xml")]),
        Module(MAIN_MODULE_CODE, f"{controller.name} Main I/O", [ModuleVersion(210, 0x0003, "in16.xml")]),
    ]


# Latchable devices: by default the upper half of each kind's words.
LATCH_SYMBOLS = ["M", "S", "L", "T", "C", "D"]
DEFAULT_FILTERS = [(0, "1 ms"), (1, "5 ms"), (2, "10 ms")]


def latch_rows(controller):
    kinds = {k.word_symbol: k for k in device_kinds(controller.sizes) if k.word_symbol}
    return [(kinds[s].word_code, s, kinds[s].words // 2, kinds[s].words - 1) for s in LATCH_SYMBOLS]


def module_description(controller):
    lines = [HEADER + "<MODULEINFO>", "  <MODULE_DATABASE>"]
    for module in modules(controller):
        lines.append("    <ENTRY " + attributes([("code", f"{module.code:02X}"), ("name", module.name)]) + "/>")
    lines += ["  </MODULE_DATABASE>", "  <VERSION_DATABASE>"]
    for module in modules(controller):
        for version in module.versions:
            lines.append("    <ENTRY " + attributes([
                ("module", f"{module.code:02X}"), ("version", f"{version.word:04X}"),
                ("name", version.name), ("function", f"{version.capability:04X}"),
                ("file", version.option_file)]) + "/>")
    lines += ["  </VERSION_DATABASE>", "  <RATCH_DEVICE_RANGE_SETTING>"]
    for code, name, first, last in latch_rows(controller):
        lines.append("    <ENTRY " + attributes([("code", f"{code:02X}"), ("name", name),
                                                 ("start", str(first)), ("end", str(last))]) + "/>")
    lines += ["  </RATCH_DEVICE_RANGE_SETTING>", "  <DEFAULT_FILTER_SETTING>"]
    for code, name in DEFAULT_FILTERS:
        lines.append("    <ENTRY " + attributes([("code", f"{code:02X}"), ("name", name)]) + "/>")
    lines += ["  </DEFAULT_FILTER_SETTING>", "</MODULEINFO>"]
    return "\n".join(lines) + "\n"


def option_file_text(option_file):
    lines = [HEADER + "<IOOPTIONS>"]
    sections = option_file.sections()
    for section in OPTION_SECTIONS:
        if section not in sections:
            continue
        lines.append(f"  <{section}>")
        for code, name, value in sections[section]:
            lines.append("    <ITEM " + attributes([("code", f"{code:02X}"), ("name", name),
                                                    ("value", f"{value:08X}")]) + "/>")
        lines.append(f"  </{section}>")
    lines.append("</IOOPTIONS>")
    return "\n".join(lines) + "\n"


def read_rows(text, section_words):
    """The rows of a file as the program's readers see them: section word ->
    list of value lists, each value taken by position."""
    rows, section = {}, None
    for line in flattened_lines(text):
        word = next((w for w in section_words if w in line), None)
        if word is not None:
            section = word
            rows.setdefault(section, [])
            continue
        if section is None:
            continue
        values, position = [], 0
        while True:
            found = quoted(line, position)
            if found is None:
                break
            value, position = found
            values.append(value)
        rows[section].append(values)
    return rows


def check_modules(controller, description, option_texts):
    """Fails when a type's module description or option files would not read
    back as meant."""
    where = f"{controller.folder}/moduleinfo.xml"
    kinds = {k.word_code: k for k in device_kinds(controller.sizes) if k.word_code >= 0}
    rows = read_rows(description, MODULE_SECTIONS)
    listed = modules(controller)

    # Modules as written, names fitting the image.
    assert [(int(c, 16), n) for c, n in rows["MODULE_DATABASE"]] == [(m.code, m.name) for m in listed], where
    codes = [m.code for m in listed]
    assert len(codes) == len(set(codes)), f"{where}: a module code twice"
    for module in listed:
        assert len(module.name.encode("cp949")) <= MODULE_NAME_BYTES, f"{where}: name {module.name}"
    with_versions = [m for m in listed if m.versions]
    assert len(with_versions) >= 3 and any(len(m.versions) >= 2 for m in listed), where
    assert max(with_versions, key=lambda m: m.code).code == MAIN_MODULE_CODE, where

    # Versions: read back, every bit used, 001F on one, files bare and present.
    read_versions = rows["VERSION_DATABASE"]
    meant = [(m.code, v) for m in listed for v in m.versions]
    assert len(read_versions) == len(meant), where
    capabilities = 0
    for values, (code, version) in zip(read_versions, meant):
        assert values == [f"{code:02X}", f"{version.word:04X}", version.name,
                          f"{version.capability:04X}", version.option_file], f"{where}: {values}"
        assert version.name == f"V{version.word // 100}.{version.word % 100:02d}", where
        assert re.fullmatch(r"[A-Za-z0-9_.-]+", version.option_file) and ".." not in version.option_file
        assert version.option_file in option_texts, f"{where}: no {version.option_file}"
        capabilities |= version.capability
        option_rows = read_rows(option_texts[version.option_file], OPTION_SECTIONS)
        for bit, sections in CAPABILITY_SECTIONS.items():
            if version.capability & bit:
                for section in sections:
                    assert option_rows.get(section), f"{version.option_file}: no rows of {section}"
    assert capabilities == 0x1F, f"{where}: capability bits {capabilities:02X}"
    assert any(v.capability == 0x1F for _, v in meant), f"{where}: no version with every function"

    # Latch rows name word kinds of the type with ranges inside them.
    latches = rows["RATCH_DEVICE_RANGE_SETTING"]
    assert 1 <= len(latches) <= MAX_LATCH_ROWS, where
    for code, name, first, last in latches:
        kind = kinds.get(int(code, 16))
        assert kind is not None, f"{where}: latch code {code}"
        assert 0 <= int(first) <= int(last) < kind.words, f"{where}: latch range of {name}"
    assert 2 <= len(rows["DEFAULT_FILTER_SETTING"]) <= 4, where
    assert all(len(values) == 2 for values in rows["DEFAULT_FILTER_SETTING"]), where
    assert "TAG_DATABASE" not in rows or not rows["TAG_DATABASE"], where


def check_option_file(name, text):
    rows = read_rows(text, OPTION_SECTIONS)
    for section, values in rows.items():
        assert all(len(v) == 3 for v in values), f"{name}: {section} row without three values"
        codes = [int(v[0], 16) for v in values]
        assert len(codes) == len(set(codes)), f"{name}: a code twice in {section}"
    assert len(rows.get("FILTER_TAG_NAME", [])) <= MAX_FILTER_ROWS, name
    assert len(rows.get("INTERRUPT_TAG_NAME", [])) <= MAX_INTERRUPT_ROWS, name
    assert all(0 <= int(v[0], 16) <= 3 for v in rows.get("INTERRUPT_OPTIONS", [])), name
    assert all(int(v[0], 16) <= 15 for v in rows.get("FILTER_OPTIONS", [])), name
    for section in ("MATRIX_INREG", "MATRIX_OUTREG", "SEVENSEG_OUTCOM", "SEVENSEG_OUTSEG", "SIO_OUTREG"):
        for _, row_name, value in rows.get(section, []):
            first, last = int(value, 16) >> 16, int(value, 16) & 0xFFFF
            assert first <= last, f"{name}: port range of {row_name}"


# --------------------------------------------------------------------------
# Checks


def check_type(controller, table):
    """Fails when a type's description would not be a coherent controller."""
    where = f"{controller.series.name} {controller.name}"
    kinds = device_kinds(controller.sizes)

    symbols = [s for k in kinds for s in {k.word_symbol, k.bit_symbol} if s]
    owners = {}
    for kind in kinds:
        for symbol in {kind.word_symbol, kind.bit_symbol} - {""}:
            owners[symbol] = kind
    for a in symbols:
        for b in symbols:
            assert a == b or not b.upper().startswith(a.upper()) or owners[a] is owners[b], \
                f"{where}: symbol {b} starts with the symbol {a} of another kind"

    codes = []
    for kind in kinds:
        if kind.bit_code >= 0:
            assert kind.bit_code < 0x80, f"{where}: bit code {kind.bit_code:02X} of {kind.bit_symbol}"
            codes.append(kind.bit_code)
        if kind.word_code >= 0:
            assert kind.word_code >= 0x80, f"{where}: word code {kind.word_code:02X}"
            codes.append(kind.word_code)
    assert len(codes) == len(set(codes)), f"{where}: device codes repeat"
    assert not RESERVED_CODES & set(codes), f"{where}: FE or FF taken by a device kind"
    assert {VIRTUAL_BIT, VIRTUAL_WORD} <= set(codes), f"{where}: no virtual area"
    by_symbol = {k.word_symbol: k for k in kinds if k.word_symbol}
    assert by_symbol["T"].timer_counter and by_symbol["C"].timer_counter
    assert by_symbol["S"].step_type and by_symbol["S"].dot
    for symbol in "XYMSTCFZLD":
        assert symbol in by_symbol, f"{where}: no kind {symbol}"
    assert controller.series.code == 0x8A or by_symbol["S"].words <= 256, \
        f"{where}: the narrow device codes carry the step word in two hex digits"

    # Image places: inside the image, and no two kinds on the same word.
    taken = []
    for kind in kinds:
        if kind.gp or kind.uw_base >= IMAGE_WORDS:
            continue
        for first, last, what in kind.image_spans():
            assert 0 < first and last < IMAGE_WORDS, \
                f"{where}: {kind.word_symbol} {what} at {first}..{last} leave the image"
            for other_first, other_last, other in taken:
                assert last < other_first or other_last < first, \
                    f"{where}: {kind.word_symbol} {what} overlap {other}"
            taken.append((first, last, f"{kind.word_symbol} {what}"))

    # UW/UB windows: disjoint, inside the UW/UB area, and read through the
    # fixed bands at exactly the kind's own image places.
    gp = next(k for k in kinds if k.gp)
    windows = []
    for kind in kinds:
        if kind.gp or kind.uw_base >= IMAGE_WORDS:
            continue
        first, last = kind.range_window
        assert 0 <= first and last < gp.words, f"{where}: {kind.word_symbol} outside UW/UB"
        for other_first, other_last, other in windows:
            assert last < other_first or other_last < first, \
                f"{where}: UW windows of {kind.word_symbol} and {other} overlap"
        windows.append((first, last, kind.word_symbol))
        for i in range(kind.words):
            assert fixed_image_place(kind.uw_base + i) == kind.direct_word + i, \
                f"{where}: UW {kind.uw_base + i} is not {kind.word_symbol} word {i}"
        ub_first, _ = kind.ub_window
        words_with_bits = kind.contact_words if kind.timer_counter else kind.words
        for i in range(words_with_bits):
            assert fixed_image_place(ub_first + i) == kind.direct_bit + i, \
                f"{where}: UB {ub_first + i} is not {kind.word_symbol} bit word {i}"

    # Address texts fit the lengths they are written with.
    for kind in kinds:
        for text in (kind.start_text, kind.end_text):
            assert len(text) == kind.high_len + len(kind.dot) + kind.low_len, \
                f"{where}: address {text} of {kind.word_symbol}"

    # Special devices name existing devices.
    flags = by_symbol["F"]
    variables = set()
    for code, address, variable, comment in special_devices(controller):
        word = address // 16 if code == flags.bit_code else address
        assert code in (flags.bit_code, flags.word_code) and 0 <= word < flags.words, \
            f"{where}: special device {variable} outside F"
        assert re.fullmatch(r"[A-Za-z][A-Za-z0-9_]{0,19}", variable), f"{where}: variable {variable}"
        assert len(comment) <= 30, f"{where}: comment of {variable} is longer than 30 characters"
        assert variable not in variables, f"{where}: variable {variable} twice"
        variables.add(variable)

    table_ids = {ident for _, _, ident in table}
    motion_ids = {ident for group, _, ident in table if group == MOTION_GROUP}
    assert motion_ids, "the instruction table has no motion group"
    text = app_commands(controller, table)
    listed = {int(i, 16) for i in re.findall(r'id="([0-9A-F]{4})"', text)}
    assert listed <= table_ids
    assert controller.motion or not (listed & motion_ids), f"{where}: motion without motion"


def check_lines(text, where):
    """Every quoted value survives the reading by apostrophes."""
    for value in re.findall(r'="([^"]*)"', text):
        value = saxutils.unescape(value, {"&quot;": '"'})
        assert value, f"{where}: an empty attribute lends its key the next value"
        assert value == "''" or "'" not in value, f"{where}: apostrophe in {value!r}"
        assert len(value) < 256, f"{where}: value too long"


def check_keys(line, keys, where):
    """Each key's first occurrence in the line is its own attribute."""
    for key in keys:
        at = line.find(key)
        assert at > 0 and line[at - 1] == " " and line.startswith(key + "=", at), \
            f"{where}: the key {key} is found elsewhere in {line.strip()}"


def check_device_info(text, where):
    check_lines(text, where)
    for line in text.splitlines():
        if "KIND" in line:
            assert line.lstrip().startswith("<KIND "), f"{where}: KIND outside an entry"
        if "gpdevice=" in line:
            check_keys(line, DEFINITION_KEYS, where)
        if "FIRMWARE_INDEX" in line:
            check_keys(line, ["address_value", "offset"], where)


def check_controller_list(text):
    for line in text.splitlines():
        if "<SERIESINFO " in line:
            check_keys(line, ["series"], "VRKLIST.XML")
        elif "<TYPEINFO " in line:
            check_keys(line, ["name"], "VRKLIST.XML")


def flattened_lines(text):
    """The lines the program's XML reading base makes of a file: per element
    its name, its attributes as name='value' (a value-less one as name= only)
    and the texts before its first child element."""
    from xml.dom import minidom
    lines, line = [], []

    def visit(node):
        nonlocal line
        if node.nodeType == node.ELEMENT_NODE:
            lines.append("".join(line))
            line = [node.tagName + " "]
            for i in range(node.attributes.length):
                attribute = node.attributes.item(i)
                line.append(attribute.name + "=")
                if attribute.value:
                    line.append(f"'{attribute.value}' ")
            for child in node.childNodes:
                visit(child)
        elif node.nodeType == node.TEXT_NODE:
            if node.data.strip():
                line.append(f"'{node.data}' ")
        else:
            line.append(node.nodeName + " ")

    root = minidom.parseString(text.encode("utf-8")).documentElement
    line = [root.tagName]
    for child in root.childNodes:
        visit(child)
    lines.append("".join(line))
    return lines


def quoted(line, start=0, key=None):
    """The program's quoted-value reader: (value, index after it) or None."""
    if key is not None:
        at = line.find(key)
        if at < 0:
            return None
        start = at + len(key)
    opening = line.find("'", start)
    closing = line.find("'", opening + 1) if opening >= 0 else -1
    if closing < 0:
        return None
    return line[opening + 1:closing], closing + 1


def check_readback(info, controller):
    """Reads deviceinfo.xml back the way the program does and compares the
    device definitions with what was meant."""
    where = controller.folder
    meant = [dict(definition_pairs(k)) for k in device_kinds(controller.sizes)]
    read = []
    section = None
    for line in flattened_lines(info):
        if "KIND" in line:
            if section == "DEVICE_DEFINITION":
                values = {}
                for key in DEFINITION_KEYS:
                    found = quoted(line, key=key)
                    assert found is not None, f"{where}: no value after {key}"
                    values[key] = found[0]
                read.append(values)
            elif section == "DEVICE_UBUW_RANGE":
                position, values = 0, []
                for _ in range(5):
                    value, position = quoted(line, position)
                    values.append(value)
                assert len(values) == 5
            continue
        for word in ["PROGRAM_DEFINITION", "DLL_INFO", "BIT_DEFINITION", "WORD_DEFINITION",
                     "DEVICE_INFO", "DEVICE_LISTS", "USED_DEVICE_VIEW", "DEVICE_DEFINITION",
                     "DEVICE_UBUW_RANGE", "FIRMWARE_DOWNLOAD"]:
            if word in line:
                section = word
                break
    assert len(read) == len(meant), f"{where}: {len(read)} definitions read back"
    for values, pairs in zip(read, meant):
        for key in DEFINITION_KEYS:
            expected = "" if pairs[key] == "''" else pairs[key]
            assert values[key] == expected, \
                f"{where}: {key} reads back as {values[key]!r}, meant {expected!r}"


# --------------------------------------------------------------------------


def outputs():
    table = instruction_table()
    series_list = controller_series()
    files = {os.path.join("XML", "VRKLIST.XML"): controller_list(series_list)}
    for series in series_list:
        letters = [t.letter for t in series.types]
        assert len(letters) == len(set(letters))
        assert set(MOTION_LETTERS[series.code]) <= set(letters)
        assert any(not t.motion for t in series.types), f"{series.name}: no type without motion"
        for controller in series.types:
            check_type(controller, table)
            info = device_info(controller)
            check_device_info(info, controller.folder)
            check_readback(info, controller)
            files[os.path.join(controller.folder, "deviceinfo.xml")] = info
            files[os.path.join(controller.folder, "appcmd.xml")] = app_commands(controller, table)
            files[os.path.join(controller.folder, "spdevices.xml")] = special_device_file(controller)
            option_texts = {f.name: option_file_text(f) for f in OPTION_FILES}
            for name, text in option_texts.items():
                check_option_file(name, text)
                files[os.path.join(controller.folder, name)] = text
            description = module_description(controller)
            check_modules(controller, description, option_texts)
            files[os.path.join(controller.folder, "moduleinfo.xml")] = description
    check_controller_list(files[os.path.join("XML", "VRKLIST.XML")])
    for name, text in files.items():
        check_lines(text, name)
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the shipped files instead of writing them")
    args = parser.parse_args()
    stale = []
    for name, text in sorted(outputs().items()):
        path = os.path.join(DATA, name)
        if args.check:
            try:
                with open(path, encoding="utf-8", newline="") as shipped:
                    if shipped.read() != text:
                        stale.append(name)
            except FileNotFoundError:
                stale.append(name)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
    if stale:
        print("differs from the script's output: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
