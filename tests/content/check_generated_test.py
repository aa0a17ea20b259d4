#!/usr/bin/env python3
"""scripts/check-generated must fail on each kind of drift between the generators and data/, and pass
on the tree as committed. Usage: check_generated_test.py REPO"""
import os, shutil, subprocess, sys, tempfile

repo = os.path.abspath(sys.argv[1])
GEN = "templates/enemies/dragon"


def plant_orphan(data):
    with open(os.path.join(data, GEN, "Orphan.json"), "w") as f:
        f.write("{}\n")


def hand_edit(data):
    path = os.path.join(data, GEN, "DragonLow1.json")
    with open(path) as f:
        text = f.read()
    with open(path, "w") as f:
        f.write(text.replace('"hitPoints": 12', '"hitPoints": 13', 1))


def delete_generated(data):
    os.remove(os.path.join(data, GEN, "DragonLow2.json"))


def drop_folder(data):
    # A whole generated folder gone from the generators but left in data/: the manifest remembers it.
    with open(os.path.join(data, ".generated")) as f:
        kept = [l for l in f if not l.startswith(GEN + "/")]
    with open(os.path.join(data, ".generated"), "w") as f:
        f.writelines(kept)


CASES = [("as committed", None, 0), ("orphan in a generated folder", plant_orphan, 1),
         ("hand edit of a generated file", hand_edit, 1), ("generated file missing", delete_generated, 1),
         ("stale manifest", drop_folder, 1)]

failed = []
for name, spoil, want in CASES:
    with tempfile.TemporaryDirectory() as tree:
        shutil.copytree(os.path.join(repo, "data"), os.path.join(tree, "data"))
        shutil.copytree(os.path.join(repo, "scripts"), os.path.join(tree, "scripts"),
                        ignore=shutil.ignore_patterns("__pycache__"))
        if spoil:
            spoil(os.path.join(tree, "data"))
        r = subprocess.run([sys.executable, os.path.join(tree, "scripts", "check-generated"), tree],
                           capture_output=True, text=True)
        if r.returncode != want:
            failed.append("%s: exit %d, expected %d\n%s" % (name, r.returncode, want, r.stdout + r.stderr))
if failed:
    sys.exit("\n".join(failed))
print("check-generated catches every planted drift")
