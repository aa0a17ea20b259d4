"""The game's generated content. Every generated file is written through one Writer, which keeps the
manifest of what it wrote; the generators run in the order they build on one another (a later one
may read or replace what an earlier one wrote)."""
from .writer import Writer, MANIFEST
from . import enemies, bosses, level, guns, variants, catalogue

GENERATORS = [enemies, bosses, level, guns, variants, catalogue]


def generate(out):
    """Writes every generated file under the data folder `out` and returns the writer."""
    w = Writer(out)
    for g in GENERATORS:
        g.build(w)
    w.write_manifest()
    return w
