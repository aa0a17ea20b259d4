"""The enemy catalogue: faction enemies by tier (listed in their tier lists), the 42 additive enemies,
side objects, enemy projectiles, their effects and the vector shapes they use."""
import math, random


def build(out):
    write = out.write

    rng = random.Random(20261222)


    def r3(v):
        return [round(x, 3) for x in v]


    # ---------------------------------------------------------------------------------------------
    # Shapes: unit box -0.5..0.5, y up; enemies face down (their nose at -y).

    def poly(points, color):
        return {"points": [r3(p) for p in points], "color": r3(color)}


    def regular(n, rx, ry, rot=0.0, cx=0.0, cy=0.0):
        return [(cx + rx * math.cos(rot + 2 * math.pi * i / n), cy + ry * math.sin(rot + 2 * math.pi * i / n))
                for i in range(n)]


    def shape_angular(tier):
        s = 0.5
        hull = [(0, -s), (s * 0.9, s * 0.35), (s * 0.45, s * 0.15), (s * 0.3, s), (-s * 0.3, s), (-s * 0.45, s * 0.15),
                (-s * 0.9, s * 0.35)]
        out = [poly(hull, [0.55, 0.25, 0.12, 1]), poly([(0, -s * 0.75), (s * 0.5, s * 0.25), (-s * 0.5, s * 0.25)],
                                                        [1, 0.55, 0.25, 1])]
        if tier >= 2:
            out.append(poly([(s * 0.6, s * 0.2), (s, s * 0.9), (s * 0.55, s * 0.6)], [1, 0.4, 0.15, 1]))
            out.append(poly([(-s * 0.6, s * 0.2), (-s, s * 0.9), (-s * 0.55, s * 0.6)], [1, 0.4, 0.15, 1]))
        out.append(poly(regular(3, 0.12, 0.14, -math.pi / 2, 0, -0.05), [1, 0.95, 0.7, 1]))
        return out


    def shape_rounded(tier):
        out = [poly(regular(12, 0.48, 0.42), [0.1, 0.45, 0.25, 1]), poly(regular(12, 0.36, 0.3), [0.3, 1, 0.55, 1])]
        if tier >= 2:
            out.append(poly(regular(8, 0.18, 0.18, 0, 0.3, 0.2), [0.5, 1, 0.7, 1]))
            out.append(poly(regular(8, 0.18, 0.18, 0, -0.3, 0.2), [0.5, 1, 0.7, 1]))
        out.append(poly(regular(10, 0.13, 0.13, 0, 0, -0.1), [0.9, 1, 0.9, 1]))
        return out


    def shape_blocky(tier):
        out = [poly([(-0.45, -0.3), (0.45, -0.3), (0.45, 0.4), (-0.45, 0.4)], [0.45, 0.25, 0.6, 1]),
               poly([(-0.3, -0.5), (0.3, -0.5), (0.3, 0.2), (-0.3, 0.2)], [1, 0.85, 0.2, 1])]
        if tier >= 2:
            out.append(poly([(-0.5, 0.1), (-0.35, 0.1), (-0.35, 0.5), (-0.5, 0.5)], [0.75, 0.45, 1, 1]))
            out.append(poly([(0.35, 0.1), (0.5, 0.1), (0.5, 0.5), (0.35, 0.5)], [0.75, 0.45, 1, 1]))
        out.append(poly([(-0.1, -0.35), (0.1, -0.35), (0.1, -0.1), (-0.1, -0.1)], [1, 1, 0.8, 1]))
        return out


    def shape_crystal(tier):
        out = [poly([(0, -0.5), (0.4, 0), (0, 0.5), (-0.4, 0)], [0.25, 0.45, 0.6, 1]),
               poly([(0, -0.38), (0.25, 0), (0, 0.3), (-0.25, 0)], [0.6, 0.9, 1, 1])]
        if tier >= 2:
            out.append(poly([(0.3, -0.1), (0.5, 0.15), (0.3, 0.4), (0.22, 0.15)], [0.7, 0.95, 1, 1]))
            out.append(poly([(-0.3, -0.1), (-0.5, 0.15), (-0.3, 0.4), (-0.22, 0.15)], [0.7, 0.95, 1, 1]))
        out.append(poly([(0, -0.2), (0.08, 0), (0, 0.12), (-0.08, 0)], [1, 1, 1, 1]))
        return out


    def shape_sleek(tier):
        out = [poly([(0, -0.5), (0.22, 0.1), (0.5, 0.45), (0, 0.3), (-0.5, 0.45), (-0.22, 0.1)], [0.6, 0.5, 0.3, 1]),
               poly([(0, -0.4), (0.14, 0.1), (0, 0.22), (-0.14, 0.1)], [1, 0.95, 0.8, 1])]
        if tier >= 2:
            out.append(poly([(0.3, 0.2), (0.5, 0.5), (0.25, 0.38)], [1, 0.8, 0.35, 1]))
            out.append(poly([(-0.3, 0.2), (-0.5, 0.5), (-0.25, 0.38)], [1, 0.8, 0.35, 1]))
        out.append(poly(regular(6, 0.07, 0.1, 0, 0, -0.1), [1, 0.85, 0.4, 1]))
        return out


    def shape_organic(tier):
        pts = [(0.45 * (1 + 0.12 * math.sin(5 * a)) * math.cos(a), 0.45 * (1 + 0.12 * math.sin(5 * a)) * math.sin(a))
               for a in [2 * math.pi * i / 14 for i in range(14)]]
        out = [poly(pts, [0.5, 0.1, 0.45, 1]), poly(regular(9, 0.3, 0.28, 0.3), [1, 0.3, 0.9, 1])]
        if tier >= 2:
            out.append(poly(regular(7, 0.12, 0.12, 0, 0.25, -0.25), [1, 0.6, 1, 1]))
        out.append(poly(regular(8, 0.11, 0.11), [1, 0.85, 1, 1]))
        return out


    FAMILY_SHAPES = {"angular": shape_angular, "rounded": shape_rounded, "blocky": shape_blocky,
                     "crystal": shape_crystal, "sleek": shape_sleek, "organic": shape_organic}

    for fam, fn in FAMILY_SHAPES.items():
        for tier in range(4):
            write(f"shapes/factions/{fam}_{tier}.json", {"polygons": fn(tier)})

    # Warm enemy shots: dark outline, saturated body, bright core.
    write("shapes/shots/orb.json", {"polygons": [poly(regular(12, 0.5, 0.5), [0.2, 0.02, 0.02, 1]),
                                                  poly(regular(12, 0.38, 0.38), [1, 0.45, 0.1, 1]),
                                                  poly(regular(10, 0.18, 0.18), [1, 0.95, 0.8, 1])]})
    write("shapes/shots/needle.json", {"polygons": [poly([(0, 0.5), (0.2, 0), (0, -0.5), (-0.2, 0)], [0.2, 0.02, 0.02, 1]),
                                                     poly([(0, 0.42), (0.13, 0), (0, -0.42), (-0.13, 0)], [1, 0.25, 0.2, 1]),
                                                     poly([(0, 0.25), (0.05, 0), (0, -0.25), (-0.05, 0)], [1, 0.9, 0.85, 1])]})
    write("shapes/shots/plasma.json", {"polygons": [poly(regular(8, 0.5, 0.5), [0.2, 0.0, 0.15, 1]),
                                                     poly(regular(8, 0.38, 0.38, 0.4), [1, 0.2, 0.8, 1]),
                                                     poly(regular(6, 0.16, 0.16), [1, 0.85, 1, 1])]})
    write("shapes/shots/missile.json", {"polygons": [poly([(0, 0.5), (0.2, 0.2), (0.2, -0.4), (0, -0.5), (-0.2, -0.4), (-0.2, 0.2)],
                                                           [0.2, 0.05, 0.02, 1]),
                                                      poly([(0, 0.4), (0.12, 0.15), (0.12, -0.3), (-0.12, -0.3), (-0.12, 0.15)],
                                                           [1, 0.5, 0.1, 1])]})
    write("shapes/shots/beam.json", {"polygons": [poly([(-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5)], [1, 0.3, 0.25, 0.8]),
                                                   poly([(-0.18, -0.5), (0.18, -0.5), (0.18, 0.5), (-0.18, 0.5)], [1, 0.95, 0.9, 1])]})
    write("shapes/blast/ring.json", {"polygons": [poly(regular(20, 0.5, 0.5), [1, 1, 1, 0.9]),
                                                   poly(regular(20, 0.38, 0.38), [0.1, 0.1, 0.1, 0.0])]})
    write("shapes/blast/disc.json", {"polygons": [poly(regular(20, 0.5, 0.5), [1, 1, 1, 1])]})
    rock = []
    for i in range(9):
        a = 2 * math.pi * i / 9
        rad = 0.5 * (0.75 + 0.25 * rng.random())
        rock.append((rad * math.cos(a), rad * math.sin(a)))
    write("shapes/blast/rock.json", {"polygons": [poly(rock, [0.45, 0.4, 0.38, 1]),
                                                  poly(regular(7, 0.22, 0.2, 0.5, 0.08, 0.05), [0.6, 0.55, 0.5, 1])]})
    write("shapes/blast/bar.json", {"polygons": [poly([(0, -0.5), (1, -0.5), (1, 0.5), (0, 0.5)], [1, 1, 1, 1])]})

    # ---------------------------------------------------------------------------------------------
    # Effects

    write("templates/effects/Explosion.json", {
        "name": "Explosion",
        "sprite": {"shape": "blast/ring", "color": [1, 0.7, 0.3, 1], "size": [1, 1], "order": 40, "additive": True},
        "audio": {"output": "Sounds"},
        "components": [{"class": "explosive", "stepIncreasing": 4, "lifeTime": 0.45, "startScale": 0.4},
                       {"class": "SoundSpawn", "source": "#", "sound": "explosion", "pitchMinMax": [0.85, 1.15]}],
        "children": [{"name": "Sparks", "particles": {
            "startLifetime": 0.5, "startSize": 0.14, "startColor": [1, 0.75, 0.3, 1], "startSpeed": 4,
            "speedVariation": 0.6, "rate": 0, "duration": 1, "loop": False, "shape": "circle", "radius": 0.2,
            "bursts": [{"time": 0, "count": 24}], "sizeOverLife": 0.2, "additive": True, "order": 41,
            "simulateInWorld": True},
            # Sparks grow with the blast ring; the embers' stream follows the graphics preset.
            "components": [{"class": "PSOpti"}]},
            {"name": "Embers", "particles": {
                "startLifetime": 0.6, "startSize": 0.07, "startColor": [1, 0.5, 0.2, 1], "startSpeed": 1.5,
                "speedVariation": 0.8, "rate": 60, "duration": 0.3, "loop": False, "shape": "circle", "radius": 0.3,
                "sizeOverLife": 0.3, "additive": True, "order": 41, "simulateInWorld": True},
             "components": [{"class": "OptimizePT"}]}]})
    write("templates/effects/ExplosionBig.json", {
        "extends": "effects/Explosion", "name": "ExplosionBig",
        "sprite": {"size": [2.4, 2.4], "color": [1, 0.55, 0.25, 1]},
        "components": [{"class": "explosive", "stepIncreasing": 6, "lifeTime": 0.8},
                       {"class": "SoundSpawn", "sound": "explosion_big", "pitchMinMax": [0.9, 1.05]}],
        "children": [{"name": "Sparks", "particles": {"startSpeed": 7, "bursts": [{"time": 0, "count": 60}],
                                                      "startSize": 0.22}}]})
    write("templates/effects/BossDeath.json", {
        "name": "BossDeath",
        "audio": {"output": "Sounds"},
        # Destroyed with the boss 5 s into its death: that is when the boss counts as beaten.
        "components": [{"class": "AnimationMethods", "isDestroy": True, "timeDestroy": 5.5},
                       {"class": "SoundSpawn", "source": "#", "sound": "explosion_big", "pitchMinMax": [0.7, 0.8]},
                       {"class": "PlusOnDestroy", "type": 0, "keyPP": "BossesDefeat", "count": 1}],
        "children": [{"name": "Fire", "particles": {
            "startLifetime": 0.7, "startSize": 0.35, "startColor": [1, 0.5, 0.2, 1], "startSpeed": 3,
            "speedVariation": 0.7, "rate": 60, "duration": 5, "loop": False, "shape": "circle", "radius": 1.5,
            "sizeOverLife": 0.1, "additive": True, "order": 42, "simulateInWorld": True},
            "components": [{"class": "OptimizePT"}]},
            {"name": "Flash", "sprite": {"shape": "blast/ring", "color": [1, 0.8, 0.5, 0.9], "size": [3, 3],
                                         "order": 39, "additive": True},
             "components": [{"class": "explosive", "stepIncreasing": 2.5, "lifeTime": 1.2, "startScale": 0.5}]},
            {"name": "Positronium", "components": [{"class": "PlusOnDestroy", "type": 2, "count": 5}]}]})
    # Death effects that count: a counter on the effect, not on the enemy, so an enemy still alive when
    # the level is left counts nothing (its effect is never spawned then).
    def positronium(count):
        return {"name": "Positronium", "components": [{"class": "PlusOnDestroy", "type": 2, "count": count}]}


    # Blasts grow with the tier of what blew up: ring, sparks and embers.
    write("templates/effects/ExplosionMed.json", {
        "extends": "effects/Explosion", "name": "ExplosionMed",
        "sprite": {"size": [1.3, 1.3]},
        "children": [{"name": "Sparks", "particles": {"startSpeed": 5, "bursts": [{"time": 0, "count": 32}],
                                                      "startSize": 0.16}}]})
    write("templates/effects/ExplosionHigh.json", {
        "extends": "effects/Explosion", "name": "ExplosionHigh",
        "sprite": {"size": [1.7, 1.7]},
        "components": [{"class": "PlusOnDestroy", "type": 0, "keyPP": "HighDefeat", "count": 1}],
        "children": [{"name": "Sparks", "particles": {"startSpeed": 6, "bursts": [{"time": 0, "count": 44}],
                                                      "startSize": 0.19}}]})
    write("templates/effects/ExplosionElite.json", {
        "extends": "effects/ExplosionBig", "name": "ExplosionElite",
        "sprite": {"color": [1, 0.8, 0.45, 1]},
        "components": [{"class": "PlusOnDestroy", "type": 0, "keyPP": "EliteDefeat", "count": 1}]})
    write("templates/effects/ExplosionRare.json", {
        "extends": "effects/ExplosionBig", "name": "ExplosionRare",
        "sprite": {"color": [0.7, 1, 1, 1]},
        "components": [{"class": "PlusOnDestroy", "type": 0, "keyPP": "RaresDefeat", "count": 1}],
        "children": [positronium(2)]})
    write("templates/effects/ExplosionFireThrower.json", {
        "extends": "effects/ExplosionBig", "name": "ExplosionFireThrower",
        "components": [{"class": "PlusOnDestroy", "type": 0, "keyPP": "FireThrower", "count": 1}],
        "children": [positronium(1)]})
    write("templates/effects/ExplosionGolden.json", {
        "extends": "effects/ExplosionBig", "name": "ExplosionGolden",
        "sprite": {"color": [1, 0.9, 0.4, 1]},
        "children": [positronium(3)]})
    write("templates/effects/ShipHit.json", {
        "name": "ShipHit",
        "audio": {"output": "Sounds"},
        "components": [{"class": "AnimationMethods", "isDestroy": True, "timeDestroy": 0.5},
                       {"class": "SoundSpawn", "source": "#", "sound": "ship_hit", "pitchMinMax": [0.9, 1.1]}],
        "particles": {"startLifetime": 0.3, "startSize": 0.12, "startColor": [0.6, 1, 0.95, 1], "startSpeed": 4,
                      "rate": 0, "duration": 0.3, "loop": False, "shape": "circle", "radius": 0.2,
                      "bursts": [{"time": 0, "count": 12}], "additive": True, "order": 41, "simulateInWorld": True}})
    write("templates/effects/HitSpark.json", {
        "name": "HitSpark",
        "audio": {"output": "Sounds", "volume": 0.6},
        "components": [{"class": "AnimationMethods", "isDestroy": True, "timeDestroy": 0.4},
                       {"class": "SoundSpawn", "source": "#", "sound": "hit", "pitchMinMax": [0.9, 1.25]}],
        "particles": {"startLifetime": 0.25, "startSize": 0.1, "startColor": [1, 0.9, 0.6, 1], "startSpeed": 3,
                      "rate": 0, "duration": 0.3, "loop": False, "shape": "circle", "radius": 0.05,
                      "bursts": [{"time": 0, "count": 8}], "additive": True, "order": 41, "simulateInWorld": True}})

    # ---------------------------------------------------------------------------------------------
    # Enemy projectiles (warm colours, bright core).

    def enemy_shot(name, shape, color, size, speed, damage, radius, lifetime=6.0, extra=None, info=None):
        bi = {"class": "BulletInfo", "damage": damage, "isPlayer": False, "safety": True}
        if info:
            bi.update(info)
        t = {"name": name, "tag": "EnemyBullet", "layer": "EnemyBullet",
             "sprite": {"shape": shape, "color": color, "size": size, "order": 30},
             "collider": {"circle": radius},
             "components": [{"class": "bulletScript", "speed": speed, "lifetime": lifetime}, bi]}
        if extra:
            t["components"][0] = extra
        write(f"templates/projectiles/enemy/{name}.json", t)


    enemy_shot("EnemyOrb", "shots/orb", [1, 1, 1, 1], [0.34, 0.34], 0.11, 5, 0.14)
    enemy_shot("EnemyNeedle", "shots/needle", [1, 1, 1, 1], [0.2, 0.5], 0.17, 4, 0.1)
    enemy_shot("EnemyPlasma", "shots/plasma", [1, 1, 1, 1], [0.45, 0.45], 0.09, 8, 0.18)
    enemy_shot("EnemyCryoOrb", "shots/plasma", [1, 0.6, 1, 1], [0.4, 0.4], 0.1, 3, 0.16, info={"cryoSlowing": 2})
    enemy_shot("EnemyBurnOrb", "shots/orb", [1, 0.8, 0.6, 1], [0.38, 0.38], 0.1, 3, 0.16, info={"fire": 2})
    enemy_shot("EnemyMissile", "shots/missile", [1, 1, 1, 1], [0.28, 0.56], 0, 9, 0.14,
               extra={"class": "AccelerateBullet", "stepAccelerate": 3, "lifetime": 6, "typeOfExplosive": 1,
                      "startSpeed": 2, "maxSpeed": 8, "explosionOrBullets": "@effects/Explosion",
                      "homing": True, "targetTag": "Player", "invokeHoming": 0.4, "speedRotation": 1.6})
    # A mine dropped above the ship: drifts down slowly and bursts into a ring of shots when it expires.
    enemy_shot("EnemyMine", "shots/plasma", [1, 0.5, 0.3, 1], [0.6, 0.6], 0, 6, 0.24,
               extra={"class": "AccelerateBullet", "stepAccelerate": 0, "lifetime": 2.2, "typeOfExplosive": 2,
                      "startSpeed": -0.6, "maxSpeed": 1, "explosionOrBullets": "@projectiles/enemy/EnemyNeedle",
                      "countShots": 8, "angleStep": 45, "startAngle": 0})

    # ---------------------------------------------------------------------------------------------
    # Enemies

    FACTIONS = [
        # key, folder, family, tint
        ("ds", "dragon", "angular", [1, 0.5, 0.25, 1]),
        ("em", "emerald", "rounded", [0.45, 1, 0.6, 1]),
        ("th20", "boy20", "blocky", [1, 0.9, 0.45, 1]),
        ("gA", "gelid", "crystal", [0.6, 0.9, 1, 1]),
        ("fom", "fom", "sleek", [1, 0.95, 0.8, 1]),
        ("QVirus", "qvirus", "organic", [1, 0.45, 0.95, 1]),
    ]
    TIERS = ["Low", "Med", "High", "Elite"]
    HP = [12, 26, 55, 130]
    REWARD = [3, 5, 9, 18]
    PRICE = [1, 1, 2, 3]
    SIZE = [1.0, 1.3, 1.7, 2.3]
    SHOT_DMG = [5, 6, 8, 10]

    EMITTERS = [("FirePS", [1, 0.55, 0.15, 1]), ("CorrosivePS", [0.4, 1, 0.3, 1]),
                ("AnnihPS", [0.75, 0.35, 1, 1]), ("MultiPS", [1, 0.95, 0.35, 1]), ("SlowPS", [0.5, 0.85, 1, 1])]


    def emitter(name, color):
        return {"name": name, "particles": {"startLifetime": 0, "startSize": 0, "startColor": color,
                                            "startSpeed": 0.8, "speedVariation": 0.5, "rate": 24, "loop": True,
                                            "duration": 1, "shape": "circle", "radius": 0.3, "additive": True,
                                            "order": 25, "simulateInWorld": True, "maxParticles": 60},
                # Silent until a status effect shows it, whatever a variant sets.
                "components": [{"class": "PS0Life"}]}


    write("templates/enemies/EnemyBase.json", {
        "name": "Enemy", "tag": "Enemy", "layer": "Enemy",
        "collider": {"circle": 0.45},
        "components": [
            {"class": "HPEnemy", "hitPoints": 10, "priceForManager": 1, "moneyReward": 2, "chanceEnhance": 0,
             "firePS": "#FirePS", "corrosivePS": "#CorrosivePS", "annigilationPS": "#AnnihPS",
             "multipliingPS": "#MultiPS"},
            {"class": "AIMoveStepsDown", "typeMove": 2, "speed": 1.2, "pauseDuration": 1.5, "stepPosY": 1.5,
             "stepCoordX": 4, "slowingPS": "#SlowPS"},
            {"class": "AnimationMethods", "instOnDeath": True, "instObj": "@effects/Explosion"},
            {"class": "HitFlash", "effect": "@effects/HitSpark"}],
        "children": [emitter(n, c) for n, c in EMITTERS] + [
            {"name": "HPBar", "position": [0, 0.8], "scale": [1, 0.09, 1],
             "sprite": {"shape": "blast/bar", "color": [1, 0.3, 0.25, 1], "size": [1, 1], "order": 35},
             "components": [{"class": "HPBarEnemy", "offset": [0, 0.8, 0]}]}]})


    def turret(kind, shot, tier, level_boost=1.0, name="Turret"):
        """A turret child: its barrels point down (rotation 180)."""
        fr = {"aimed": 2.4, "straight": 2.2, "random": 0.25, "cone": 2.8, "player": 3.5, "scatter": 2.6}[kind] / level_boost
        tf = {"class": "TowerFire", "targetTag": "Player", "bullet": "@projectiles/enemy/" + shot,
              "firerate": round(fr, 3), "randomizeFirerate": True, "barrels": [f"#{name}/Muzzle"]}
        children = [{"name": "Muzzle", "position": [0, 0.4]}]
        if kind == "aimed":
            tf.update({"type": 1, "isRotate": True, "rotationSpeed": 2.5, "spread": 0.05, "series": 0,
                       "timeBetweenSeries": 1.5})
        elif kind == "straight":
            # Straight down: the first tiers leave lanes to dodge into.
            tf.update({"type": 1, "spread": 0.04, "series": 0, "timeBetweenSeries": 1.5})
        elif kind == "random":
            children = [{"name": "MuzzleL", "position": [-0.3, 0.4]}, {"name": "MuzzleR", "position": [0.3, 0.4]}]
            tf.update({"type": 2, "barrels": [f"#{name}/MuzzleL", f"#{name}/MuzzleR"], "series": 3, "timeBetweenSeries": 3.2,
                       "spread": 0.15})
        elif kind == "cone":
            tf.update({"type": 3, "countShots": 3 if tier < 3 else 5, "angleStep": 16, "series": 0,
                       "timeBetweenSeries": 2})
        elif kind == "player":
            tf.update({"type": 4, "spread": 1.2, "offset": [0, 5, 0], "series": 0, "timeBetweenSeries": 2})
        elif kind == "scatter":
            children = [{"name": "MuzzleL", "position": [-0.4, 0.4]}, {"name": "MuzzleR", "position": [0.4, 0.4]}]
            tf.update({"type": 6, "barrels": [f"#{name}/MuzzleL", f"#{name}/MuzzleR"], "countShots": 3, "angleStep": 25,
                       "series": 2, "firerate": 0.35, "timeBetweenSeries": round(3.2 / level_boost, 3)})
        return {"name": name, "rotation": 180, "components": [tf], "children": children}


    def laser_turret(name="LaserTurret"):
        return {"name": name, "rotation": 180,
                "components": [
                    {"class": "TowerFire", "type": 5, "targetTag": "Player", "firerate": 2.2,
                     "timeBetweenSeries": 5, "distanceDetection": 14, "randomizeFirerate": True,
                     "_laserScript": f"#{name}", "barrels": [f"#{name}/Muzzle"]},
                    {"class": "TowerLaser", "_Lrenderer": f"#{name}", "preLaser": "@projectiles/enemy/LaserWarmup",
                     "startLaser": "@projectiles/enemy/LaserFlash", "laseObj": "@projectiles/enemy/LaserBeam",
                     "endLaser": "@projectiles/enemy/LaserImpact", "maxRange": 30, "_layerMask": "Player",
                     "timeInvokeLaser": 0.8, "barrelPoint": f"#{name}/Muzzle"},
                    {"class": "EnterAnimateAttack"}],
                "line": {"points": [[0, 0.4, 0], [0, 0.4, 0]], "width": 0.18, "color": [1, 0.35, 0.3, 0.9],
                         "order": 31, "additive": True},
                "children": [{"name": "Muzzle", "position": [0, 0.4]}]}


    write("templates/projectiles/enemy/LaserWarmup.json", {
        "name": "LaserWarmup",
        "components": [{"class": "AnimationMethods", "isDestroy": True, "timeDestroy": 0.8}],
        "particles": {"startLifetime": 0.3, "startSize": 0.2, "startColor": [1, 0.4, 0.3, 1], "startSpeed": -1.5,
                      "rate": 50, "shape": "circle", "radius": 0.6, "additive": True, "order": 32}})
    write("templates/projectiles/enemy/LaserFlash.json", {
        "name": "LaserFlash", "sprite": {"shape": "blast/disc", "color": [1, 0.6, 0.5, 0.8], "size": [0.5, 0.5],
                                         "order": 33, "additive": True},
        # The beam's flash takes over from the warm-up glow, and the beam is heard.
        "audio": {"output": "Sounds", "volume": 0.55},
        "components": [{"class": "FindAndDestroy", "name": "LaserWarmup(Clone)"},
                       {"class": "SoundSpawn", "source": "#", "sound": "laser", "pitchMinMax": [0.9, 1.1]}]})
    # The beam piece carries the damage: a long box along the muzzle's up axis on the laser layer.
    write("templates/projectiles/enemy/LaserBeam.json", {
        "name": "LaserBeam", "layer": "Laser",
        "collider": {"box": [0.25, 30], "offset": [0, 15]},
        "components": [{"class": "AuraDamage", "isPlayer": False, "damage": 3, "tick": 0.2}]})
    write("templates/projectiles/enemy/LaserImpact.json", {
        "name": "LaserImpact",
        "particles": {"startLifetime": 0.25, "startSize": 0.15, "startColor": [1, 0.6, 0.4, 1], "startSpeed": 2.5,
                      "rate": 40, "shape": "circle", "radius": 0.1, "additive": True, "order": 33,
                      "simulateInWorld": True}})

    # Movement by tier: level-1 tiers drift down (types 2 and 3) so unshot enemies leave the screen.
    def mover(tier, variant, faction):
        if tier <= 2 and faction <= 3:
            if variant == 0:
                return {"typeMove": 2, "speed": 1.3 - 0.15 * tier, "pauseDuration": 1.4, "stepPosY": 1.6}
            return {"typeMove": 3, "speed": 1.1 - 0.1 * tier, "pauseDuration": 1.8, "stepPosY": 1.7,
                    "stepCoordX": 4.2, "rotateToPlayer": tier == 2, "rotationSpeed": 1.5}
        # Elites and later factions hunt: hover in a band, follow the ship, or sweep along a line.
        if tier == 3:
            if variant == 0:
                return {"typeMove": 6, "speed": 0.9, "pauseDuration": 2.5, "borderUp": 6.5, "stepCoordX": 4,
                        "rotateToPlayer": True, "rotationSpeed": 1.2}
            return {"typeMove": 5, "speed": 0.6, "minDistanceToPlayer": 7, "maxDistanceToPlayer": 4.5,
                    "rotateToPlayer": True, "rotationSpeed": 1.5}
        if variant == 0:
            return {"typeMove": 4, "speed": 1.0, "pauseDuration": 2.2, "borderUp": 8, "borderDown": 2,
                    "stepCoordX": 4.2, "stepPosY": 1.4}
        return {"typeMove": 3, "speed": 1.2, "pauseDuration": 1.5, "stepPosY": 1.8, "stepCoordX": 4.2}


    TURRETS = [  # by tier, variant
        [("straight", "EnemyOrb"), ("straight", "EnemyNeedle")],
        [("random", "EnemyNeedle"), ("cone", "EnemyOrb")],
        [("cone", "EnemyPlasma"), ("player", "EnemyMine")],
        [("scatter", "EnemyNeedle"), ("laser", None)],
    ]


    # Enhancer drop chance in per cent by tier (Low, Medium, High, Elite): rare on small ships.
    DROP = [3, 5, 10, 30]
    # High and Elite deaths are counted by their death effects.
    DEATH = {1: "@effects/ExplosionMed", 2: "@effects/ExplosionHigh", 3: "@effects/ExplosionElite"}


    def enemy(path, name, faction, tier, variant, boost=1.0, turret_override=None, hp_mul=1.0):
        key, folder, family, tint = FACTIONS[faction]
        kind, shot = turret_override or TURRETS[tier][variant]
        if faction == 3 and tier == 1 and variant == 1:
            shot = "EnemyCryoOrb"
        if faction == 0 and tier == 2 and variant == 0:
            shot = "EnemyBurnOrb"
        if faction >= 4 and tier >= 2 and kind in ("aimed", "cone"):
            shot = "EnemyMissile" if kind == "aimed" else shot
        size = SIZE[tier] * (1.1 if variant else 1.0)
        t = {"extends": "enemies/EnemyBase", "name": name,
             "sprite": {"shape": f"factions/{family}_{tier}", "color": tint, "size": [size, size], "order": 20},
             "collider": {"circle": round(0.42 * size, 3)},
             "components": [
                 {"class": "HPEnemy", "hitPoints": round(HP[tier] * hp_mul * (1.15 if faction >= 4 else 1.0), 1),
                  "priceForManager": PRICE[tier], "moneyReward": REWARD[tier], "enhancePickup": "@enhancers/Pickup",
                  "chanceEnhance": DROP[tier]},
                 dict({"class": "AIMoveStepsDown"}, **mover(tier, variant, faction))],
             "children": [{"name": "HPBar", "position": [0, 0.55 * size + 0.2],
                           "components": [{"class": "HPBarEnemy", "offset": [0, round(0.55 * size + 0.2, 3), 0]}]}]}
        if kind == "laser":
            t["children"].append(laser_turret())
        else:
            t["children"].append(turret(kind, shot, tier, boost))
        extras = EXTRAS.get((faction, tier, variant))
        if extras:
            extras(t, size)
        if tier in DEATH:
            t["components"].append({"class": "AnimationMethods", "instOnDeath": True, "instObj": DEATH[tier]})
        if tier == 3:
            # Elites carry a glow.
            t["children"].append({"name": "Glow", "sprite": {"shape": "blast/disc", "color": tint[:3] + [0.18],
                                                             "size": [size * 1.6, size * 1.6], "order": 19,
                                                             "additive": True}})
        write(path, t)


    def with_tower(t, size):
        # The turret is also a target: cryo shots slow its fire.
        tur = next(c for c in t["children"] if c["name"] == "Turret")
        # At the nose and standing out of the hull, so a shot from below meets the turret before the
        # hull takes it.
        tur.update({"tag": "EnemyTower", "layer": "Enemy", "collider": {"circle": 0.3},
                    "position": [0, round(-0.55 * size, 3)],
                    "sprite": {"shape": "blast/disc", "color": [0.7, 0.95, 1, 0.9], "size": [0.45, 0.45], "order": 21}})


    def with_shield(t, size):
        t["children"].append({"name": "Shield", "tag": "EnemyShield", "layer": "Enemy",
                              "position": [0, round(-0.62 * size, 3)],
                              # Covers the nose only: shots at the flanks still reach the hull.
                              "collider": {"box": [round(0.5 * size, 3), 0.3]},
                              "sprite": {"shape": "blast/disc", "color": [1, 0.55, 0.3, 0.45],
                                         "size": [round(0.6 * size, 3), 0.35], "order": 22, "additive": True}})


    def with_toxic_aura(t, size):
        t["children"].append({"name": "ToxicAura", "layer": "Zone", "collider": {"circle": 2.2},
                              "components": [{"class": "AuraDamage", "isPlayer": False, "damage": 0.5, "tick": 0.6,
                                              "corrosive": 2}],
                              "particles": {"startLifetime": 1.6, "startSize": 0.9, "startColor": [0.3, 1, 0.4, 0.12],
                                            "startSpeed": 0.4, "rate": 8, "shape": "circle", "radius": 1.8,
                                            "order": 18, "additive": True, "maxParticles": 30}})


    def with_slow_field(t, size):
        t["children"].append({"name": "SlowField", "layer": "Zone", "collider": {"circle": 2.6},
                              "components": [{"class": "AuraBullet", "slowing": 0.5, "isPlayer": False}],
                              "sprite": {"shape": "blast/ring", "color": [1, 0.9, 0.6, 0.25], "size": [5.2, 5.2],
                                         "order": 17, "additive": True}})


    EXTRAS = {(3, 2, 1): with_tower, (0, 3, 0): with_shield, (1, 3, 1): with_toxic_aura, (4, 3, 0): with_slow_field}

    for f in range(6):
        key, folder, family, tint = FACTIONS[f]
        for tier in range(4):
            for v in range(2):
                name = f"{folder.capitalize()}{TIERS[tier]}{v + 1}"
                enemy(f"templates/enemies/{folder}/{name}.json", name, f, tier, v)
                out.tier(key + TIERS[tier], f"@enemies/{folder}/{name}")

    # The 42 additive enemies: stronger variants of the tier they join.
    ADDITIVE = [
        ("th20", "Low"), ("th20", "Med"), ("ds", "Low"), ("ds", "Low"), ("em", "Low"), ("em", "Med"), ("gA", "Low"),
        ("gA", "Med"), ("fom", "Low"), ("fom", "Low"),
        ("th20", "Low"), ("th20", "Med"), ("ds", "Low"), ("ds", "High"), ("em", "Low"), ("em", "High"), ("gA", "Med"),
        ("gA", "High"), ("fom", "Med"), ("fom", "Med"),
        ("th20", "Med"), ("th20", "High"), ("th20", "Elite"), ("ds", "High"), ("ds", "Elite"), ("em", "Med"),
        ("em", "Elite"), ("gA", "Med"), ("gA", "Elite"), ("fom", "High"), ("fom", "Elite"),
        ("th20", "High"), ("th20", "High"), ("th20", "Elite"), ("ds", "Med"), ("ds", "Elite"), ("em", "High"),
        ("em", "Elite"), ("gA", "High"), ("gA", "Elite"), ("fom", "High"), ("fom", "Elite"),
    ]
    assert len(ADDITIVE) == 42
    KEY_TO_F = {FACTIONS[i][0]: i for i in range(6)}
    for i, (key, tiername) in enumerate(ADDITIVE):
        f = KEY_TO_F[key]
        tier = TIERS.index(tiername)
        group = 0 if i < 10 else 1 if i < 20 else 2 if i < 31 else 3
        name = f"Additive{i:02d}"
        kinds = [("aimed", "EnemyPlasma"), ("random", "EnemyOrb"), ("cone", "EnemyNeedle"), ("scatter", "EnemyOrb"),
                 ("player", "EnemyMine"), ("aimed", "EnemyMissile")]
        enemy(f"templates/enemies/additive/{name}.json", name, f, tier, i % 2, boost=1.0 + 0.15 * group,
              turret_override=kinds[i % len(kinds)], hp_mul=1.25 + 0.25 * group)
        out.catalogue["additiveEnemies"].append(f"@enemies/additive/{name}")

    # Side objects: meteors (damageable, weightless), debris (scenery), the rare crystal and the uniques.
    for i in range(3):
        s = 0.8 + 0.5 * i
        write(f"templates/side/Meteor{i + 1}.json", {
            "extends": "enemies/EnemyBase", "name": f"Meteor{i + 1}", "tag": "Meteore",
            "sprite": {"shape": "blast/rock", "color": [0.85, 0.8, 0.75, 1], "size": [s, s], "order": 15},
            "collider": {"circle": round(0.4 * s, 3)},
            "components": [
                {"class": "HPEnemy", "hitPoints": 10 + 10 * i, "priceForManager": 0, "moneyReward": 1 + i},
                {"class": "AIMoveStepsDown", "typeMove": 0},
                {"class": "AIMoveDown", "minSpeed": 1.2, "maxSpeed": 2.6, "randomStartRotate": True,
                 "endlessRotate": True, "speedRotate": 70}],
            "children": [{"name": "HPBar", "active": False}]})
    write("templates/side/Debris.json", {
        "name": "Debris", "layer": "Backdrop",
        "sprite": {"shape": "blast/rock", "color": [0.35, 0.38, 0.45, 0.8], "size": [0.5, 0.5], "order": 5},
        "components": [{"class": "AIMoveDown", "minSpeed": 2, "maxSpeed": 4, "randomStartRotate": True,
                        "endlessRotate": True, "speedRotate": 120},
                       {"class": "AnimationMethods", "isDestroy": True, "timeDestroy": 14}]})
    for i, tint in enumerate([[1, 0.4, 0.95, 1], [0.9, 0.3, 1, 1]]):
        write(f"templates/side/Spore{i + 1}.json", {
            "extends": "side/Meteor2", "name": f"Spore{i + 1}",
            "sprite": {"shape": f"factions/organic_{i}", "color": tint}})
    write("templates/side/RareCrystal.json", {
        "extends": "side/Meteor2", "name": "RareCrystal",
        "sprite": {"shape": "factions/crystal_2", "color": [0.7, 1, 1, 1], "size": [1.1, 1.1]},
        "components": [{"class": "HPEnemy", "hitPoints": 60, "moneyReward": 25, "enhancePickup": "@enhancers/Pickup",
                        "chanceEnhance": 50},
                       {"class": "AnimationMethods", "instOnDeath": True, "instObj": "@effects/ExplosionRare"}]})
    write("templates/side/FireThrower.json", {
        "extends": "side/Meteor3", "name": "FireThrower",
        "sprite": {"shape": "factions/angular_3", "color": [1, 0.4, 0.1, 1], "size": [1.8, 1.8]},
        # Until the fire gun is won, the fire-thrower always leaves an enhancer behind.
        "components": [{"class": "HPEnemy", "hitPoints": 120, "moneyReward": 30},
                       {"class": "AnimationMethods", "instOnDeath": True, "instObj": "@effects/ExplosionFireThrower"},
                       {"class": "DropOnce", "keyPP": "FireGun", "droppingObj": "@enhancers/Pickup"}]})
    write("templates/side/GoldenDrifter.json", {
        "extends": "side/Meteor3", "name": "GoldenDrifter",
        "sprite": {"shape": "factions/sleek_3", "color": [1, 0.85, 0.3, 1], "size": [1.6, 1.6]},
        "components": [{"class": "HPEnemy", "hitPoints": 100, "moneyReward": 40, "enhancePickup": "@enhancers/Pickup",
                        "chanceEnhance": 40},
                       {"class": "AnimationMethods", "instOnDeath": True, "instObj": "@effects/ExplosionGolden"}]})
    write("templates/enemies/Voider.json", {
        "extends": "enemies/EnemyBase", "name": "Voider",
        "sprite": {"shape": "factions/organic_1", "color": [0.6, 0.3, 1, 1], "size": [1.2, 1.2], "order": 20},
        "components": [{"class": "HPEnemy", "hitPoints": 30, "moneyReward": 6}]})

