// Plays every recording of tests/replays/ in the browser build (packed with the page) and checks
// each ends matching all its state hashes, as `ctest -R replay.` does natively.
//   node tests/web/replays.mjs
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch, tempProfile, open, exited } from './driver.mjs';

const dir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../replays');
const names = fs.readdirSync(dir).filter((f) => f.endsWith('.hdr')).map((f) => f.slice(0, -4)).sort();
const server = await serve();
let passed = 0, failed = 0;
for (const name of names) {
  const profile = tempProfile();
  const context = await launch(profile);
  try {
    const { page, waitFor, lines } = await open(context, server.url + `?replay=${name}&fast=1&verbose=1`);
    const status = await exited(page, waitFor, 400000);
    const verdict = lines.find((l) => /replay (matched|diverged)/.test(l)) || 'no verdict';
    const ok = status === 0 && /replay matched/.test(verdict);
    console.log(`${ok ? 'ok' : 'FAILED'}: ${name}: ${verdict.replace(/^.*\] /, '')} (status ${status})`);
    ok ? passed++ : failed++;
  } catch (e) {
    console.log(`FAILED: ${name}: ${e.message}`);
    failed++;
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}
server.close();
console.log(`web replays: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
