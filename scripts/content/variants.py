"""Writes the enemy variants that play differently from their faction's plain ships: an orbiting
shard guard, a mine layer, a stalker that circles the ship, a bastion that ignores slow motion and a
glider on curved paths, with the shots and hazards they use. Each variant names the tier list
of the level that it joins."""
import math


def build(out):
    write = out.write



    def ring(n, r, phase=0.0, cx=0.0, cy=0.0):
        return [[round(cx + r * math.cos(phase + 2 * math.pi * i / n), 3),
                 round(cy + r * math.sin(phase + 2 * math.pi * i / n), 3)] for i in range(n)]


    def poly(points, color):
        return {"points": points, "color": color}


    # ---------------------------------------------------------------------------------------------
    # Shapes: warm shots with a dark rim and a bright core, so they read on every backdrop.

    write("shapes/variants/spit.json", {"polygons": [
        poly([[0, 0.5], [0.3, 0.2], [0.36, -0.15], [0.15, -0.45], [-0.15, -0.45], [-0.36, -0.15], [-0.3, 0.2]],
             [0.05, 0.2, 0.02, 1]),
        poly([[0, 0.38], [0.22, 0.15], [0.26, -0.12], [0.1, -0.34], [-0.1, -0.34], [-0.26, -0.12], [-0.22, 0.15]],
             [0.5, 1, 0.25, 1]),
        poly(ring(8, 0.12, 0, 0, -0.05), [0.9, 1, 0.7, 1])]})
    write("shapes/variants/rhombus.json", {"polygons": [
        poly([[0, 0.5], [0.3, 0], [0, -0.5], [-0.3, 0]], [0.25, 0.02, 0.2, 1]),
        poly([[0, 0.4], [0.2, 0], [0, -0.4], [-0.2, 0]], [1, 0.35, 0.85, 1]),
        poly([[0, 0.18], [0.08, 0], [0, -0.18], [-0.08, 0]], [1, 0.9, 0.6, 1])]})
    write("shapes/variants/vortex.json", {"polygons": [
        poly(ring(12, 0.5), [0.25, 0.08, 0.0, 1]),
        poly(ring(12, 0.4), [1, 0.55, 0.15, 1]),
        poly([[0, 0.34], [0.1, 0.05], [0.3, -0.17], [0.02, -0.08], [-0.25, -0.22], [-0.08, 0.05]], [1, 0.85, 0.5, 1]),
        poly(ring(6, 0.1), [1, 1, 0.9, 1])]})
    write("shapes/variants/mine.json", {"polygons": [
        poly(ring(8, 0.5, math.pi / 8), [0.15, 0.05, 0.05, 1]),
        poly(ring(8, 0.4, math.pi / 8), [0.85, 0.25, 0.2, 1]),
        poly([[-0.5, 0.06], [0.5, 0.06], [0.5, -0.06], [-0.5, -0.06]], [1, 0.55, 0.3, 1]),
        poly([[-0.06, 0.5], [0.06, 0.5], [0.06, -0.5], [-0.06, -0.5]], [1, 0.55, 0.3, 1]),
        poly(ring(6, 0.16), [1, 0.9, 0.5, 1])]})
    write("shapes/variants/shard.json", {"polygons": [
        poly([[0, 0.5], [0.28, 0.05], [0.12, -0.5], [-0.12, -0.5], [-0.28, 0.05]], [0.2, 0.4, 0.55, 1]),
        poly([[0, 0.38], [0.18, 0.04], [0.07, -0.38], [-0.07, -0.38], [-0.18, 0.04]], [0.65, 0.95, 1, 1]),
        poly([[0, 0.2], [0.06, 0], [0, -0.2], [-0.06, 0]], [1, 1, 1, 1])]})

    # ---------------------------------------------------------------------------------------------
    # Enemy shots with status effects, and the layer's hazards.


    def shot(name, shape, color, size, speed, damage, radius, info):
        write(f"templates/projectiles/enemy/{name}.json", {
            "name": name, "tag": "EnemyBullet", "layer": "EnemyBullet",
            "sprite": {"shape": shape, "color": color, "size": size, "order": 30},
            "collider": {"circle": radius},
            "components": [{"class": "bulletScript", "speed": speed, "lifetime": 7.0},
                           dict({"class": "BulletInfo", "damage": damage, "isPlayer": False, "safety": True}, **info)]})


    # Eats the hull for a while (the first ship shrugs it off).
    shot("EnemyCorrosiveSpit", "variants/spit", [1, 1, 1, 1], [0.36, 0.42], 0.085, 3, 0.15, {"corrosive": 3})
    # Lowers the ship's damage reduction while it lasts.
    shot("EnemyDestabBolt", "variants/rhombus", [1, 1, 1, 1], [0.26, 0.5], 0.12, 4, 0.12, {"dR": 3})
    # Pushes the ship's target point upward toward the enemies.
    shot("EnemyHyperOrb", "variants/vortex", [1, 1, 1, 1], [0.4, 0.4], 0.095, 2, 0.16,
         {"hyperForcing": 0.04, "time": 1.5})

    # A short blast where a mine meets the ship: it hurts whatever of the player's side is inside.
    write("templates/effects/MineBlast.json", {
        "name": "MineBlast", "layer": "EnemyBullet",
        "sprite": {"shape": "blast/ring", "color": [1, 0.45, 0.25, 1], "size": [1.6, 1.6], "order": 40,
                   "additive": True},
        "collider": {"circle": 0.9},
        "audio": {"output": "Sounds"},
        "components": [
            {"class": "AuraDamage", "isPlayer": False, "damage": 7, "tick": 0.5, "timer": 0},
            {"class": "explosive", "stepIncreasing": 3, "lifeTime": 0.4, "startScale": 0.5},
            {"class": "SoundSpawn", "source": "#", "sound": "explosion", "pitchMinMax": [1.1, 1.3]}]})


    def mine(name, detach):
        """Rides on its layer until it lets go, then waits where it was left and creeps toward a ship
        that comes close; touching the ship sets it off."""
        return {"name": name, "tag": "EnemyBullet", "layer": "EnemyBullet",
                "position": [0, 0.1], "scale": [1, 1, 1],
                "sprite": {"shape": "variants/mine", "color": [1, 1, 1, 1], "size": [0.42, 0.42], "order": 19},
                "collider": {"circle": 0.22},
                "components": [
                    {"class": "NoParent", "time": detach},
                    {"class": "Rotation", "speedRotation": 60},
                    {"class": "Hole", "needTag": "Player", "minDistance": 3.2, "force": 2.5},
                    {"class": "DestroyOnTouch", "dangerTag": "Player", "onDestroyGO": "@effects/MineBlast"},
                    {"class": "AnimationMethods", "isDestroy": True, "timeDestroy": detach + 9}]}


    # ---------------------------------------------------------------------------------------------
    # The variants. Each extends the common enemy and keeps its faction's palette and tier size.

    def variant(tier, obj):
        """Writes a variant and lists it in its tier list of the level (`dsLow` .. `QVirusElite`)."""
        write("templates/enemies/variants/%s.json" % obj["name"], obj)
        out.tier(tier, "@enemies/variants/" + obj["name"])

    EMITTER_Y = 0.7  # the hit-point bar sits this far above the hull, per unit of size


    def body(name, shape, color, size, hp, reward, price, mover, turret, extra_children=(), extra_components=()):
        return {"extends": "enemies/EnemyBase", "name": name,
                "sprite": {"shape": shape, "color": color, "size": [size, size], "order": 20},
                "collider": {"circle": round(0.42 * size, 3)},
                "components": [{"class": "HPEnemy", "hitPoints": hp, "priceForManager": price, "moneyReward": reward},
                               mover] + list(extra_components),
                "children": [{"name": "HPBar", "position": [0, round(EMITTER_Y * size, 3)],
                              "components": [{"class": "HPBarEnemy", "offset": [0, round(EMITTER_Y * size, 3), 0]}]},
                             turret] + list(extra_children)}


    def turret(bullet, firerate, **fields):
        tf = {"class": "TowerFire", "targetTag": "Player", "bullet": f"@projectiles/enemy/{bullet}",
              "firerate": firerate, "randomizeFirerate": True, "barrels": ["#Turret/Muzzle"], "series": 0,
              "timeBetweenSeries": 1.5}
        tf.update(fields)
        return {"name": "Turret", "rotation": 180, "components": [tf],
                "children": [{"name": "Muzzle", "position": [0, 0.45]}]}


    # Gelid Alloy, middle tier: three crystal shards circle the hull and stop shots; it fires bolts that
    # weaken the ship's armour.
    shards = [{"name": f"Shard{i}", "tag": "EnemyShield", "layer": "Enemy",
               "position": [round(1.05 * math.cos(2 * math.pi * i / 3 + math.pi / 2), 3),
                            round(1.05 * math.sin(2 * math.pi * i / 3 + math.pi / 2), 3)],
               "sprite": {"shape": "variants/shard", "color": [0.75, 0.95, 1, 1], "size": [0.36, 0.5], "order": 21},
               "collider": {"circle": 0.2},
               "components": [{"class": "AroundRotation", "speedROtation": 75}]} for i in range(3)]
    variant("gAMed", body(
        "GelidWarden", "factions/crystal_1", [0.55, 0.85, 1, 1], 1.3, 30.0, 7, 1,
        {"class": "AIMoveStepsDown", "typeMove": 2, "speed": 1.0, "pauseDuration": 1.6, "stepPosY": 1.5},
        turret("EnemyDestabBolt", 2.6, type=1, spread=0.05), shards))

    # Emerald, upper tier: sows three mines along its path as it steps across the screen.
    variant("emHigh", body(
        "EmeraldSeeder", "factions/rounded_2", [0.4, 1, 0.55, 1], 1.7, 60.0, 11, 2,
        {"class": "AIMoveStepsDown", "typeMove": 3, "speed": 1.0, "pauseDuration": 1.6, "stepPosY": 1.3,
         "stepCoordX": 4},
        turret("EnemyCorrosiveSpit", 2.8, type=3, countShots=3, angleStep=18),
        [mine("Mine0", 1.8), mine("Mine1", 3.6), mine("Mine2", 5.4)]))

    # 20th millenium Boy, upper tier: comes to one point and holds it at full speed through slow motion,
    # spitting corrosive fans.
    variant("th20High", body(
        "BoyBastion", "factions/blocky_2", [1, 0.85, 0.4, 1], 1.7, 65.0, 11, 2,
        {"class": "AIMoveStepsDown", "typeMove": 1, "speed": 0.9, "stepPosY": 4.5, "immuneTimeStop": True},
        turret("EnemyCorrosiveSpit", 3.0, type=3, countShots=5, angleStep=14)))

    # Dragon Systems, elite: circles the ship at a distance and pushes it toward the enemy with
    # hyper-oxide orbs.
    variant("dsElite", body(
        "DragonStalker", "factions/angular_3", [1, 0.45, 0.2, 1], 2.0, 120.0, 20, 3,
        {"class": "AIMoveStepsDown", "typeMove": 0, "speed": 2.4, "rotateToPlayer": True, "rotationSpeed": 3},
        turret("EnemyHyperOrb", 2.2, type=1, isRotate=True, rotationSpeed=2.5, spread=0.05),
        extra_components=[{"class": "DifficultMoving", "typeMove": 3, "offsetDistance": 4.6,
                           "setSpeedRotation": 14, "move": True}]))

    # FOM, elite: swings on curved paths across the upper screen.
    variant("fomElite", body(
        "FomGlider", "factions/sleek_3", [1, 0.92, 0.7, 1], 2.0, 125.0, 20, 3,
        {"class": "AIMoveStepsDown", "typeMove": 7, "speed": 0.7, "pauseDuration": 2.6, "pointOne": [0, 6, 0],
         "borderUp": 7.5, "borderDown": 2.5, "stepCoordX": 4},
        turret("EnemyDestabBolt", 1.6, type=1, isRotate=True, rotationSpeed=3, spread=0.08)))
