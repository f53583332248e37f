#!/usr/bin/python3
"""Writes the licence terms shown from the About dialog as Resources/Licenses/EULA.pdf.

A small hand-made PDF (the standard Helvetica faces, no time stamps) so the file is the
same on every run. Run from the repository root:

    /usr/bin/python3 tools/ResourceArt/make_eula.py
"""
import os
import sys

TITLE = "Kestova - Licence Terms"

# Paragraphs; a line starting with "# " is a heading.
TERMS = [
    "# 1. Scope",
    "These terms govern the use of the Kestova application for the design of sound-"
    "reinforcement systems built from steerable loudspeaker columns, together with its "
    "loudspeaker data, documentation and any updates (together, the Software), supplied "
    "by Vorn (the Licensor).",
    "# 2. Licence",
    "The Licensor grants you a non-exclusive, non-transferable licence to install and use "
    "the Software on computers you own or control, for designing, documenting and "
    "presenting sound-reinforcement systems.",
    "# 3. Restrictions",
    "You may not rent, lease, sell or sublicense the Software, remove its notices, or "
    "decompile, disassemble or reverse engineer it except where the law expressly "
    "permits this despite this restriction.",
    "# 4. Results of calculations",
    "Coverage maps, levels and beam settings computed by the Software are predictions "
    "based on models and data. They do not replace measurement and tuning on site. You "
    "remain responsible for the safe installation and operation of every system you design.",
    "# 5. Third-party components",
    "The Software includes components licensed by their authors under their own terms, "
    "among them the Qt libraries, the JUCE core module and fonts derived from DejaVu Sans. "
    "Their licence texts are delivered with the Software and prevail for those components.",
    "# 6. No warranty",
    "The Software is provided as is, without warranty of any kind, express or implied, "
    "including the warranties of merchantability, fitness for a particular purpose and "
    "non-infringement, to the extent the applicable law allows.",
    "# 7. Limitation of liability",
    "To the extent the applicable law allows, the Licensor is not liable for any indirect, "
    "incidental or consequential damage, or loss of data, profit or use, arising from the "
    "use of or the inability to use the Software.",
    "# 8. Termination",
    "This licence ends automatically when you fail to comply with these terms. You must "
    "then stop using the Software and delete all copies of it.",
    "# 9. General",
    "If a provision of these terms is held unenforceable, the remaining provisions stay in "
    "force. These terms are the entire agreement about the Software between you and the "
    "Licensor.",
]

PAGE_W, PAGE_H = 595, 842  # A4 in points
MARGIN = 64
BODY_SIZE, HEAD_SIZE, TITLE_SIZE = 10.5, 12, 18
LEADING = 1.45


def text_width(text, size):
    # Average Helvetica advance; wrapping only needs to stay inside the margins.
    return len(text) * size * 0.5


def wrap(text, size, width):
    lines, line = [], ""
    for word in text.split():
        candidate = (line + " " + word).strip()
        if text_width(candidate, size) > width and line:
            lines.append(line)
            line = word
        else:
            line = candidate
    if line:
        lines.append(line)
    return lines


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def layout():
    """Returns a list of pages, each a list of (font, size, x, y, text)."""
    pages, page = [], []
    y = PAGE_H - MARGIN
    page.append(("F2", TITLE_SIZE, MARGIN, y, TITLE))
    y -= TITLE_SIZE * 2
    width = PAGE_W - 2 * MARGIN
    for paragraph in TERMS:
        heading = paragraph.startswith("# ")
        size = HEAD_SIZE if heading else BODY_SIZE
        font = "F2" if heading else "F1"
        text = paragraph[2:] if heading else paragraph
        lines = wrap(text, size, width)
        needed = len(lines) * size * LEADING + size
        if y - needed < MARGIN:
            pages.append(page)
            page, y = [], PAGE_H - MARGIN
        if heading:
            y -= size * 0.6
        for line in lines:
            page.append((font, size, MARGIN, y, line))
            y -= size * LEADING
        y -= size * 0.4
    pages.append(page)
    return pages


def build_pdf(pages):
    objects = []  # bodies, object number = index + 1

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    pages_obj = add(None)
    font1 = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    font2 = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>")
    kids = []
    for number, page in enumerate(pages, 1):
        ops = ["BT"]
        for font, size, x, y, text in page:
            ops.append("/%s %.1f Tf 1 0 0 1 %.1f %.1f Tm (%s) Tj" % (font, size, x, y, escape(text)))
        ops.append("/F1 9.0 Tf 1 0 0 1 %.1f %.1f Tm (Page %d of %d) Tj"
                   % (PAGE_W - MARGIN - 60, MARGIN / 2, number, len(pages)))
        ops.append("ET")
        stream = "\n".join(ops).encode("cp1252")
        content = add("<< /Length %d >>\nstream\n" % len(stream) + stream.decode("cp1252") + "\nendstream")
        kids.append(add("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] "
                        "/Resources << /Font << /F1 %d 0 R /F2 %d 0 R >> >> /Contents %d 0 R >>"
                        % (pages_obj, PAGE_W, PAGE_H, font1, font2, content)))
    objects[catalog - 1] = "<< /Type /Catalog /Pages %d 0 R >>" % pages_obj
    objects[pages_obj - 1] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (
        " ".join("%d 0 R" % k for k in kids), len(kids))
    info = add("<< /Title (%s) /Producer (Kestova make_eula.py) >>" % escape(TITLE))

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for index, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += ("%d 0 obj\n" % index).encode() + body.encode("cp1252") + b"\nendobj\n"
    xref = len(out)
    out += ("xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)).encode()
    for offset in offsets:
        out += ("%010d 00000 n \n" % offset).encode()
    out += ("trailer\n<< /Size %d /Root %d 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n"
            % (len(objects) + 1, catalog, info, xref)).encode()
    return bytes(out)


def main():
    target = os.path.join("Resources", "Licenses")
    if not os.path.isdir(target):
        sys.exit("run from the repository root")
    with open(os.path.join(target, "EULA.pdf"), "wb") as out:
        out.write(build_pdf(layout()))


if __name__ == "__main__":
    main()
