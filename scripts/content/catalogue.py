"""The lists the scenes name, from what the generators before it declared: the level's enemy catalogue
(tier lists, additive enemies), the boss bodies, and the guns by gun code. The scenes `extends` these
templates; the scene keeps the rest of each object."""


def build(out):
    c = out.catalogue
    codes = sorted(c["guns"])
    if codes != list(range(len(codes))):
        raise ValueError("gun codes must run 0..n-1 without a gap, not %s" % codes)
    guns = [c["guns"][k] for k in codes]
    for key, refs in c["tiers"].items():
        if len(refs) < 2:
            raise ValueError("tier list %s holds %d templates, at least two are needed" % (key, len(refs)))

    out.write("templates/catalogue/EnemyManager.json", {
        "name": "EnemyManager",
        "components": [{"class": "SceneManager", "bosses": c["bosses"]},
                       dict({"class": "EnemyList", "additiveEnemies": c["additiveEnemies"]}, **c["tiers"])]})
    out.write("templates/catalogue/Loadout.json", {
        "name": "GameRun", "components": [{"class": "GameProcesses"}, {"class": "BtnMethods"},
                                          {"class": "Loader", "guns": guns}]})
    # The test loadout reaches the guns without a code after the coded ones (gun-9, gun-10).
    out.write("templates/catalogue/TestLoadout.json", {
        "name": "GameRun", "components": [{"class": "GameProcesses"}, {"class": "BtnMethods"},
                                          {"class": "TestLoader", "guns": guns + c["testGuns"]}]})
