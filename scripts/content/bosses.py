"""The boss content: the part shapes (data/shapes/bosses/), the part templates
(data/templates/bosses/parts/), the catalogue (data/templates/construction/) and the four boss bodies
(data/templates/enemies/bosses/), in the order of the level key's `Body`.

Parts are drawn in greys and white and take the body's sprite colour when they are bolted on, so
one catalogue serves all four palettes. Enemies face down: a part's nose is -y.
"""


def build(out):
    write = out.write


    # Neutral tones; the body's colour turns them into its palette.
    DARK = [0.13, 0.13, 0.15, 1]
    DEEP = [0.26, 0.26, 0.3, 1]
    MID = [0.5, 0.5, 0.55, 1]
    LIGHT = [0.8, 0.8, 0.85, 1]
    LINE = [1, 1, 1, 1]
    HOT = [1, 1, 1, 1]
    GLOW = {"color": [1, 1, 1, 0.35], "width": 0.05}
    # Gun metal for turrets (not tinted): cool grey with a hot muzzle.
    GUN_DARK = [0.1, 0.1, 0.13, 1]
    GUN_LINE = [0.85, 0.88, 0.95, 1]
    GUN_HOT = [1, 0.45, 0.25, 1]


    def rnd(v):
        return round(v, 3)


    def pts(points):
        return [[rnd(x), rnd(y)] for x, y in points]


    def mirror_x(points):
        return [[-x, y] for x, y in reversed(points)]


    def poly(points, color, **kw):
        d = {"points": pts(points), "color": color}
        d.update(kw)
        return d


    def circle(x, y, r, color, **kw):
        d = {"circle": [rnd(x), rnd(y), rnd(r)], "color": color}
        d.update(kw)
        return d


    def inset(points, k, cx=0.0, cy=0.0):
        return [[cx + (x - cx) * k, cy + (y - cy) * k] for x, y in points]


    def hull(points, mirror=False, inner=0.72, cx=0.0, cy=0.0, stroke=0.035):
        """Dark body, neon outline, a lighter inner plate with its own thin line."""
        m = {"mirror": True} if mirror else {}
        ins = inset(points, inner, cx, cy)
        return [
            poly(points, DARK, **m),
            poly(points, LINE, stroke=stroke, **m),
            poly(ins, DEEP, **m),
            poly(ins, MID, stroke=stroke * 0.55, **m),
        ]


    def shape(name, polygons, glow=GLOW, comment=None):
        write("shapes/bosses/" + name + ".json", {"polygons": polygons, "glow": glow}, comment)


    # ---------------------------------------------------------------- bodies
    BODIES = [
        # (name, colour, comment, right half from the top centre down, collider box, extra detail)
        ("Boss0", [1, 0.5, 0.3, 1], "Dragon-red dreadnought: stepped armour wedges",
         [[0, 0.5], [0.2, 0.5], [0.34, 0.34], [0.5, 0.22], [0.46, -0.02], [0.3, -0.16], [0.22, -0.4], [0.08, -0.5],
          [0, -0.44]], [3.4, 3.0]),
        ("Boss1", [0.5, 1, 0.65, 1], "Emerald hive-ship: a rounded shell with lobes",
         [[0, 0.5], [0.22, 0.46], [0.4, 0.32], [0.5, 0.1], [0.47, -0.12], [0.34, -0.32], [0.18, -0.46], [0, -0.5]],
         [3.4, 3.2]),
        ("Boss2", [0.65, 0.85, 1, 1], "Gelid crystal fortress: faceted shards",
         [[0, 0.5], [0.16, 0.3], [0.42, 0.36], [0.5, 0.04], [0.3, -0.1], [0.36, -0.34], [0.1, -0.3], [0, -0.5]],
         [3.2, 3.2]),
        ("Boss3", [1, 0.85, 0.5, 1], "Golden lancer: a long sleek hull",
         [[0, 0.5], [0.14, 0.46], [0.3, 0.2], [0.5, 0.02], [0.42, -0.1], [0.2, -0.22], [0.12, -0.44], [0, -0.5]],
         [3.2, 3.4]),
    ]


    def body_shape(i, name, right):
        polys = hull(right, mirror=True, inner=0.7)
        if i == 0:
            polys += [poly([[0, 0.3], [0.16, 0.26], [0.26, 0.06], [0.12, -0.2], [0, -0.28]], LIGHT, stroke=0.018,
                           mirror=True),
                      poly([[0.3, 0.3], [0.44, 0.18], [0.4, 0.06]], LINE, stroke=0.014, closed=False),
                      poly([[-0.3, 0.3], [-0.44, 0.18], [-0.4, 0.06]], LINE, stroke=0.014, closed=False)]
        elif i == 1:
            polys += [circle(0.28, 0.02, 0.12, DEEP), circle(0.28, 0.02, 0.12, LINE, stroke=0.016),
                      circle(-0.28, 0.02, 0.12, DEEP), circle(-0.28, 0.02, 0.12, LINE, stroke=0.016),
                      circle(0.28, 0.02, 0.05, HOT, edge=MID), circle(-0.28, 0.02, 0.05, HOT, edge=MID),
                      circle(0, 0.02, 0.3, LIGHT, stroke=0.014)]
        elif i == 2:
            polys += [poly([[0, 0.34], [0.2, 0.04], [0, -0.36], [-0.2, 0.04]], LIGHT, edge=DEEP),
                      poly([[0, 0.34], [0.2, 0.04], [0, -0.36], [-0.2, 0.04]], LINE, stroke=0.016),
                      poly([[0.3, 0.26], [0.4, 0.06], [0.26, -0.04]], LIGHT, stroke=0.012),
                      poly([[-0.3, 0.26], [-0.4, 0.06], [-0.26, -0.04]], LIGHT, stroke=0.012)]
        else:
            polys += [poly([[0, 0.44], [0.06, 0.2], [0.04, -0.4], [0, -0.46]], LIGHT, mirror=True, edge=DEEP),
                      poly([[0.18, 0.1], [0.4, 0.0], [0.2, -0.12]], LINE, stroke=0.014),
                      poly([[-0.18, 0.1], [-0.4, 0.0], [-0.2, -0.12]], LINE, stroke=0.014)]
        polys += [circle(0, 0.04, 0.1, HOT, edge=MID, segments=20), circle(0, 0.04, 0.16, LINE, stroke=0.012)]
        shape("body_" + str(i), polys, {"color": [1, 1, 1, 0.45], "width": 0.06}, name + " hull")


    # ---------------------------------------------------------------- part building blocks
    def turret(name, pos, bullet, firerate, type_=1, shape_name="gun_small", size=0.7, **extra):
        """A turret child facing down, with one muzzle (two for the twin shape)."""
        muzzles = [[0, -0.42 * size]] if shape_name != "gun_twin" else [[-0.16 * size, -0.42 * size],
                                                                        [0.16 * size, -0.42 * size]]
        names = ["Muzzle"] if len(muzzles) == 1 else ["MuzzleL", "MuzzleR"]
        tf = {"class": "TowerFire", "targetTag": "Player", "bullet": "@projectiles/enemy/" + bullet,
              "firerate": firerate, "randomizeFirerate": True, "type": type_,
              "barrels": ["#" + name + "/" + n for n in names], "series": 0, "timeBetweenSeries": 1.5}
        tf.update(extra)
        return {"name": name, "position": [rnd(pos[0]), rnd(pos[1])], "rotation": 180,
                "sprite": {"shape": "bosses/" + shape_name, "color": [1, 1, 1, 1], "size": [size, size], "order": 23},
                "components": [tf],
                "children": [{"name": n, "position": [rnd(m[0]), rnd(-m[1])]} for n, m in zip(names, muzzles)]}


    def laser(name, pos, warmup=0.8, attack=2.2, pause=5.0, width=0.18, size=0.8, order=24):
        """A laser emitter child facing down (turret of the laser kind and its beam)."""
        return {"name": name, "position": [rnd(pos[0]), rnd(pos[1])], "rotation": 180,
                "sprite": {"shape": "bosses/emitter", "color": [1, 1, 1, 1], "size": [size, size], "order": order},
                "components": [
                    {"class": "TowerFire", "type": 5, "targetTag": "Player", "firerate": attack,
                     "timeBetweenSeries": pause, "distanceDetection": 16, "randomizeFirerate": True,
                     "_laserScript": "#" + name, "barrels": ["#" + name + "/Muzzle"]},
                    {"class": "TowerLaser", "_Lrenderer": "#" + name, "preLaser": "@projectiles/enemy/LaserWarmup",
                     "startLaser": "@projectiles/enemy/LaserFlash", "laseObj": "@projectiles/enemy/LaserBeam",
                     "endLaser": "@projectiles/enemy/LaserImpact", "maxRange": 30, "_layerMask": "Player",
                     "timeInvokeLaser": warmup, "barrelPoint": "#" + name + "/Muzzle"},
                    {"class": "EnterAnimateAttack"}],
                "line": {"points": [[0, rnd(0.45 * size), 0], [0, rnd(0.45 * size), 0]], "width": width,
                         "color": [1, 0.35, 0.3, 0.9], "order": 31, "additive": True},
                "children": [{"name": "Muzzle", "position": [0, rnd(0.45 * size)]}]}


    def engine(name, pos, size=0.35, rate=30, color=(1, 0.7, 0.4, 0.9), up=True):
        """Exhaust: particles streaming up the screen (out of the back of a ship that faces down)."""
        return {"name": name, "position": [rnd(pos[0]), rnd(pos[1])], "rotation": 0 if up else 180,
                "particles": {"startLifetime": 0.35, "startSize": size, "startColor": list(color), "startSpeed": 3.2,
                              "speedVariation": 0.4, "rate": rate, "loop": True, "duration": 1, "shape": "cone",
                              "radius": 0.06, "angle": 8, "sizeOverLife": 0.2, "additive": True, "order": 12,
                              "maxParticles": 40}}


    # The klaxon as a boss comes in. The sound is heard only while the boss is still above the play
    # area's top, where it enters.
    ARRIVAL = {"name": "Arrival", "audio": {"output": "Sounds", "volume": 0.7},
               "components": [{"class": "SoundSpawn", "source": "#Arrival", "sound": "alarm", "pitchMinMax": [0.98, 1.02]}]}


    def constructor(points):
        """Constructor fields and clamp children for [(kind, name, (x, y)), ...]."""
        comp = {"class": "Constructor", "tintParts": True, "clampPoints": ["#" + n for _, n, _ in points],
                "typesForPoints": [k for k, _, _ in points]}
        kids = [{"name": n, "position": [rnd(p[0]), rnd(p[1])]} for _, n, p in points]
        return comp, kids


    def part(path, name, shape_name, size, order, children=(), components=(), comment=None, extra=None, hp=None,
             collider=None):
        """A part template; with hp it can be shot off (it extends PartBase and takes the hits on its collider)."""
        obj = {"name": name, "sprite": {"shape": "bosses/" + shape_name, "color": [1, 1, 1, 1],
                                         "size": [rnd(size[0]), rnd(size[1])], "order": order}}
        obj.update(extra or {})
        components = list(components)
        if hp:
            obj = {"extends": "bosses/parts/PartBase", **obj, "collider": collider}
            components.insert(0, {"class": "HPEnemy", "hitPoints": hp, "moneyReward": max(2, hp // 15)})
        if components:
            obj["components"] = list(components)
        if children:
            obj["children"] = list(children)
        write("templates/bosses/parts/" + path + ".json", obj, comment)
        return "@bosses/parts/" + path


    MINI, UNDER = 6, 7

    # Parts that can be shot off: the health, status emitters and bar of an enemy without its mover or
    # weight (the director counts the boss only), and a small explosion when they go.
    enemy_base = out.read("templates/enemies/EnemyBase.json")
    write("templates/bosses/parts/PartBase.json", {
        "name": "BossPart", "tag": "Enemy", "layer": "Enemy",
        "components": [
            {"class": "HPEnemy", "hitPoints": 40, "priceForManager": 0, "moneyReward": 3, "chanceEnhance": 0,
             "firePS": "#FirePS", "corrosivePS": "#CorrosivePS", "annigilationPS": "#AnnihPS",
             "multipliingPS": "#MultiPS"},
            {"class": "AnimationMethods", "instOnDeath": True, "instObj": "@effects/Explosion"}],
        "children": [c for c in enemy_base["children"] if c["name"] != "SlowPS"],
    }, "Base of the boss parts that can be shot off")

    # ---------------------------------------------------------------- turret and emitter art
    shape("gun_small", [
        circle(0, 0.08, 0.3, GUN_DARK), circle(0, 0.08, 0.3, GUN_LINE, stroke=0.06),
        poly([[-0.08, 0.1], [0.08, 0.1], [0.07, 0.5], [-0.07, 0.5]], GUN_LINE),
        circle(0, 0.08, 0.12, GUN_HOT, edge=[0.5, 0.15, 0.08, 1]),
    ], {"color": [1, 0.5, 0.3, 0.35], "width": 0.06}, "Small turret, barrel up (turned to fire down)")
    shape("gun_twin", [
        poly([[-0.36, -0.2], [0.36, -0.2], [0.3, 0.22], [-0.3, 0.22]], GUN_DARK),
        poly([[-0.36, -0.2], [0.36, -0.2], [0.3, 0.22], [-0.3, 0.22]], GUN_LINE, stroke=0.05),
        poly([[-0.22, 0.2], [-0.1, 0.2], [-0.11, 0.5], [-0.21, 0.5]], GUN_LINE),
        poly([[0.1, 0.2], [0.22, 0.2], [0.21, 0.5], [0.11, 0.5]], GUN_LINE),
        circle(0, 0, 0.1, GUN_HOT, edge=[0.5, 0.15, 0.08, 1]),
    ], {"color": [1, 0.5, 0.3, 0.35], "width": 0.06}, "Twin turret, barrels up")
    shape("gun_heavy", [
        poly([[0, -0.36], [0.3, -0.2], [0.34, 0.14], [0.14, 0.24], [-0.14, 0.24], [-0.34, 0.14], [-0.3, -0.2]],
             GUN_DARK),
        poly([[0, -0.36], [0.3, -0.2], [0.34, 0.14], [0.14, 0.24], [-0.14, 0.24], [-0.34, 0.14], [-0.3, -0.2]],
             GUN_LINE, stroke=0.05),
        poly([[-0.11, 0.2], [0.11, 0.2], [0.09, 0.5], [-0.09, 0.5]], GUN_LINE),
        circle(0, 0.46, 0.05, GUN_HOT),
        circle(0, -0.02, 0.14, GUN_HOT, edge=[0.5, 0.12, 0.06, 1]),
    ], {"color": [1, 0.4, 0.2, 0.4], "width": 0.07}, "Heavy turret, barrel up")
    shape("emitter", [
        circle(0, 0, 0.34, GUN_DARK), circle(0, 0, 0.34, GUN_LINE, stroke=0.05),
        poly([[-0.16, 0.1], [0.16, 0.1], [0.1, 0.5], [-0.1, 0.5]], GUN_DARK),
        poly([[-0.16, 0.1], [0.16, 0.1], [0.1, 0.5], [-0.1, 0.5]], [1, 0.4, 0.35, 1], stroke=0.04),
        circle(0, 0, 0.16, [1, 0.85, 0.8, 1], edge=[1, 0.2, 0.2, 1]),
    ], {"color": [1, 0.3, 0.3, 0.5], "width": 0.08}, "Laser emitter, lens up")

    # ---------------------------------------------------------------- wings (right half; left is mirrored)
    WINGS = [
        ("swept blade", [[0, 0.3], [0.55, 0.22], [1, -0.02], [0.96, -0.22], [0.52, -0.16], [0, -0.32]],
         {"turret": ("EnemyOrb", 1.0, 1, "gun_small"), "gun": (0.7, -0.18), "minis": [(0.38, 0.1), (0.72, 0.02)],
          "under": (0.3, -0.2)}),
        ("broad delta", [[0, 0.46], [0.4, 0.4], [1, -0.34], [0.86, -0.5], [0.3, -0.3], [0, -0.22]],
         {"turret": ("EnemyNeedle", 0.8, 2, "gun_twin"), "gun": (0.62, -0.22), "minis": [(0.3, 0.18), (0.82, -0.28)],
          "under": (0.36, -0.26)}),
        ("forward claw", [[0, 0.2], [0.66, 0.44], [1, 0.32], [0.8, -0.06], [0.96, -0.46], [0.42, -0.24], [0, -0.34]],
         {"turret": ("EnemyPlasma", 1.3, 1, "gun_heavy"), "gun": (0.82, -0.3), "minis": [(0.44, 0.16), (0.76, 0.28)],
          "under": (0.3, -0.22)}),
        ("pylon", [[0, 0.24], [0.86, 0.24], [1, 0.1], [1, -0.1], [0.86, -0.24], [0, -0.24]],
         {"turret": ("EnemyOrb", 1.0, 3, "gun_small"), "gun": (0.94, -0.1), "minis": [(0.34, 0.02), (0.64, 0.02)],
          "under": (0.5, -0.2), "extra": {"countShots": 2, "angleStep": 18}}),
    ]
    WING_SIZE = [2.6, 2.0]
    right_wings, left_wings = [], []
    for i, (desc, right, cfg) in enumerate(WINGS):
        for side, sign in (("r", 1), ("l", -1)):
            outline = right if sign > 0 else mirror_x(right)
            polys = hull(outline, inner=0.74, cx=0.45 * sign, cy=0.0)
            # Panel lines along the span and running lights at the tip.
            polys.append(poly([[0.08 * sign, 0.0], [0.9 * sign, -0.06]], LINE, stroke=0.016, closed=False))
            tip = max(right, key=lambda p: p[0])
            polys.append(circle(tip[0] * sign * 0.94, tip[1], 0.04, HOT))
            shape("wing_%d_%s" % (i, side), polys, comment="Wing %d (%s), %s; anchored at its root (x = 0)" % (
                i, desc, "right" if sign > 0 else "left"))
            sx, sy = WING_SIZE
            w = lambda p: (p[0] * sx * sign, p[1] * sy)  # noqa: E731
            points = [(MINI, "Mini0", w(cfg["minis"][0])), (MINI, "Mini1", w(cfg["minis"][1])),
                      (UNDER, "Under0", w(cfg["under"]))]
            comp, kids = constructor(points)
            b, rate, kind, gshape = cfg["turret"]
            kids.append(turret("Gun", w(cfg["gun"]), b, rate, kind, gshape, 0.8, **cfg.get("extra", {})))
            # A wing takes the shots that meet it and can be shot off with its guns and minis.
            wing_box = {"box": [rnd(sx * 0.8), rnd(sy * 0.42)], "offset": [rnd(sx * 0.5 * sign), 0]}
            ref = part("wings/Wing%d%s" % (i, "Right" if sign > 0 else "Left"), "Wing%d%s" % (i, "R" if sign > 0 else "L"),
                       "wing_%d_%s" % (i, side), WING_SIZE, 16, kids, [comp], hp=110,
                       collider=wing_box)
            (right_wings if sign > 0 else left_wings).append(ref)

    # ---------------------------------------------------------------- cabins
    CABINS = [
        ("armoured bridge", [[0, 0.5], [0.3, 0.44], [0.42, 0.1], [0.3, -0.36], [0, -0.5]], None),
        ("dome", None, "turret"),
        ("twin-deck", [[0, 0.44], [0.46, 0.36], [0.5, -0.1], [0.2, -0.44], [0, -0.36]], "mini"),
        ("spire", [[0, 0.5], [0.14, 0.3], [0.34, -0.1], [0.12, -0.5], [0, -0.4]], "laser"),
    ]
    cabines = []
    for i, (desc, right, extra) in enumerate(CABINS):
        if right is None:
            polys = [circle(0, 0, 0.46, DARK), circle(0, 0, 0.46, LINE, stroke=0.035), circle(0, 0, 0.32, DEEP),
                     circle(0, 0, 0.32, MID, stroke=0.02)]
        else:
            polys = hull(right, mirror=True, inner=0.66)
        polys += [poly([[0, 0.16], [0.14, 0.02], [0, -0.2], [-0.14, 0.02]], HOT, edge=MID),
                  circle(0.22, 0.2, 0.035, HOT), circle(-0.22, 0.2, 0.035, HOT)]
        shape("cabin_%d" % i, polys, comment="Cabin %d: %s" % (i, desc))
        kids, comps = [], []
        if extra == "turret":
            kids.append(turret("Gun", (0, -0.1), "EnemyPlasma", 1.8, 1, "gun_heavy", 0.75, isRotate=True,
                               rotationSpeed=2.0))
        elif extra == "mini":
            comp, ks = constructor([(MINI, "Mini0", (0, 0.5))])
            comps.append(comp)
            kids += ks
        elif extra == "laser":
            kids.append(laser("Laser", (0, -0.3), warmup=1.0, attack=1.8, pause=5, width=0.14, size=0.6))
        cabines.append(part("cabins/Cabin%d" % i, "Cabin%d" % i, "cabin_%d" % i, [1.6, 1.6], 20, kids, comps))

    # ---------------------------------------------------------------- tails (toward the top of the screen)
    TAILS = [
        ("engine block", [[0, 0.5], [0.36, 0.5], [0.46, 0.1], [0.3, -0.4], [0, -0.5]], [(-0.5, 0.7), (0.5, 0.7)]),
        ("fork", [[0, 0.1], [0.2, 0.5], [0.44, 0.46], [0.34, -0.2], [0.14, -0.5], [0, -0.4]], [(-0.6, 0.75), (0.6, 0.75)]),
        ("fin array", [[0, 0.5], [0.1, 0.5], [0.5, 0.2], [0.46, 0.0], [0.22, -0.3], [0, -0.5]], [(0, 0.8)]),
        ("ring drive", None, [(0, 0.25)]),
    ]
    tails = []
    for i, (desc, right, exhausts) in enumerate(TAILS):
        if right is None:
            polys = [circle(0, 0.05, 0.44, DARK), circle(0, 0.05, 0.44, LINE, stroke=0.04),
                     circle(0, 0.05, 0.28, DEEP), circle(0, 0.05, 0.2, HOT, stroke=0.03),
                     poly([[-0.1, -0.5], [0.1, -0.5], [0.08, -0.3], [-0.08, -0.3]], MID)]
        else:
            polys = hull(right, mirror=True, inner=0.68)
            polys += [poly([[0.12, 0.3], [0.12, -0.2]], LINE, stroke=0.014, closed=False),
                      poly([[-0.12, 0.3], [-0.12, -0.2]], LINE, stroke=0.014, closed=False)]
        for ex, ey in exhausts:
            polys.append(circle(ex * 0.5, ey * 0.55, 0.07, HOT, edge=MID))
        shape("tail_%d" % i, polys, comment="Tail %d: %s, exhausts up" % (i, desc))
        kids = [engine("Exhaust%d" % k, (ex, ey), 0.4 if len(exhausts) == 1 else 0.3) for k, (ex, ey) in
                enumerate(exhausts)]
        points = [(UNDER, "Under0", (0, 0.1))] if i in (0, 2) else [(MINI, "Mini0", (0.55, 0.0))] if i == 1 else []
        comps = []
        if points:
            comp, ks = constructor(points)
            comps.append(comp)
            kids += ks
        if i == 3:
            kids.append(turret("Gun", (0, -0.2), "EnemyNeedle", 1.6, 3, "gun_small", 0.6, countShots=2, angleStep=22))
        tails.append(part("tails/Tail%d" % i, "Tail%d" % i, "tail_%d" % i, [2.0, 1.6], 15, kids, comps))

    # ---------------------------------------------------------------- super weapons (nose guns, lasers)
    def super_shape(name, right, heavy, comment):
        polys = hull(right, mirror=True, inner=0.66)
        polys += [poly([[0, 0.3], [0.08, 0.3], [0.06, -0.42], [0, -0.48]], HOT if heavy else LIGHT, mirror=True,
                       edge=MID)]
        if heavy:
            polys += [circle(0.26, 0.1, 0.06, HOT), circle(-0.26, 0.1, 0.06, HOT),
                      poly([[0.34, 0.4], [0.44, 0.0], [0.34, -0.3]], LINE, stroke=0.02, closed=False),
                      poly([[-0.34, 0.4], [-0.44, 0.0], [-0.34, -0.3]], LINE, stroke=0.02, closed=False)]
        shape(name, polys, {"color": [1, 1, 1, 0.5 if heavy else 0.35], "width": 0.07 if heavy else 0.05}, comment)


    SUPERS = [
        ("lance", [[0, 0.5], [0.3, 0.46], [0.34, 0.0], [0.16, -0.36], [0.08, -0.5], [0, -0.5]]),
        ("cradle", [[0, 0.3], [0.44, 0.5], [0.48, 0.0], [0.3, -0.44], [0.12, -0.3], [0, -0.4]]),
        ("prism", [[0, 0.5], [0.4, 0.2], [0.26, -0.2], [0.08, -0.5], [0, -0.46]]),
        ("mortar", [[0, 0.5], [0.46, 0.34], [0.42, -0.16], [0.2, -0.4], [0, -0.36]]),
    ]
    super_weapons, a1_super_weapons = [], []
    for i, (desc, right) in enumerate(SUPERS):
        super_shape("super_%d" % i, right, False, "Super weapon %d: %s" % (i, desc))
        kids = [laser("Laser", (0, -0.55), warmup=0.9, attack=2.0, pause=3.0 + i * 0.4, width=0.18)]
        comps = []
        if i in (1, 3):
            comp, ks = constructor([(UNDER, "Under0", (-0.5, 0.2)), (UNDER, "Under1", (0.5, 0.2))])
            comps.append(comp)
            kids += ks
        # Super weapons are armoured (shots stop on them), so the laser lasts the whole fight.
        super_weapons.append(part("supers/Super%d" % i, "Super%d" % i, "super_%d" % i, [1.4, 1.8], 19, kids, comps,
                                  extra={"tag": "EnemyShield", "layer": "Enemy",
                                         "collider": {"box": [0.8, 1.2]}}))

        heavy = [[x * 1.12, y] for x, y in right]
        super_shape("super_a1_%d" % i, heavy, True, "Stronger super weapon %d: %s with twin lenses" % (i, desc))
        kids = [laser("Laser", (0, -0.6), warmup=0.8, attack=2.4, pause=5.0, width=0.24, size=0.9),
                laser("LaserL", (-0.5, -0.2), warmup=1.1, attack=1.6, pause=7.0, width=0.12, size=0.55),
                laser("LaserR", (0.5, -0.2), warmup=1.1, attack=1.6, pause=7.5, width=0.12, size=0.55)]
        if i % 2 == 0:
            kids.append(turret("Gun", (0, 0.35), "EnemyMissile", 3.4, 1, "gun_heavy", 0.6))
        a1_super_weapons.append(part("supers/SuperHeavy%d" % i, "SuperHeavy%d" % i, "super_a1_%d" % i, [1.6, 2.0],
                                     19, kids, extra={"tag": "EnemyShield", "layer": "Enemy",
                                                      "collider": {"box": [1.0, 1.4]}}))

    # ---------------------------------------------------------------- mini parts
    def pod_shape(name, kind, comment):
        if kind == "plate":
            polys = hull([[0, 0.5], [0.4, 0.3], [0.44, -0.2], [0, -0.5]], mirror=True, inner=0.6)
        elif kind == "fin":
            polys = hull([[0, 0.5], [0.16, 0.4], [0.3, -0.5], [0, -0.3]], mirror=True, inner=0.6)
        elif kind == "engine":
            polys = [poly([[-0.3, -0.3], [0.3, -0.3], [0.4, 0.4], [-0.4, 0.4]], DARK),
                     poly([[-0.3, -0.3], [0.3, -0.3], [0.4, 0.4], [-0.4, 0.4]], LINE, stroke=0.05),
                     circle(0, 0.36, 0.18, HOT, edge=MID)]
        elif kind == "sensor":
            polys = [circle(0, 0, 0.42, DARK), circle(0, 0, 0.42, LINE, stroke=0.05),
                     poly([[0, 0.34], [0.3, -0.2], [-0.3, -0.2]], MID, stroke=0.04),
                     circle(0, 0, 0.1, HOT)]
        elif kind == "ring":
            polys = [circle(0, 0, 0.46, DARK), circle(0, 0, 0.46, LINE, stroke=0.05), circle(0, 0, 0.3, DEEP),
                     circle(0, 0, 0.3, MID, stroke=0.03)]
        else:  # mount: a collar under a turret
            polys = [poly([[0, 0.46], [0.4, 0.24], [0.4, -0.24], [0, -0.46]], DARK, mirror=True),
                     poly([[0, 0.46], [0.4, 0.24], [0.4, -0.24], [0, -0.46]], LINE, mirror=True, stroke=0.05),
                     circle(0, 0, 0.2, MID)]
        shape(name, polys, comment=comment)


    for k in ("plate", "fin", "engine", "sensor", "ring", "mount"):
        pod_shape("mini_" + k, k, "Mini part: " + k)

    # Ordered by strength: the level raises the range of codes a key may hold (8, 11, 14, 17).
    MINIES = [
        ("ArmourPlate", "plate", None),
        ("Fin", "fin", None),
        ("Thruster", "engine", "engine"),
        ("Sensor", "sensor", None),
        ("OrbPod", "mount", ("EnemyOrb", 1.4, 1, "gun_small")),
        ("NeedlePod", "mount", ("EnemyNeedle", 1.1, 1, "gun_small")),
        ("HeavyPlate", "plate", None),
        ("TwinPod", "mount", ("EnemyNeedle", 1.2, 2, "gun_twin")),
        ("PlasmaPod", "ring", ("EnemyPlasma", 2.2, 1, "gun_heavy", {"isRotate": True, "rotationSpeed": 2.2})),
        ("TwinThruster", "engine", "engine2"),
        ("FanPod", "mount", ("EnemyOrb", 3.0, 3, "gun_small", {"countShots": 2, "angleStep": 16})),
        ("MissilePod", "mount", ("EnemyMissile", 3.6, 1, "gun_heavy")),
        ("BurnPod", "ring", ("EnemyBurnOrb", 2.8, 1, "gun_small")),
        ("CryoPod", "ring", ("EnemyCryoOrb", 2.8, 1, "gun_small")),
        ("MinePod", "mount", ("EnemyMine", 4.0, 1, "gun_heavy")),
        ("LaserPod", "ring", "laser"),
        ("Battery", "mount", ("EnemyPlasma", 2.4, 6, "gun_twin", {"countShots": 2, "angleStep": 10})),
    ]
    minies = []
    for i, (name, kind, gear) in enumerate(MINIES):
        kids = []
        if gear == "engine":
            kids.append(engine("Exhaust", (0, 0.35), 0.22, 24))
        elif gear == "engine2":
            kids += [engine("ExhaustL", (-0.18, 0.35), 0.18, 20), engine("ExhaustR", (0.18, 0.35), 0.18, 20)]
        elif gear == "laser":
            kids.append(laser("Laser", (0, -0.1), warmup=1.0, attack=1.4, pause=8, width=0.1, size=0.5))
        elif gear:
            b, rate, t, gshape = gear[:4]
            extra = gear[4] if len(gear) > 4 else {}
            kids.append(turret("Gun", (0, -0.05), b, rate, t, gshape, 0.55, **extra))
        armour = {"tag": "EnemyShield", "layer": "Enemy", "collider": {"circle": 0.34}} if kind == "plate" else None
        armed = isinstance(gear, tuple) or gear == "laser"
        minies.append(part("minies/Mini%02d%s" % (i, name), "Mini" + name, "mini_" + kind, [0.8, 0.8], 21, kids,
                           comment="Mini part %d" % i, extra=armour, hp=35 + 3 * i if armed else None,
                           collider={"circle": 0.34}))

    # ---------------------------------------------------------------- under-mini parts (beneath the hull)
    for k in ("keel", "skirt", "vent", "strut", "dropper"):
        if k == "keel":
            polys = hull([[0, 0.5], [0.18, 0.3], [0.14, -0.5], [0, -0.5]], mirror=True, inner=0.6)
        elif k == "skirt":
            polys = hull([[0, 0.3], [0.5, 0.2], [0.44, -0.3], [0, -0.2]], mirror=True, inner=0.6)
        elif k == "vent":
            polys = [poly([[0, 0.4], [0.44, 0.2], [0.44, -0.2], [0, -0.4]], DARK, mirror=True),
                     poly([[0, 0.4], [0.44, 0.2], [0.44, -0.2], [0, -0.4]], LINE, mirror=True, stroke=0.04),
                     poly([[-0.26, 0.1], [0.26, 0.1], [0.26, 0.02], [-0.26, 0.02]], HOT),
                     poly([[-0.26, -0.08], [0.26, -0.08], [0.26, -0.16], [-0.26, -0.16]], HOT)]
        elif k == "strut":
            polys = [poly([[-0.46, 0.1], [0.46, 0.1], [0.46, -0.1], [-0.46, -0.1]], DARK),
                     poly([[-0.46, 0.1], [0.46, 0.1], [0.46, -0.1], [-0.46, -0.1]], LINE, stroke=0.04),
                     circle(-0.4, 0, 0.08, HOT), circle(0.4, 0, 0.08, HOT)]
        else:
            polys = [circle(0, 0, 0.4, DARK), circle(0, 0, 0.4, LINE, stroke=0.05),
                     poly([[-0.14, 0], [0.14, 0], [0.1, -0.5], [-0.1, -0.5]], MID)]
        shape("under_" + k, polys, {"color": [1, 1, 1, 0.25], "width": 0.05}, "Under-mini part: " + k)

    UNDERS = [
        ("Keel", "keel", None),
        ("Thruster", "dropper", "engine"),
        ("Skirt", "skirt", None),
        ("Vent", "vent", None),
        ("NeedleGun", "dropper", ("EnemyNeedle", 1.8, 1, "gun_small")),
        ("Strut", "strut", None),
        ("HeavySkirt", "skirt", "engine2"),
        ("OrbDropper", "dropper", ("EnemyOrb", 3.4, 1, "gun_small")),
        ("Booster", "vent", "engine2"),
        ("Spinner", "dropper", ("EnemyNeedle", 0.9, 1, "gun_small", {"endlessRotate": True, "rotationSpeed": 90})),
        ("MineDropper", "dropper", ("EnemyMine", 4.5, 1, "gun_heavy")),
        ("CryoGun", "strut", ("EnemyCryoOrb", 3.2, 1, "gun_small")),
        ("UnderLaser", "keel", "laser"),
        ("MissileRack", "skirt", ("EnemyMissile", 3.8, 1, "gun_twin")),
    ]
    under_minies = []
    for i, (name, kind, gear) in enumerate(UNDERS):
        kids = []
        if gear == "engine":
            kids.append(engine("Exhaust", (0, 0.3), 0.2, 20))
        elif gear == "engine2":
            kids += [engine("ExhaustL", (-0.25, 0.3), 0.16, 18), engine("ExhaustR", (0.25, 0.3), 0.16, 18)]
        elif gear == "laser":
            kids.append(laser("Laser", (0, -0.35), warmup=1.1, attack=1.3, pause=8.5, width=0.1, size=0.45, order=13))
        elif gear:
            b, rate, t, gshape = gear[:4]
            extra = gear[4] if len(gear) > 4 else {}
            g = turret("Gun", (0, -0.3), b, rate, t, gshape, 0.5, **extra)
            g["sprite"]["order"] = 13
            kids.append(g)
        armour = {"tag": "EnemyShield", "layer": "Enemy", "collider": {"box": [0.8, 0.4]}} if kind == "skirt" else None
        armed = isinstance(gear, tuple) or gear == "laser"
        under_minies.append(part("unders/Under%02d%s" % (i, name), "Under" + name, "under_" + kind, [0.9, 0.9], 14,
                                 kids, comment="Under-mini part %d" % i, extra=armour, hp=30 + 3 * i if armed else None,
                                 collider={"circle": 0.32}))

    # ---------------------------------------------------------------- catalogue
    write("templates/construction/ConstructorManager.json", {
        "name": "ConstructorManager",
        "components": [{"class": "ConstructorManager", "cores": ["@enemies/bosses/Boss%d" % i for i in range(4)],
                        "rightWings": right_wings, "leftWings": left_wings, "cabines": cabines, "tails": tails,
                        "superWeapons": super_weapons, "A1superWeapons": a1_super_weapons, "minies": minies,
                        "underMinies": under_minies}]},
        "Boss-part catalogue; indices are the codes of the boss key and the two mini keys")

    # ---------------------------------------------------------------- bodies
    # Clamp points per body: wings at the flanks, cabin on the spine, tail at the back (top of the
    # screen), super weapon at the nose, four minis and two under-minis on the hull.
    LAYOUTS = [
        {"wings": (1.35, 0.25), "cabin": (0, 0.45), "tail": (0, 1.75), "super": (0, -1.55),
         "minis": [(-0.9, -0.55), (0.9, -0.55), (-0.75, 1.0), (0.75, 1.0)], "unders": [(-0.6, -1.2), (0.6, -1.2)]},
        {"wings": (1.45, 0.0), "cabin": (0, 0.35), "tail": (0, 1.8), "super": (0, -1.6),
         "minis": [(-1.0, -0.75), (1.0, -0.75), (-1.0, 0.8), (1.0, 0.8)], "unders": [(-0.45, -1.35), (0.45, -1.35)]},
        {"wings": (1.4, 0.35), "cabin": (0, 0.2), "tail": (0, 1.85), "super": (0, -1.65),
         "minis": [(-0.75, -0.2), (0.75, -0.2), (-0.55, 1.05), (0.55, 1.05)], "unders": [(-0.95, -0.8), (0.95, -0.8)]},
        {"wings": (1.3, 0.1), "cabin": (0, 0.7), "tail": (0, 1.9), "super": (0, -1.75),
         "minis": [(-0.85, -0.3), (0.85, -0.3), (-0.45, -0.95), (0.45, -0.95)], "unders": [(-0.7, 0.9), (0.7, 0.9)]},
    ]
    # Every body keeps one gun of its own at the core, under the cabin.
    CORE_GUNS = [
        turret("CoreGun", (0, -0.75), "EnemyPlasma", 1.1, 1, "gun_heavy", 0.8, isRotate=True, rotationSpeed=2.0,
               spread=0.05),
        turret("CoreGun", (0, -0.85), "EnemyOrb", 1.3, 3, "gun_small", 0.8, countShots=3, angleStep=14),
        turret("CoreGun", (0, -0.8), "EnemyNeedle", 0.35, 6, "gun_twin", 0.8, countShots=2, angleStep=20, series=3,
               timeBetweenSeries=1.6),
        turret("CoreGun", (0, -0.7), "EnemyNeedle", 0.6, 2, "gun_twin", 0.8, isRotate=True, rotationSpeed=2.5),
    ]
    for i, (name, color, comment, right, box) in enumerate(BODIES):
        body_shape(i, name, right)
        L = LAYOUTS[i]
        wx, wy = L["wings"]
        points = [(1, "RightWing", (wx, wy)), (2, "LeftWing", (-wx, wy)), (3, "Cabin", L["cabin"]),
                  (4, "Tail", L["tail"]), (5, "SuperWeapon", L["super"])]
        points += [(MINI, "Mini%d" % k, p) for k, p in enumerate(L["minis"])]
        points += [(UNDER, "Under%d" % k, p) for k, p in enumerate(L["unders"])]
        comp, kids = constructor(points)
        comp["mainBody"] = True
        kids.append(CORE_GUNS[i])
        out.catalogue["bosses"].append("@enemies/bosses/" + name)
        write("templates/enemies/bosses/%s.json" % name, {
            "extends": "enemies/EnemyBase",
            "name": name,
            "sprite": {"shape": "bosses/body_%d" % i, "color": color, "size": [3.4, 3.8], "order": 18},
            "collider": {"circle": 0, "box": box},
            "components": [
                {"class": "HPEnemy", "hitPoints": 400, "priceForManager": 5, "moneyReward": 100, "bossHP": True,
                 "bossDeath": "@effects/BossDeath", "chanceEnhance": 0, "immuniteMultiplying": i == 3},
                {"class": "AIMoveStepsDown", "typeMove": 6, "speed": 0.5, "pauseDuration": 3.5, "borderUp": 5.5,
                 "stepCoordX": 1.6, "immuniteSlowing": i == 2},
                {"class": "AnimationMethods", "instOnDeath": True, "instObj": "@effects/ExplosionBig"},
                comp],
            "children": [{"name": "HPBar", "active": False}] + kids + [engine("Exhaust", (0, 1.6), 0.5, 30),
                                                                        ARRIVAL],
        }, comment + "; assembled from the parts catalogue as it starts")
