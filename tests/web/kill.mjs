// SIGKILL of the browser while the bot plays and saves, then a restart on the same profile: the
// store must open whole and hold at least the level that was saved before the kill.
//   node tests/web/kill.mjs [seconds of play before the kill, default 40]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { serve, launch, tempProfile, open, savedPrefs } from './driver.mjs';

const playFor = Number(process.argv[2] || 40) * 1000;
const server = await serve();
const profile = tempProfile();
let context = await launch(profile);
let page = (await open(context, server.url + '?autoplay=1&fast=1&seed=7')).page;
await page.waitForTimeout(playFor);
const before = (await savedPrefs(page)).prefs.LevelIndex;
await page.waitForFunction(() => !window.hdSyncing, null, { timeout: 10000 }).catch(() => {});
await page.waitForTimeout(1500);
// The browser's own processes, found by the profile only this run uses.
const pids = execFileSync('pgrep', ['-f', '--', `--user-data-dir=${profile}`]).toString().trim().split('\n').map(Number);
console.log(`kill: LevelIndex ${before} saved in memory; SIGKILL to ${pids.length} browser processes during play`);
for (const pid of pids) { try { process.kill(pid, 'SIGKILL'); } catch (e) { /* already gone */ } }
await context.close().catch(() => {});
await new Promise((ok) => setTimeout(ok, 1000));
context = await launch(profile);
const again = await open(context, server.url + '?seed=8');
await again.waitFor(/first frame drawn/);
const after = await savedPrefs(again.page);
const ok = after.check === 'ok' && Number(after.prefs.LevelIndex) >= Number(before);
console.log(`kill: after the restart quick_check ${after.check}, LevelIndex ${after.prefs.LevelIndex} (at least ${before}): ${ok ? 'ok' : 'FAILED'}`);
await context.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
process.exit(ok ? 0 : 1);
