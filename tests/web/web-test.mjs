// make web-test: the browser build in a phone-sized touch page of Debian's chromium. A finger
// flies the ship, the bot wins a level, a reload keeps it, a second tab keeps its hands off, and a
// recording made on the phone's screen plays back from its replay URL, and a kept run plays
// back from the menu's REPLAYS list.
//   node tests/web/web-test.mjs [--shots DIR]   (screenshots of the flight, slow motion and menu)
import fs from 'node:fs';
import path from 'node:path';
import { pageDir, serve, launch, tempProfile, open, touch, savedPrefs, canvasShot, kDrawnPngBytes, exited, worldDump, fail } from './driver.mjs';

const shotsAt = process.argv.indexOf('--shots');
const shots = shotsAt > 0 ? process.argv[shotsAt + 1] : null;
if (shots) fs.mkdirSync(shots, { recursive: true });
const shot = (name) => (shots ? path.join(shots, name) : undefined);

const server = await serve();
const recordedReplay = path.join(pageDir, 'replays', 'web-test-phone.hdr');
const profile = tempProfile();
let context = await launch(profile);
let passed = 0, failed = 0;
const check = (ok, what) => {
  if (ok) { passed++; console.log('ok: ' + what); } else { failed++; console.log('FAILED: ' + what); }
};
const player = (dump) => dump.objects.find((o) => o.tag === 'Player');

