// The firefight (300 enemies, 5,000 projectiles) stepped in a Chromium page against the native
// FirefightBench, in one run: the ratio of their median real-time factors.
//   node tests/web/firefight.mjs   (after scripts/web-build --firefight and make build)
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch, tempProfile, open } from './driver.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const native = execFileSync(path.join(root, 'build/release/FirefightBench'),
  ['--benchmark_filter=BM_Firefight/', '--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true'],
  { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', ALSOFT_DRIVERS: 'null' } }).toString();
const medianLine = native.split('\n').find((l) => /BM_Firefight\/5000.*_median/.test(l)) || '';
const nativeX = Number((medianLine.match(/x_realtime=([0-9.]+)/) || [])[1]);
console.log('native: ' + medianLine.trim());

const server = await serve(path.join(root, 'build/web-obj/bench-page'));
const context = await launch(tempProfile());
const { waitFor, lines } = await open(context, server.url + 'firefight.html');
const done = await waitFor(/median x_realtime/, 300000);
for (const l of lines.filter((x) => /firefight:/.test(x))) console.log('browser: ' + l);
const webX = Number(done.match(/median x_realtime ([0-9.]+)/)[1]);
console.log(`firefight: native ${nativeX}x real time, browser ${webX}x: the browser is ${(nativeX / webX).toFixed(2)}x slower`);
await context.close();
server.close();
