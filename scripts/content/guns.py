"""The guns after the first three (plasma, rocket, wave, bubble, fire, tachyon, the two fixed-pattern
guns), each listed at its gun code, their shots, and the two launchers with theirs."""


def build(out):
    def write(path, obj):
        out.write("templates/" + path + ".json", obj)

    def sprite(shape, color, size, order=28):
        return {"shape": shape, "color": color, "size": size, "order": order, "additive": True}

    def info(damage, **kw):
        d = {"class": "BulletInfo", "damage": damage, "isPlayer": True, "safety": kw.pop('safety', True)}
        d.update(kw)
        return d

    # Every trail follows the graphics preset.
    OPTIMIZE_TRAIL = {"class": "OptimizePT", "trail": True}

    def shot(name, spr, radius, mover, binfo, extra=None, trail=None, children=None):
        o = {"name": name, "tag": "PlayerBullet", "layer": "PlayerBullet", "sprite": spr,
             "collider": {"circle": radius}, "components": [mover, binfo] + (extra or [])}
        if trail:
            o["trail"] = trail
            o["components"].append(OPTIMIZE_TRAIL)
        if children: o["children"] = children
        return o

    def straight(speed, lifetime, **kw):
        d = {"class": "bulletScript", "speed": speed, "lifetime": lifetime}
        d.update(kw)
        return d

    def accel(**kw):
        d = {"class": "AccelerateBullet"}
        d.update(kw)
        return d

    P = 'projectiles/player/'
    # ---------------- plasma: round blobs growing from teal to white
    # The side shots bend toward the enemy they found, so the whole fan reaches what it is aimed at.
    for name, dmg, size, col, eff in [
            ("PlasmaShot", 5, 0.3, [0.3, 1, 0.9, 1], {}),
            ("PlasmaFire", 5.5, 0.36, [0.35, 0.85, 1, 1], {"fire": 1.5}),
            ("PlasmaMulti", 5.5, 0.42, [0.6, 0.9, 1, 1], {"corrosive": 2}),
            ("PlasmaSuper", 6, 0.52, [0.9, 1, 1, 1], {"fire": 1.5, "corrosive": 2})]:
        write(P + 'plasma/' + name, shot(name, sprite("guns/plasma", col, [size, size]), size * 0.42,
                                         straight(0.34, 1.6, homing=True, targetTag="Enemy", speedRotation=0.15),
                                         info(dmg, **eff)))

    # ---------------- waves: wide arcs, penetrating
    for name, dmg, size, speed, col, eff in [
            ("WaveShot", 7, [0.62, 0.3], 0.3, [0.3, 0.9, 1, 1], {}),
            ("WaveFast", 6, [0.52, 0.26], 0.5, [0.55, 1, 1, 1], {}),
            ("WaveSlow", 8, [0.8, 0.38], 0.2, [0.3, 0.75, 1, 1], {"cryoSlowing": 1, "time": 1}),
            ("SuperWaveC", 16, [1.0, 0.46], 0.32, [0.6, 1, 0.95, 1], {"corrosive": 3}),
            ("SuperWaveF", 16, [0.9, 0.42], 0.5, [0.85, 1, 1, 1], {}),
            ("SuperWaveS", 16, [1.15, 0.52], 0.22, [0.5, 0.85, 1, 1], {"cryoSlowing": 1.5, "time": 1.5})]:
        write(P + 'wave/' + name, shot(name, sprite("guns/wave", col, size), size[1] * 0.9,
                                       straight(speed, 2.0 if speed >= 0.3 else 3.0),
                                       info(dmg, penetrate=True, **eff)))
    write(P + 'wave/WaveWave', shot("WaveWave", sprite("guns/wave", [0.75, 1, 1, 1], [2.2, 0.9], 27), 0.55,
                                    straight(0.14, 3.6), info(26, penetrate=True, immuneToShield=True)))

    # ---------------- bubbles: drift, then lock onto an enemy
    def bubble(name, dmg, size, col, ping, drift, slow, speed, eff):
        mover = {"class": "BubbleBullet", "speed": speed, "lifetime": 3.2, "pingTime": ping,
                 "startSpeed": drift, "slowingStep": slow, "targetTag": "Enemy"}
        write(P + 'bubble/' + name, shot(name, sprite("guns/bubble", col, [size, size]), size * 0.45, mover,
                                         info(dmg, **eff)))
    bubble("Bubble", 7, 0.3, [0.5, 1, 1, 1], 0.35, 5, 12, 12, {})
    bubble("BubbleSlow", 8, 0.42, [0.4, 0.8, 1, 1], 0.6, 4, 6, 8, {"cryoSlowing": 1.5, "time": 1})
    bubble("BubbleHard", 12, 0.46, [0.8, 1, 1, 1], 0.2, 8, 20, 15, {"penetrate": True})
    bubble("BubbleSuper", 30, 0.75, [1, 1, 1, 1], 0.3, 6, 12, 10, {"corrosive": 4, "penetrate": True})

    # ---------------- tachyons: long fast needles
    write(P + 'tachyon/Tachyon', shot("Tachyon", sprite("guns/tachyon", [0.5, 0.95, 1, 1], [0.26, 1.5]), 0.12,
                                      straight(0.6, 1.0), info(14, penetrate=True)))
    write(P + 'tachyon/TachyonSlow', shot("TachyonSlow", sprite("guns/tachyon", [0.35, 0.7, 1, 1], [0.36, 1.2]), 0.16,
                                          straight(0.3, 2.4), info(18, penetrate=True, cryoSlowing=2, time=2)))
    # Leaves backward, then turns its speed around and comes up through the ship's line.
    write(P + 'tachyon/TachyonDown', shot("TachyonDown", sprite("guns/tachyon", [0.6, 1, 0.9, 1], [0.4, 1.5]), 0.18,
                                          accel(stepAccelerate=40, lifetime=2.2, typeOfExplosive=0, startSpeed=-7,
                                                maxSpeed=40),
                                          info(18, penetrate=True, dR=1)))
    write(P + 'tachyon/TachyonSuper', shot("TachyonSuper", sprite("guns/tachyon", [0.9, 1, 1, 1], [0.34, 1.9]), 0.15,
                                           straight(0.7, 1.0), info(16, penetrate=True, annihilation=1)))

    # ---------------- flames: slowing tongues of cold fire that swell and fade
    def flame(name, dmg, size, col, speed, grow, life, eff):
        o = shot(name, sprite("guns/flame", col, [size, size * 1.3], 29), size * 0.4,
                 accel(stepAccelerate=-6, lifetime=life, typeOfExplosive=0, startSpeed=speed,
                       positiveAcceleration=False, maxSpeed=-2),
                 info(dmg, penetrate=True, **eff),
                 extra=[{"class": "explosive", "stepIncreasing": grow, "lifeTime": life, "startScale": 1}])
        write(P + 'fire/' + name, o)
    flame("Flame", 5, 0.34, [0.3, 0.7, 1, 1], 12, 1.6, 0.9, {})
    flame("FlameFast2", 6, 0.38, [0.35, 0.8, 1, 1], 13, 1.8, 0.9, {"fire": 1})
    flame("FlameFast3", 8, 0.42, [0.45, 0.85, 1, 1], 14, 2.0, 0.9, {"fire": 1.5})
    flame("FlameFast4", 10, 0.46, [0.6, 0.9, 1, 1], 15, 2.2, 0.9, {"fire": 2})
    flame("FlameCold", 12, 0.52, [0.85, 1, 1, 1], 16, 2.4, 0.9, {"fire": 2, "cryoSlowing": 1, "time": 1})
    flame("FlameSecond1", 4, 0.5, [0.2, 0.5, 1, 1], 9, 2.6, 1.1, {"fire": 2})
    flame("FlameSecond2", 6, 0.56, [0.25, 0.6, 1, 1], 9.5, 2.8, 1.1, {"fire": 2.5})
    flame("FlameSecond3", 8, 0.62, [0.35, 0.7, 1, 1], 10, 3.0, 1.1, {"fire": 3, "corrosive": 2})

    # ---------------- rocket bursts
    def blast(name, dmg, size, col, grow, life):
        o = {"name": name, "tag": "PlayerBullet", "layer": "PlayerBullet",
             "sprite": sprite("guns/shockwave", col, [size, size], 30), "collider": {"circle": 0.5},
             "components": [{"class": "explosive", "stepIncreasing": grow, "lifeTime": life, "startScale": 0.4},
                            info(dmg, penetrate=True, safety=False)],
             "children": [{"name": "Sparks", "particles": {
                 "startLifetime": 0.35, "startSize": 0.1, "startColor": col, "startSpeed": 3.5, "speedVariation": 0.6,
                 "rate": 0, "duration": 1, "loop": False, "shape": "circle", "radius": 0.15,
                 "bursts": [{"time": 0, "count": 14}], "sizeOverLife": 0.2, "additive": True, "order": 31,
                 "simulateInWorld": True}}]}
        write(P + 'rocket/' + name, o)
    blast("RocketBlast", 10, 0.9, [0.5, 0.95, 1, 1], 3, 0.3)
    blast("RocketBlastBig", 18, 1.3, [0.8, 1, 1, 1], 3.5, 0.35)
    blast("TorpedoBlast", 40, 1.8, [0.5, 1, 0.9, 1], 4, 0.45)
    blast("BlazerBlast", 16, 1.1, [0.6, 1, 1, 1], 3, 0.3)
    # shards of the fan burst
    write(P + 'rocket/RocketShard', shot("RocketShard", sprite("guns/tachyon", [0.6, 1, 1, 1], [0.1, 0.4]), 0.08,
                                         straight(0.45, 0.45), info(5)))

    def rocket(name, dmg, size, col, burst, homing, start, step, top, **kw):
        mover = accel(stepAccelerate=step, lifetime=1.6, startSpeed=start, maxSpeed=top, homing=homing,
                      targetTag="Enemy", invokeHoming=0.15, speedRotation=5, explosionOrBullets=burst, **kw)
        trail = {"time": 0.22, "width": size * 0.35, "color": [0.4, 0.95, 1, 0.8], "widthOverLife": 0.2,
                 "minVertexDistance": 0.05, "order": 26, "additive": True}
        # The exhaust rides behind the rocket on its own and lingers a moment after the blast.
        exhaust = {"name": "Exhaust", "trail": trail,
                   "components": [{"class": "TrailControl", "timeDestroy": 0.3, "offset": [0, -0.45, 0]},
                                  OPTIMIZE_TRAIL]}
        write(P + 'rocket/' + name, shot(name, sprite("guns/rocket", col, [size * 0.55, size]), size * 0.22, mover,
                                         info(dmg, safety=False), children=[exhaust]))
    B = "@" + P + 'rocket/RocketBlast'
    BB = "@" + P + 'rocket/RocketBlastBig'
    rocket("Rocket1", 14, 0.5, [0.7, 0.95, 1, 1], B, False, 4, 30, 18)
    rocket("Rocket2", 19, 0.54, [0.7, 0.95, 1, 1], B, False, 4, 32, 19)
    rocket("Rocket3", 25, 0.58, [0.75, 1, 1, 1], B, False, 4, 34, 20)
    rocket("Rocket4", 30, 0.62, [0.75, 1, 1, 1], B, True, 4, 34, 20)
    rocket("Rocket5", 28, 0.66, [0.8, 1, 1, 1], BB, True, 4, 36, 21)
    rocket("Rocket6", 34, 0.7, [0.85, 1, 1, 1], BB, True, 5, 38, 22)
    rocket("Rocket7", 40, 0.76, [0.9, 1, 1, 1], BB, True, 5, 40, 23)
    # The heaviest bursts into a fan of shards as well as its blast: a fan of nine.
    rocket("Rocket8", 48, 0.84, [1, 1, 1, 1], "@" + P + 'rocket/RocketShard', True, 5, 42, 24,
           typeOfExplosive=2, countShots=9, angleStep=40, startAngle=-160)

    # ---------------- fixed-pattern guns
    write(P + 'fixed/ClarityShard', shot("ClarityShard", sprite("guns/clarity", [0.85, 1, 1, 1], [0.24, 0.6]), 0.12,
                                         straight(0.6, 1.6), info(6)))
    write(P + 'fixed/InfinityShot', shot("InfinityShot", sprite("guns/infinity", [0.4, 1, 0.9, 1], [0.26, 0.5]), 0.12,
                                         straight(0.55, 1.6), info(7)))

    # ---------------- launchers
    trail = {"time": 0.4, "width": 0.16, "color": [0.3, 1, 0.85, 0.8], "widthOverLife": 0.1,
             "minVertexDistance": 0.05, "order": 26, "additive": True}
    write(P + 'device/TorpedoShot', shot("TorpedoShot", sprite("guns/torpedo", [0.8, 1, 0.95, 1], [0.34, 0.8]), 0.2,
                                         accel(stepAccelerate=16, lifetime=3, startSpeed=3, maxSpeed=15, homing=True,
                                               targetTag="Enemy", invokeHoming=0.35, speedRotation=3.5,
                                               explosionOrBullets="@" + P + 'rocket/TorpedoBlast'),
                                         # The wake shortens as the torpedo burns its fuel.
                                         info(30, safety=False), extra=[{"class": "SnapParent", "speedSnap": 0.1}],
                                         trail=trail))
    trail2 = dict(trail, color=[0.5, 0.95, 1, 0.8], width=0.12, time=0.5)
    write(P + 'device/BlazerRocket', shot("BlazerRocket", sprite("guns/rocket", [0.85, 1, 1, 1], [0.36, 0.66]), 0.14,
                                          accel(stepAccelerate=30, lifetime=1.6, startSpeed=6, maxSpeed=24,
                                                explosionOrBullets="@" + P + 'rocket/BlazerBlast'),
                                          info(18, safety=False), trail=trail2))

    # ---------------- guns
    def ref(p): return "@" + P + p
    out.gun(2, 'PlasmaGun', {"name": "PlasmaGun", "components": [{"class": "PlasmaGun",
          "bullet_1": ref('plasma/PlasmaShot'), "fireBullet": ref('plasma/PlasmaFire'),
          "multiBullet": ref('plasma/PlasmaMulti'), "superBullet": ref('plasma/PlasmaSuper'), "firerate": 0.31}]})
    out.gun(4, 'WaveGun', {"name": "WaveGun", "components": [{"class": "WaveGun",
          "bullet_1": ref('wave/WaveShot'), "fastWave": ref('wave/WaveFast'), "slowWave": ref('wave/WaveSlow'),
          "superWaveC": ref('wave/SuperWaveC'), "superWaveF": ref('wave/SuperWaveF'),
          "superWaveS": ref("wave/SuperWaveS"), "waveWave": ref("wave/WaveWave"), "firerate": 0.248}]})
    out.gun(5, 'BubbleGun', {"name": "BubbleGun", "components": [{"class": "BubbleGun",
          "bullet_1": ref('bubble/Bubble'), "slowBubbleGO": ref('bubble/BubbleSlow'),
          "hardBubbleGO": ref('bubble/BubbleHard'), "superBubbleGO": ref('bubble/BubbleSuper'), "firerate": 0.12}]})
    out.gun(7, 'TachionGun', {"name": "TachionGun", "components": [{"class": "TachionGun",
          "bullet_1": ref('tachyon/Tachyon'), "tachionSlow": ref('tachyon/TachyonSlow'),
          "tachionDown": ref('tachyon/TachyonDown'), "tachionSuper": ref('tachyon/TachyonSuper'),
          "firerate": 0.245, "offsetDistance": 0.55, "spreadValue": 0.3}]})
    out.gun(6, 'FireGun', {"name": "FireGun", "audio": {"output": "Sounds", "volume": 0.3}, "components": [{"class": "FireGun",
          "bullet_1": ref('fire/Flame'), "fastFire2": ref('fire/FlameFast2'), "fastFire3": ref('fire/FlameFast3'),
          "fastFire4": ref('fire/FlameFast4'), "coldFire": ref('fire/FlameCold'),
          "secondFire_1": ref('fire/FlameSecond1'), "secondFire_2": ref('fire/FlameSecond2'),
          "secondFire_3": ref('fire/FlameSecond3'), "firerate": 0.105,
          "sound": "shot_flame", "shot": "#", "pitchMinMax": [0.85, 1.1]}]})
    out.gun(3, 'RocketGun', {"name": "RocketGun", "audio": {"output": "Sounds", "volume": 0.45}, "components": [{"class": "RocketGun",
          **{("rocket%d" % i): ref('rocket/Rocket%d' % i) for i in range(1, 9)}, "firerate": 0.41,
          "sound": "shot_rocket", "shot": "#", "pitchMinMax": [0.9, 1.12]}]})
    out.gun(None, 'ClarityGun', {"name": "ClarityGun", "components": [{"class": "ClarityGun",
          "bullet_1": ref('fixed/ClarityShard'), "firerate": 0.15}]})
    out.gun(None, 'Infinity_3', {"name": "Infinity_3", "components": [{"class": "Infinity_3",
          "bullet_1": ref('fixed/InfinityShot'), "firerate": 0.12}]})
    D = 'devices/'
    write(D + 'Torpedo', {"name": "Torpedo", "components": [{"class": "Torpedo",
          "torpedo_0": ref('device/TorpedoShot'), "reload": 2.5}]})
    write(D + 'TrailBlazer', {"name": "TrailBlazer", "components": [{"class": "TrailBlazer",
          "rocket": ref('device/BlazerRocket'), "reload": 1.8}]})
