#!/usr/bin/env python3
"""Makes the RedNotebook journal of the import tests with RedNotebook's own modules (Debian
package rednotebook): its Month and Day objects hold the days, its storage module writes the
month files exactly as the program saves them. The texts use the markup that RedNotebook's
format and insert menus produce.

Usage: PYTHONPATH=/usr/share/rednotebook make-rednotebook-journal.py FOLDER
"""
import os
import struct
import sys
import zlib

from rednotebook import storage
from rednotebook.data import Month
from rednotebook.util import urls

folder = os.path.abspath(sys.argv[1])
os.makedirs(folder, exist_ok=True)
# A small PNG beside the month files (4 x 4 red pixels), inserted as RedNotebook's picture
# command does it.
def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


png = (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0))
       + png_chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + b"\xff\x00\x00" * 4 for _ in range(4))))
       + png_chunk(b"IEND", b""))
with open(os.path.join(folder, "harbour.png"), "wb") as picture:
    picture.write(png)
base, ext = os.path.splitext(os.path.join(folder, "harbour.png"))
inserted_picture = f'[""{urls.get_local_url(base)}""{ext}]'

february = Month(2024, 2)
day = february.get_day(29)
day.text = (
    "= Leap day =\n"
    "A **bold** walk, an //italic// thought, __underlined__ and --struck-- words.\n"
    "\n"
    "- first item\n"
    "- second item\n"
    "\n"
    "\n"
    "See [the harbour \"\"https://example.org/harbour\"\"] and the picture:\n"
    + inserted_picture + "\n"
    "Umlauts: äöü ß €"
)
day.content = dict(day.content, Weather={"Sunny": None})
february.get_day(28).text = "The day before: 'quoted' words\nand a \"second\" line."

february.edited = True

march = Month(2024, 3)
march.get_day(1).text = "Quiet day with a picture elsewhere: [\"\"file:///etc/hostname\"\".png]"
march.edited = True

storage.save_months_to_disk({(2024, 2): february, (2024, 3): march}, folder, saveas=True)
