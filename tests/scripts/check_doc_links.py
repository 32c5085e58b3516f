#!/usr/bin/env python3
"""Finds the relative links of Markdown documents that lead nowhere.

    check_doc_links.py ROOT [PATH ...]

PATH is a Markdown file or a folder searched for them, relative to ROOT
(default: README.md and docs). A link is broken when the file or folder it
names is missing or lies outside ROOT, or when its #anchor names no heading
of the Markdown file it points to. Anchors are made from headings as GitHub
makes them. Links to web addresses are not followed. Each broken link is
printed as FILE:LINE: ...; the exit status is 1 when there is one.
"""

import os
import re
import sys
import urllib.parse

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
ATX_HEADING = re.compile(r"^ {0,3}#{1,6}(?:[ \t]+(.*?))?(?:[ \t]+#+)?[ \t]*$")
SETEXT_UNDERLINE = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
INLINE_CODE = re.compile(r"(`+)(.+?)\1")
# The destination of an inline link or image: ](dest) or ](dest "title").
INLINE_LINK = re.compile(
    r"\]\(\s*(<[^>]*>|[^)\s]*)(?:\s+(?:\"[^\"]*\"|'[^']*'|\([^)]*\)))?\s*\)")
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
HTML_LINK = re.compile(r"""<(?:a|img)\b[^>]*?\b(?:href|src)\s*=\s*["']([^"']*)["']""", re.I)
HTML_ANCHOR = re.compile(r"""<a\b[^>]*?\b(?:id|name)\s*=\s*["']([^"']*)["']""", re.I)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def slug(heading):
    """The anchor GitHub gives a heading: its text in lower case, without
    punctuation and symbols, blanks turned into hyphens."""
    text = INLINE_CODE.sub(lambda m: m.group(2), heading)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)  # a link or image: its text
    text = re.sub(r"<[^>]+>", "", text)  # inline HTML
    text = re.sub(r"(?<![\w])_+|_+(?![\w])", "", text)  # emphasis, not snake_case
    text = re.sub(r"[^\w\- ]", "", text.lower())
    return text.replace(" ", "-")


def lines_outside_code(text):
    """(line number, line) of every line that is not inside a fenced code block."""
    fence = None
    for number, line in enumerate(text.splitlines(), 1):
        opening = FENCE.match(line)
        if fence is None and opening:
            fence = opening.group(1)
        elif fence is not None:
            if opening and opening.group(1)[0] == fence[0] and len(opening.group(1)) >= len(fence) \
                    and not line.strip()[len(opening.group(1)):].strip():
                fence = None
        else:
            yield number, line


def anchors(text):
    found = set()
    seen = {}
    previous = ""
    for _, line in lines_outside_code(text):
        heading = None
        atx = ATX_HEADING.match(line)
        if atx:
            heading = atx.group(1) or ""
        elif SETEXT_UNDERLINE.match(line) and previous.strip() and not previous.lstrip().startswith(("|", "-", "*", ">")):
            heading = previous.strip()
        if heading is not None:
            base = slug(heading)
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f"{base}-{count}")
        for anchor in HTML_ANCHOR.findall(line):
            found.add(anchor)
        previous = line
    return found


def destinations(text):
    """(line number, destination) of every link of the document."""
    for number, line in lines_outside_code(text):
        prose = INLINE_CODE.sub("", line)
        for match in INLINE_LINK.finditer(prose):
            yield number, match.group(1).strip("<>")
        definition = REFERENCE_DEFINITION.match(prose)
        if definition:
            yield number, definition.group(1).strip("<>")
        for target in HTML_LINK.findall(prose):
            yield number, target


class Checker:
    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.anchor_cache = {}

    def anchors_of(self, path):
        if path not in self.anchor_cache:
            with open(path, encoding="utf-8") as f:
                self.anchor_cache[path] = anchors(f.read())
        return self.anchor_cache[path]

    def problem(self, document, destination):
        """Why the link is broken, or None."""
        if not destination or SCHEME.match(destination) or destination.startswith("//"):
            return None
        path_part, _, fragment = destination.partition("#")
        path_part = urllib.parse.unquote(path_part.split("?")[0])
        if not path_part:
            target = document
        elif path_part.startswith("/"):
            target = os.path.join(self.root, path_part.lstrip("/"))
        else:
            target = os.path.join(os.path.dirname(document), path_part)
        target = os.path.realpath(target)
        shown = os.path.relpath(target, self.root)
        if target != self.root and not target.startswith(self.root + os.sep):
            return f"{destination} leads out of the repository"
        if not os.path.exists(target):
            return f"{destination}: there is no {shown}"
        if fragment and os.path.isfile(target) and target.endswith(".md"):
            if urllib.parse.unquote(fragment) not in self.anchors_of(target):
                return f"{destination}: {shown} has no heading with the anchor #{fragment}"
        return None

    def check(self, document):
        broken = []
        with open(document, encoding="utf-8") as f:
            text = f.read()
        for number, destination in destinations(text):
            why = self.problem(document, destination)
            if why:
                broken.append(f"{os.path.relpath(document, self.root)}:{number}: {why}")
        return broken


def documents(root, paths):
    for path in paths:
        full = os.path.join(root, path)
        if os.path.isdir(full):
            for folder, _, files in sorted(os.walk(full)):
                for name in sorted(files):
                    if name.endswith(".md"):
                        yield os.path.join(folder, name)
        elif os.path.isfile(full):
            yield full
        else:
            print(f"{path}: no such file or folder", file=sys.stderr)
            sys.exit(2)


def main(argv):
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    checker = Checker(root)
    broken = []
    for document in documents(root, argv[2:] or ["README.md", "docs"]):
        broken += checker.check(document)
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
