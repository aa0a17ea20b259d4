"""The templates the level and test scenes name: player ships, the first three guns (listed at their
gun codes) and their shots, level-type markers, music objects, reward entries and the game-wide
variables."""
import math


def build(out):
    def write(rel, obj):
        out.write(rel, obj, ascii=False)

    TEAL = [0, 1, 201 / 255, 1]
    PANEL = [0.02, 0.07, 0.12, 0.82]


    def poly(points, color):
        return {"points": [[round(x, 3), round(y, 3)] for x, y in points], "color": color}


    def regular(n, rx, ry, rot=0.0, cx=0.0, cy=0.0):
        return [(cx + rx * math.cos(rot + 2 * math.pi * i / n), cy + ry * math.sin(rot + 2 * math.pi * i / n))
                for i in range(n)]


    # ---------------------------------------------------------------------------------------------
    # Shapes of the player's side (cool colours; ships point up).
    SHIP_SHAPES = {
        1: [poly([(0, 0.5), (0.3, -0.1), (0.45, -0.45), (0, -0.3), (-0.45, -0.45), (-0.3, -0.1)], [0.1, 0.35, 0.45, 1]),
            poly([(0, 0.4), (0.15, -0.05), (0, -0.2), (-0.15, -0.05)], [0.4, 1, 0.9, 1])],
        2: [poly([(0, 0.5), (0.22, 0.05), (0.5, -0.25), (0.3, -0.45), (-0.3, -0.45), (-0.5, -0.25), (-0.22, 0.05)],
                 [0.08, 0.3, 0.42, 1]),
            poly([(0, 0.38), (0.12, 0.0), (0, -0.25), (-0.12, 0.0)], [0.5, 1, 1, 1])],
        3: [poly([(0, 0.5), (0.18, 0.2), (0.5, 0.0), (0.5, -0.4), (-0.5, -0.4), (-0.5, 0.0), (-0.18, 0.2)],
                 [0.1, 0.25, 0.45, 1]),
            poly([(-0.08, 0.45), (0.08, 0.45), (0.08, -0.2), (-0.08, -0.2)], [0.6, 0.9, 1, 1])],
        4: [poly(regular(6, 0.48, 0.46, math.pi / 2), [0.1, 0.32, 0.38, 1]),
            poly(regular(6, 0.25, 0.24, math.pi / 2), [0.4, 1, 0.85, 1])],
        5: [poly([(0, 0.5), (0.4, -0.2), (0.2, -0.5), (0, -0.3), (-0.2, -0.5), (-0.4, -0.2)], [0.35, 0.12, 0.45, 1]),
            poly([(0, 0.35), (0.14, -0.1), (0, -0.2), (-0.14, -0.1)], [0.85, 0.6, 1, 1])],
    }
    for code, polys in SHIP_SHAPES.items():
        write(f"shapes/player/ship{code}.json", {"polygons": polys})
    write("shapes/player/bolt.json", {"polygons": [poly([(0, 0.5), (0.18, 0.1), (0.12, -0.5), (-0.12, -0.5), (-0.18, 0.1)],
                                                        [0.1, 0.5, 0.6, 0.9]),
                                                   poly([(0, 0.4), (0.07, 0.05), (0, -0.4), (-0.07, 0.05)], [1, 1, 1, 1])]})
    write("shapes/player/pellet.json", {"polygons": [poly(regular(8, 0.5, 0.5), [0.2, 0.8, 1, 0.9]),
                                                     poly(regular(8, 0.25, 0.25), [1, 1, 1, 1])]})
    write("shapes/player/casing.json", {"polygons": [poly([(-0.25, -0.5), (0.25, -0.5), (0.25, 0.5), (-0.25, 0.5)],
                                                          [1, 0.85, 0.4, 1])]})
    write("shapes/backdrop/nebula.json", {"polygons": [poly(regular(24, 0.5, 0.5), [0.12, 0.2, 0.45, 0.35]),
                                                       poly(regular(24, 0.32, 0.3, 0, 0.1, 0.05), [0.3, 0.15, 0.5, 0.3]),
                                                       poly(regular(24, 0.15, 0.15, 0, -0.12, -0.1), [0.2, 0.5, 0.7, 0.25])]})
    write("shapes/backdrop/star.json", {"polygons": [poly(regular(4, 0.5, 0.12), [1, 1, 1, 1]),
                                                     poly(regular(4, 0.12, 0.5), [1, 1, 1, 1])]})

    # ---------------------------------------------------------------------------------------------
    # Player shots (cool: teal, cyan, white cores).

    def player_shot(name, color, size, speed, damage, radius=0.12, info=None, mover=None, lifetime=2.2):
        bi = {"class": "BulletInfo", "damage": damage, "isPlayer": True, "safety": True}
        if info:
            bi.update(info)
        comps = [mover or {"class": "bulletScript", "speed": speed, "lifetime": lifetime}, bi]
        write(f"templates/projectiles/player/{name}.json", {
            "name": name, "tag": "PlayerBullet", "layer": "PlayerBullet",
            "sprite": {"shape": "player/bolt", "color": color, "size": size, "order": 28, "additive": True},
            "collider": {"circle": radius}, "components": comps})


    player_shot("BlasterShot1", [0.4, 1, 0.95, 1], [0.22, 0.6], 0.42, 6)
    player_shot("BlasterShot2", [0.5, 0.9, 1, 1], [0.26, 0.7], 0.48, 10)
    player_shot("BlasterShot3", [0.85, 1, 1, 1], [0.32, 0.8], 0.55, 16, radius=0.15)
    player_shot("MachineShot", [0.3, 1, 0.85, 1], [0.16, 0.5], 0.5, 4)
    player_shot("MachineFast", [0.6, 1, 1, 1], [0.14, 0.6], 0.8, 6)
    player_shot("MachineHard", [1, 1, 1, 1], [0.24, 0.7], 0.55, 14, info={"penetrate": True}, lifetime=1.8)
    player_shot("MachineFreeze", [0.55, 0.8, 1, 1], [0.2, 0.55], 0.45, 7, info={"cryoSlowing": 1.5, "time": 2})
    player_shot("MachineAnnih", [0.8, 0.6, 1, 1], [0.2, 0.6], 0.6, 8, info={"annihilation": 1.5})
    for name, color, dmg, spd in [("Pellet1", [0.4, 0.95, 1, 1], 3, 14), ("Pellet2", [0.7, 1, 1, 1], 4.5, 17),
                                  ("Spark", [1, 1, 1, 1], 3, 20)]:
        write(f"templates/projectiles/player/{name}.json", {
            "name": name, "tag": "PlayerBullet", "layer": "PlayerBullet",
            "sprite": {"shape": "player/pellet", "color": color, "size": [0.16, 0.16], "order": 28, "additive": True},
            "collider": {"circle": 0.09},
            "components": [{"class": "AccelerateBullet", "stepAccelerate": -9, "lifetime": 0.9, "typeOfExplosive": 0,
                            "startSpeed": spd, "positiveAcceleration": False, "maxSpeed": -4},
                           {"class": "BulletInfo", "damage": dmg, "isPlayer": True, "safety": True}]})
    # The casing flies along its throw; only its picture spins, and it fades out.
    write("templates/projectiles/player/PelletCasing.json", {
        "name": "PelletCasing", "layer": "Backdrop",
        "components": [{"class": "AccelerateBullet", "stepAccelerate": -4, "lifetime": 0.7, "typeOfExplosive": 0,
                        "startSpeed": 4, "positiveAcceleration": False, "maxSpeed": 0}],
        "animation": {"clips": [{"name": "fade", "length": 0.7,
                                 "tracks": [{"path": "Shell", "property": "alpha",
                                             "keys": [[0, 1], [0.35, 0.8], [0.7, 0]]}]}]},
        "children": [{"name": "Shell",
                      "sprite": {"shape": "player/casing", "color": [1, 0.85, 0.45, 1], "size": [0.08, 0.16],
                                 "order": 27},
                      "components": [{"class": "Rotation", "speedRotation": 720}]}]})
    write("templates/projectiles/player/MuzzleBlast.json", {
        "name": "MuzzleBlast", "tag": "PlayerBullet", "layer": "PlayerBullet",
        "sprite": {"shape": "blast/ring", "color": [0.5, 1, 1, 1], "size": [0.9, 0.9], "order": 29, "additive": True},
        "collider": {"circle": 0.5},
        # The blast rolls forward with the pellets, so it reaches what the pellets reach.
        "components": [{"class": "AccelerateBullet", "stepAccelerate": -12, "lifetime": 0.55, "typeOfExplosive": 0,
                        "startSpeed": 13, "positiveAcceleration": False, "maxSpeed": -3},
                       {"class": "explosive", "stepIncreasing": 2.5, "lifeTime": 0.55, "startScale": 0.4},
                       {"class": "BulletInfo", "damage": 8, "isPlayer": True, "penetrate": True, "safety": False}]})

    # ---------------------------------------------------------------------------------------------
    # Guns by gun code (the others are in guns.py).
    out.gun(0, "BlasterGun", {"name": "BlasterGun", "components": [{
        "class": "BlasterGun", "bullet_1": "@projectiles/player/BlasterShot1", "bullet_2": "@projectiles/player/BlasterShot2",
        "bullet_3": "@projectiles/player/BlasterShot3", "firerate": 0.18}]})
    out.gun(1, "MachineGun", {"name": "MachineGun", "audio": {"output": "Sounds", "volume": 0.5},
        "components": [{"class": "MachineGun", "bullet_1": "@projectiles/player/MachineShot",
                        "fastBullet": "@projectiles/player/MachineFast", "hardBullet": "@projectiles/player/MachineHard",
                        "freezeBullet": "@projectiles/player/MachineFreeze",
                        "annihilationBullet": "@projectiles/player/MachineAnnih", "firerate": 0.07, "spreadAngle": 14,
                        "sound": "shot", "shot": "#", "pitchMinMax": [0.9, 1.15]}]})
    out.gun(8, "ShotGun", {"name": "ShotGun", "components": [{
        "class": "ShotGun", "pellet1": "@projectiles/player/Pellet1", "pellet2": "@projectiles/player/Pellet2",
        "spark": "@projectiles/player/Spark", "explosion": "@projectiles/player/MuzzleBlast",
        "pelletGilse": "@projectiles/player/PelletCasing", "firerate": 0.58}]})

    # ---------------------------------------------------------------------------------------------
    # Ships: codes 1..5. Barrel0 middle, Barrel1 left, Barrel2 right, up axis +y.
    SHIPS = {
        1: {"name": "Regenerator", "hp": [90, 110, 130, 150], "dr": 0.0, "tint": [0.6, 1, 0.95, 1], "size": 1.2},
        2: {"name": "AuraShip", "hp": [110, 135, 160, 190], "dr": 0.1, "tint": [0.55, 0.95, 1, 1], "size": 1.3},
        3: {"name": "TurretShip", "hp": [120, 150, 180, 210], "dr": 0.15, "tint": [0.6, 0.85, 1, 1], "size": 1.35},
        4: {"name": "DroneShip", "hp": [100, 125, 150, 180], "dr": 0.2, "tint": [0.5, 1, 0.85, 1], "size": 1.3},
        5: {"name": "BerserkShip", "hp": [12, 15, 18, 22], "dr": 0.0, "tint": [0.85, 0.65, 1, 1], "size": 1.25,
            "berserk": True},
    }


    def ship_emitter(name, color, life=0.0):
        return {"name": name, "particles": {"startLifetime": life, "startSize": 0.22, "startColor": color,
                                            "startSpeed": 0.8, "rate": 26, "loop": True, "duration": 1,
                                            "shape": "circle", "radius": 0.35, "additive": True, "order": 26,
                                            "simulateInWorld": True, "maxParticles": 60}}



    def ship_turret(name, bullet, firerate, pos, series=0, between=0.0):
        return {"name": name, "position": pos,
                "sprite": {"shape": "abilities/turret", "color": [0.7, 0.95, 1, 1], "size": [0.5, 0.5], "order": 26},
                "components": [{"class": "TowerFire", "type": 1, "targetTag": "Enemy", "bullet": bullet, "isRotate": True,
                                "rotationSpeed": 5, "firerate": firerate, "series": series,
                                "timeBetweenSeries": between, "barrels": [f"#{name}/Muzzle"]}],
                "children": [{"name": "Muzzle", "position": [0, 0.3]}]}


    # The ability of each ship code, with what it carries on board.
    ABILITIES = {
        1: ({"class": "Regetor", "explosion": "@abilities/RegenBlast", "fastExplosion": "@abilities/RegenBlastFast"},
            [{"name": "Mending", "particles": {"startLifetime": 0.6, "startSize": 0.1, "startColor": [0.4, 1, 0.8, 0.8],
                                               "startSpeed": 0.6, "rate": 6, "loop": True, "duration": 1,
                                               "shape": "circle", "radius": 0.4, "additive": True, "order": 25,
                                               "maxParticles": 20}}]),
        2: ({"class": "Aura", "minAura": "@abilities/AuraSmall", "maxAura": "@abilities/AuraBig"}, []),
        3: ({"class": "Narwal", "cmnRocket": "@abilities/NarwalRocket", "laserRocket": "@abilities/LaserRocket",
             "_turret": "#Turret"},
            [ship_turret("Turret", "@abilities/NarwalRocket", 1, [0, -0.15], series=3, between=1.6)]),
        4: ({"class": "Motherboard", "shotgunDrone": "@abilities/ShotgunDrone", "soliderDrone": "@abilities/SoliderDrone",
             "shieldDrone": "@abilities/ShieldDrone", "rocketDrone": "@abilities/RocketDrone",
             "_defenceDrone": "#DefenceDrone"},
            [dict(ship_turret("DefenceDrone", "@abilities/DefenceBolt", 4, [0, -0.2]),
                  sprite={"shape": "abilities/drone_gun", "color": [0.4, 1, 0.85, 1], "size": [0.45, 0.45], "order": 26})]),
        5: ({"class": "Pack", "pirahna": "@abilities/Piranha", "superpirahna": "@abilities/SuperPiranha"}, []),
    }

    # The ship draws over everything of the fight (enemies, shots, explosions); only the HUD is above it.
    SHIP_ORDER_LIFT = 30


    def above_effects(obj):
        for key in ("sprite", "particles", "line", "trail"):
            if key in obj and "order" in obj[key]:
                obj[key]["order"] += SHIP_ORDER_LIFT
        for child in obj.get("children", []):
            above_effects(child)
        return obj


    for code, s in SHIPS.items():
        hp = {"class": "HPShip", "hpUpgrades": s["hp"], "damageReduction": s["dr"], "firePS": "#FirePS",
              "corrosivePS": "#CorrosivePS", "multipliingPS": "#MultiPS"}
        flash = {"class": "HitFlash", "effect": "@effects/ShipHit", "cooldown": 0.25, "strength": 0.6}
        if s.get("berserk"):
            hp["berserk"] = True
        z = s["size"]
        write(f"templates/ships/{s['name']}.json", above_effects({
            "name": s["name"], "tag": "Player", "layer": "Player", "position": [0, -3],
            "sprite": {"shape": f"player/ship{code}", "color": s["tint"], "size": [z, z], "order": 24},
            "collider": {"circle": round(0.32 * z, 3)},
            "components": [hp, {"class": "Player", "slowingPS": "#SlowPS", "hyperOxidePS": "#HyperOxidePS",
                                "timeTrail": "#TimeTrail"}, ABILITIES[code][0], flash],
            "children": [
                {"name": "Barrel0", "position": [0, round(0.5 * z, 3)]},
                {"name": "Barrel1", "position": [round(-0.3 * z, 3), round(0.3 * z, 3)]},
                {"name": "Barrel2", "position": [round(0.3 * z, 3), round(0.3 * z, 3)]},
                ship_emitter("FirePS", [1, 0.55, 0.15, 1]), ship_emitter("CorrosivePS", [0.4, 1, 0.3, 1]),
                ship_emitter("MultiPS", [1, 0.95, 0.35, 1]), ship_emitter("SlowPS", [0.5, 0.85, 1, 1]),
                {"name": "HyperOxidePS", "active": False,
                 "particles": {"startLifetime": 0.4, "startSize": 0.2, "startColor": [1, 0.4, 0.9, 1],
                               "startSpeed": -2, "rate": 40, "shape": "cone", "angle": 20, "additive": True,
                               "order": 26, "simulateInWorld": True}},
                {"name": "TimeTrail", "position": [0, round(-0.35 * z, 3)],
                 "particles": {"startLifetime": 0, "startSize": 0.25, "startColor": [0.3, 1, 0.9, 0.8],
                               "startSpeed": 0, "rate": 60, "loop": True, "duration": 1, "shape": "point",
                               "additive": True, "order": 23, "simulateInWorld": True, "maxParticles": 100}},
                {"name": "Engine", "position": [0, round(-0.45 * z, 3)], "rotation": 180,
                 "particles": {"startLifetime": 0.25, "startSize": 0.18, "startColor": [0.4, 1, 1, 1],
                               "startSpeed": 3, "rate": 50, "loop": True, "duration": 1, "shape": "cone",
                               "angle": 12, "additive": True, "order": 23, "simulateInWorld": True}}]
            + ABILITIES[code][1]}))
    SHIP_REFS = [f"@ships/{SHIPS[c]['name']}" for c in range(1, 6)]

    # Level-type markers (spawned at the camera as its child) and music objects.
    TYPE_NAMES = ["Resistance", "Explosion Place", "Raid", "Retention", "The Dig"]
    TYPE_COLORS = [[0, 1, 0.79, 1], [1, 0.6, 0.2, 1], [1, 0.35, 0.35, 1], [0.5, 0.8, 1, 1], [1, 0.4, 0.95, 1]]
    # One glyph per level type, white inside a dark disc so the type's colour tints it: a shield (hold
    # out), a burst (blow it up), two arrows (raid), a lock (keep them back) and a drill (the dig).
    DARK = [0.02, 0.05, 0.09, 0.85]
    W = [1, 1, 1, 1]
    TYPE_GLYPHS = [
        [poly([(0, 0.36), (0.28, 0.24), (0.24, -0.12), (0, -0.38), (-0.24, -0.12), (-0.28, 0.24)], W),
         poly([(0, 0.22), (0.15, 0.15), (0.12, -0.06), (0, -0.22), (-0.12, -0.06), (-0.15, 0.15)], DARK)],
        [poly([(0.38 * math.cos(a) * (1 if k % 2 == 0 else 0.45), 0.38 * math.sin(a) * (1 if k % 2 == 0 else 0.45))
               for k, a in enumerate(math.pi / 2 + 2 * math.pi * j / 16 for j in range(16))], W)],
        [poly([(-0.34, 0.05), (-0.08, 0.32), (-0.08, 0.14), (0.3, 0.14), (0.3, -0.04), (-0.08, -0.04),
               (-0.08, -0.22)], W),
         poly([(0.34, -0.1), (0.08, 0.17), (0.08, 0.0), (-0.2, 0.0), (-0.2, -0.2), (0.08, -0.2), (0.08, -0.37)], W)],
        [poly([(-0.26, 0.0), (0.26, 0.0), (0.26, -0.34), (-0.26, -0.34)], W),
         poly(regular(12, 0.17, 0.2, 0, 0, 0.06), W), poly(regular(12, 0.09, 0.12, 0, 0, 0.06), DARK),
         poly([(-0.05, -0.08), (0.05, -0.08), (0.04, -0.26), (-0.04, -0.26)], DARK)],
        [poly([(-0.16, 0.34), (0.16, 0.34), (0.12, 0.1), (-0.12, 0.1)], W),
         poly([(-0.2, 0.08), (0.2, 0.08), (0, -0.4)], W),
         poly([(-0.13, -0.02), (0.13, 0.02), (0.1, -0.06), (-0.1, -0.1)], DARK),
         poly([(-0.08, -0.16), (0.08, -0.12), (0.06, -0.2), (-0.06, -0.24)], DARK)],
    ]
    for i in range(5):
        write(f"shapes/markers/type{i + 1}.json", {"polygons": [poly(regular(20, 0.5, 0.5), DARK)] + TYPE_GLYPHS[i]})
        write(f"templates/markers/Type{i + 1}.json", {
            "name": f"TypeMarker{i + 1}",
            "children": [{"name": "Icon", "position": [0, 9.35],
                          "sprite": {"shape": f"markers/type{i + 1}", "color": TYPE_COLORS[i], "size": [0.62, 0.62],
                                     "order": 60}}]})
    write("templates/audio/LevelMusic.json", {"name": "LevelMusic", "components": [
        {"class": "SpawnAudio", "invokeSpawn": 1.0, "type": 0, "increasingSoundSpeed": 0.01}]})
    write("templates/audio/BossMusic.json", {"name": "BossMusic", "components": [
        {"class": "SpawnAudio", "invokeSpawn": 2.0, "type": 1, "increasingSoundSpeed": 0.01}]})

    # Reward entries by unlock id; their words come from the text table.
    REWARD_IDS = ["reward.rocketGun", "reward.waveGun", "reward.bubbleGun", "reward.fireGun", "reward.turretShip",
                  "reward.regenerator", "reward.berserk"]
    for i, t in enumerate(REWARD_IDS):
        write(f"templates/rewards/Reward{i}.json", {"name": f"Reward{i}",
            "rect": {"anchor": [0.5, 0.5], "pivot": [0.5, 0.5], "size": [760, 80]},
            "text": {"text": "", "size": 40, "color": TEAL, "alignment": "center"},
            "components": [{"class": "LocalizedText", "id": t}]})

    # The game-wide variables: the menu scene holds them; the level and test scenes hold a copy too, so a
    # scene started on its own (tests, --scene) still has its keys and pays its earnings. A copy never
    # replaces the first instance.
    write("templates/state/GameVars.json", {"name": "GameVars", "components": [{
        "class": "VarsManager", "unlockFractions": 5, "eventChance": 15, "unlockEvents": 1,
        "runKeyGenerator": False, "toLevel": 0, "maxBossBody": 4, "maxBossWings": 4, "maxBossTails": 4,
        "maxBossCabines": 4, "maxBossSuperWeapons": 4, "maxBossMinies": 8, "maxBossUnderMinies": 7,
        "backgrounds": 4, "maxStationCores": 3, "maxStationRights": 3, "maxStationLefts": 3,
        "maxStationDowns": 3, "maxStationUps": 3, "planets": 6, "deleteInfo": False, "mainMenu": False}]})

    # The level, test and menu scenes were first written by this script; they are edited by hand now
    # (docs/content.md), so it no longer writes them.
