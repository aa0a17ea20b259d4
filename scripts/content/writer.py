import json
import os

# Hidden, so the content hash of the data folder (what replays are recorded against) ignores it.
MANIFEST = ".generated"


class Writer:
    """Writes JSON content under one data folder and records every file it writes.

    `catalogue` gathers what the scenes list (tier lists, bosses, guns by code) from the same
    declarations that write the templates, so a new template and its listing are one edit."""

    def __init__(self, root):
        self.root = root
        self.files = set()
        self.catalogue = {"tiers": {}, "additiveEnemies": [], "bosses": [], "guns": {}, "testGuns": [],
                          "devices": []}

    def write(self, rel, obj, comment=None, ascii=True):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            if comment:
                f.write("// " + comment + "\n")
            json.dump(obj, f, indent=1, ensure_ascii=ascii)
            f.write("\n")
        self.files.add(rel)

    def read(self, rel):
        """Reads a file written earlier in this run (never a hand-kept one: the output stays a function
        of the generators alone)."""
        if rel not in self.files:
            raise KeyError("%s was not written by an earlier generator" % rel)
        with open(os.path.join(self.root, rel)) as f:
            return json.load(f)

    def tier(self, key, ref):
        """Lists a template in a tier list of the level's enemy catalogue (`dsLow` .. `QVirusElite`)."""
        self.catalogue["tiers"].setdefault(key, []).append(ref)

    def gun(self, code, name, obj):
        """Writes a gun template and lists it at its gun code; code None: a test-loadout gun only."""
        self.write("templates/guns/%s.json" % name, obj)
        if code is None:
            self.catalogue["testGuns"].append("@guns/" + name)
            return
        if code in self.catalogue["guns"]:
            raise ValueError("gun code %d given to both %s and %s" % (code, self.catalogue["guns"][code], name))
        self.catalogue["guns"][code] = "@guns/" + name

    def write_manifest(self):
        with open(os.path.join(self.root, MANIFEST), "w") as f:
            f.write("".join(rel + "\n" for rel in sorted(self.files)))
