"""The lists the scenes name, from what the generators before it declared: the level's enemy catalogue
(tier lists, additive enemies), the boss bodies, the guns by gun code and the hangar's gun tiles. The
scenes `extends` these templates, or include the tiles where they stand; the scene keeps the rest."""

# The hangar's tiles: three to a row under the guns' header, the first row at TILE_TOP.
TILE_COLUMNS = 3
TILE_STEP = (340, 150)
TILE_TOP = -110


def gun_tile(code):
    """One selectable gun of the hangar: picks the gun, marks the chosen one, shows its lock and how
    to get it. Its references name the menu scene, so it is included there, never built alone."""
    here = "#Canvas/Panels/Hangar/Gun%d" % code
    col, row = code % TILE_COLUMNS, code // TILE_COLUMNS
    x = (col - (TILE_COLUMNS - 1) // 2) * TILE_STEP[0]
    return {"name": "Gun%d" % code,
            "rect": {"anchor": [0.5, 0.5], "anchoredPosition": [x, TILE_TOP - row * TILE_STEP[1]], "size": [320, 130]},
            "image": {"sprite": "ui/button", "color": [0, 1, 0.79, 0.75]},
            "button": {"onClick": [{"target": "#Menu", "call": "BtnMethods.SelectGun", "arg": code}]},
            "components": [{"class": "SwitchPP", "keyPP": "CodeGun", "needValue": code,
                            "image_comlpeted": "ui/menu/slot_on", "image_not": "ui/button"},
                           {"class": "GunSlot", "code": code, "lock": here + "/Lock", "hint": here + "/Hint"},
                           {"class": "ColorScheme", "alpha": 0.75}],
            "children": [
                {"name": "Label", "rect": {"anchor": [0.5, 0.5], "anchoredPosition": [0, 16], "size": [290, 50]},
                 "text": {"text": "", "size": 30, "color": [0.85, 1, 0.97, 1], "alignment": "center"},
                 "components": [{"class": "LocalizedText", "id": "gun.%d" % code}]},
                {"name": "Lock", "rect": {"anchor": [0.5, 0.5], "anchoredPosition": [138, 44], "size": [34, 34]},
                 "image": {"sprite": "ui/menu/lock", "raycastTarget": False}},
                {"name": "Hint", "rect": {"anchor": [0.5, 0.5], "anchoredPosition": [0, -32], "size": [290, 40]},
                 "text": {"text": "", "size": 21, "color": [1, 0.85, 0.5, 1], "alignment": "center"},
                 "components": [{"class": "LocalizedText", "id": "hangar.how.gun.%d" % code}]}]}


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
    # Outside templates/: a list of objects, not one template.
    out.write("scenes/generated/HangarGuns.json", [gun_tile(code) for code in codes])