try {
  // 1. A person's finger: the first start is the first level; drag the ship left and hold.
  {
    const { page, waitFor, errors } = await open(context, server.url + '?seed=3&frames=720&dump=1');
    await waitFor(/first frame drawn/);
    await page.waitForTimeout(800);
    const finger = await touch(page);
    const x0 = 195, y0 = 600;
    await finger.down(x0, y0);
    for (let i = 1; i <= 20; i++) { await finger.move(x0 - 4 * i, y0 - i); await page.waitForTimeout(16); }
    await page.waitForTimeout(1500);
    const flight = await canvasShot(page, shot('flight.png'));
    await finger.up();
    await page.waitForTimeout(700);
    const slow = await canvasShot(page, shot('slowmo.png'));
    check(flight.length > kDrawnPngBytes && slow.length > kDrawnPngBytes, `the canvas is drawn (${flight.length} and ${slow.length} bytes of PNG)`);
    check(!flight.equals(slow), 'the level moves on between the two screenshots');
    const status = await exited(page, waitFor, 60000);
    check(status === 0, `the run of 720 frames ends with status 0 (got ${status})`);
    const dump = await worldDump(page);
    const ship = player(dump);
    check(ship && ship.position[0] < -0.5, `the finger flew the ship left (x ${ship && ship.position[0]})`);
    // The interface names the finger, not the mouse or a key.
    const shown = dump.objects.filter((o) => o.activeInHierarchy).flatMap((o) => (o.components || [])
      .filter((c) => c.fields && typeof c.fields.text === 'string').map((c) => c.fields.text));
    check(shown.includes('touch to fly') && !shown.includes('Esc'), `the hints speak of touch: ${shown.filter((t) => /touch|finger|Esc|button/i.test(t)).join(' | ')}`);
    check(errors.length === 0, 'no page errors' + (errors.length ? ': ' + errors.join('; ') : ''));
  }

  // 2. The bot wins a level, saved as it is won.
  let levelAfterWin;
  {
    const { page, waitFor, lines } = await open(context, server.url + '?autoplay=1&fast=1&seed=3&seconds=150');
    await waitFor(/first frame drawn/);
    const before = (await savedPrefs(page)).prefs.LevelIndex;
    const status = await exited(page, waitFor, 240000);
    check(status === 0, `the bot's run ends with status 0 (got ${status})`);
    const sounds = lines.find((l) => /sounds played:/.test(l)) || '';
    check(/victory \d+/.test(sounds), 'the bot won a level: ' + sounds.replace(/.*sounds played:/, 'sounds played:'));
    const saved = await savedPrefs(page);
    levelAfterWin = saved.prefs.LevelIndex;
    check(saved.check === 'ok' && Number(levelAfterWin) > Number(before || 0), `the store is whole and holds the next level (LevelIndex ${before} -> ${levelAfterWin})`);
  }

  // 3. A reload reads the progress back from IndexedDB (the files in memory went with the page).
  {
    const { page, waitFor, lines, errors } = await open(context, server.url + '?seed=4');
    await waitFor(/first frame drawn/);
    await page.waitForTimeout(1500);
    const menu = await canvasShot(page, shot('menu.png'));
    check(menu.length > kDrawnPngBytes, 'the menu is drawn after the reload');
    const saved = await savedPrefs(page);
    check(saved.check === 'ok' && saved.prefs.LevelIndex === levelAfterWin, `the reloaded page keeps LevelIndex ${levelAfterWin} (has ${saved.prefs.LevelIndex})`);

    // A second tab of the same origin says so and starts no game of its own.
    const second = await context.newPage();
    const said = [];
    second.on('console', (m) => said.push(m.text()));
    await second.goto(server.url + '?seed=5');
    await second.waitForFunction(() => window.hdOtherTab === true || window.hdStarted === true, null, { timeout: 30000 });
    const other = await second.evaluate(() => ({ other: window.hdOtherTab === true, started: window.hdStarted === true, text: document.getElementById('notice').textContent }));
    check(other.other && !other.started && other.text.length > 0, 'a second tab says the game is open elsewhere: "' + other.text + '"');
    await second.close();
    const after = await savedPrefs(page);
    check(after.check === 'ok' && after.prefs.LevelIndex === levelAfterWin, 'the first tab\'s store is untouched by the second');

    // The bot's won level is kept: REPLAYS (bottom left) lists it, a tap on its row plays it back
    // in the page under the replay bar, and Esc brings the menu back. The points are the
    // interface's reference layout (1080 x 1920) fitted to the 390 x 844 page.
    const finger = await touch(page);
    const tap = async (x, y) => { await finger.down(x, y); await page.waitForTimeout(100); await finger.up(); await page.waitForTimeout(600); };
    await tap(40, 715);
    await canvasShot(page, shot('replays.png'));
    await tap(195, 214);
    const watching = await waitFor(/replay: watching/, 30000).then(() => true, () => false);
    check(watching, 'a kept run of the bot starts playing back from the REPLAYS list');
    await page.waitForTimeout(2500);
    const a = await canvasShot(page, shot('watching.png'));
    await page.waitForTimeout(1000);
    const b = await canvasShot(page);
    check(a.length > kDrawnPngBytes && !a.equals(b), 'the replay is drawn and moves on in the page');
    await page.keyboard.press('Escape');
    const back = await waitFor(/back from watching a replay/, 30000).then(() => true, () => false);
    check(back, 'Esc leaves the replay for the menu');
    check(errors.length === 0, 'no page errors while watching' + (errors.length ? ': ' + errors.join('; ') : ''));
  }

  // 4. A recording made on the phone's letterbox, downloaded and put beside the page, plays back
  //    on that screen from its replay URL.
  {
    const { page, waitFor } = await open(context, server.url + '?autoplay=1&fast=1&seed=3&scene=1&frames=900&record=1');
    const status = await exited(page, waitFor, 120000);
    check(status === 0, `the recorded run ends with status 0 (got ${status})`);
    const recording = await page.evaluate(async () => {
      const link = document.getElementById('download');
      return link ? (await fetch(link.href)).text() : '';
    });
    const screen = (recording.match(/^screen (\S+) (\S+)$/m) || []).slice(1).join('x');
    check(screen !== '' && screen !== '540x960', `the downloaded recording carries the page's screen (${screen || 'none'})`);
    fs.mkdirSync(path.join(pageDir, 'replays'), { recursive: true });
    fs.writeFileSync(recordedReplay, recording);
    const again = await open(context, server.url + '?replay=web-test-phone&fast=1');
    const replayed = await exited(again.page, again.waitFor, 120000);
    const verdict = again.lines.find((l) => /replay (matched|diverged)/.test(l)) || 'no verdict';
    check(replayed === 0 && /replay matched/.test(verdict), `its replay URL plays it back: ${verdict.replace(/^.*\] /, '')} (status ${replayed})`);
  }
} catch (e) {
  failed++;
  console.log('FAILED: ' + (e.stack || e));
} finally {
  await context.close();
  server.close();
  fs.rmSync(recordedReplay, { force: true });
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(`web-test: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
