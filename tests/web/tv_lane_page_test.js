'use strict';
// The TV lane page in headless Chromium, served by the real TV display server
// (tests/programs/tv_page_feeder) on 127.0.0.1. Checks the views by their
// visible texts, drives the poll and slideshow timers with a fake clock, and
// saves screenshots.
//
// node tv_lane_page_test.js --feeder PATH --icon PATH --screenshots DIR [--chromium PATH]

const { chromium } = require('playwright-core');
const { spawn } = require('node:child_process');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const feederPath = option('feeder');
const iconPath = option('icon');
const screenshotDir = option('screenshots', path.join(os.tmpdir(), 'velmora-tv-screens'));
const chromiumPath = option('chromium', '/usr/bin/chromium');
const CHROMIUM_FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--no-first-run'];

// --- Small solid-colour PNGs for the ad folder ----------------------------

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4); len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4); crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}
function solidPng(width, height, [r, g, b]) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0); header.writeUInt32BE(height, 4);
  header[8] = 8; header[9] = 2; // 8-bit RGB
  const row = Buffer.alloc(1 + width * 3);
  for (let x = 0; x < width; x++) row.set([r, g, b], 1 + x * 3);
  const raw = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// --- Lane states in their JSON form ---------------------------------------

function attempt(ball1, ball2, total) {
  return { bowlerId: 'p', ball1Result: ball1, ball2Result: ball2, totalScored: total, ballsRecorded: 2,
    rackWasFullOnBall1: true, rackWasFullOnBall2: false, clearedRack: false, leftRedOnly: false };
}
function row(label, attempts, frameScore, totalScore, extra = {}) {
  const six = attempts.concat(Array(6 - attempts.length).fill(null));
  return Object.assign({ label, attempts: six, frameScore, totalScore, ringerTally: 0, isActive: false,
    isAbsent: false, absenteeScore: null }, extra);
}
function lane(n, extra = {}) {
  return Object.assign({ clubId: 'club-1', laneId: 'lane_' + n, laneNumber: n, lanePair: Math.floor((n + 1) / 2),
    matchId: '', matchStatus: 'planned', clubName: 'Kegel Club', leagueName: '', updatedAt: '2026-05-01T19:00:00.000',
    ownerDeviceId: null, ownerDeviceName: null, sessionHostDeviceId: null, sessionHostDeviceName: null,
    currentGameNumber: 1, totalGames: 1, team: null, finalResult: null }, extra);
}
const liveTeam = {
  teamId: 't1', teamName: 'Pin Pals', currentGameScore: 75, seriesScore: 300, activeFrameIndex: 1,
  activeBowlerLabel: 'Anna', lineupLabels: ['Anna', 'Ben', 'Carl', 'Dora'],
  rows: [
    row('Anna', [attempt('R9', '9', 18), attempt('7', '-', 7)], '45', '45', { ringerTally: 5, isActive: true }),
    row('Ben', [attempt('s12', '3', 15), attempt('RINGER', '', 9)], '30', '75', { ringerTally: 4 }),
    row('Carl', [attempt('ringer 9', '2', 11)], '', '', { ringerTally: 11 }),
    row('Dora', [attempt('ABS', '12', 12), attempt('ABS', '0', 0)], '12', '12', { isAbsent: true, absenteeScore: 12 }),
    row('', [], '', ''),
    row('', [], '', ''),
  ],
};
function finalResult(gameCount, team1Frames) {
  const games = [];
  for (let g = 1; g <= gameCount; g++) {
    // Texts of different widths from game to game: the columns must not follow them.
    games.push({ gameNumber: g, team1Frames: g === 1 ? team1Frames : ['20', '21', '22', '23', '24', '25'],
      team2Frames: g === 3 ? ['118', '9', '-', '121', '0', '1'] : ['18', '19', '20', '21', '22', '23'],
      team1Total: g === 2 ? 100 : 150, team2Total: 123 });
  }
  return { team1Name: 'Pin Pals', team2Name: 'Rollers', team1Total: 150 * gameCount, team2Total: 123 * gameCount,
    lanesLabel: 'Lanes 3-4', dateLabel: '5/1/26', holdUntil: '2026-05-01T21:00:00.000', games };
}

// --- Harness ---------------------------------------------------------------

let passed = 0;
let failed = 0;
async function check(name, fn) {
  const started = Date.now();
  try {
    await fn();
    passed++;
    console.log('ok   ' + name + ' (' + (Date.now() - started) + ' ms)');
  } catch (e) {
    failed++;
    console.log('FAIL ' + name + '\n     ' + String(e && e.stack || e).split('\n').slice(0, 6).join('\n     '));
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function until(what, probe, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    try {
      last = await probe();
      if (last) return last;
    } catch (e) { last = e; }
    await sleep(40);
  }
  throw new Error('timed out waiting for ' + what + ' (last: ' + String(last) + ')');
}

function startFeeder(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn(feederPath, [dir, iconPath], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    const timer = setTimeout(() => reject(new Error('feeder did not start')), 20000);
    child.stdout.on('data', (data) => {
      out += data;
      const m = /PORT (\d+)/.exec(out);
      if (m) { clearTimeout(timer); resolve({ child, port: Number(m[1]) }); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error('feeder exited with ' + code)); });
  });
}

async function main() {
  assert.ok(feederPath && fs.existsSync(feederPath), 'the feeder program is built');
  fs.mkdirSync(screenshotDir, { recursive: true });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-tv-'));
  const adsDir = path.join(dir, 'ads');
  fs.mkdirSync(adsDir);
  fs.writeFileSync(path.join(adsDir, 'a.png'), solidPng(320, 180, [200, 40, 40]));
  fs.writeFileSync(path.join(adsDir, 'b.png'), solidPng(240, 180, [40, 60, 200]));
  fs.writeFileSync(path.join(adsDir, 'notes.txt'), 'not an image');

  const control = { lanes: [], branding: {}, preferBanner: false, numberOfLanes: 8, tvAdSettings: { enabled: false } };
  const write = (changes) => {
    Object.assign(control, changes);
    const tmp = path.join(dir, 'state.json.tmp');
    fs.writeFileSync(tmp, JSON.stringify(control));
    fs.renameSync(tmp, path.join(dir, 'state.json'));
  };
  write({});

  const feeder = await startFeeder(dir);
  const base = 'http://127.0.0.1:' + feeder.port;
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: CHROMIUM_FLAGS });

  // One page for every scenario (a new one costs seconds); each navigation
  // starts the page's script afresh under the same fake clock.
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const sharedPage = await context.newPage();
  await sharedPage.clock.install({ time: new Date('2026-05-01T19:00:00') });
  async function openLane(laneId) {
    await sharedPage.goto(base + '/tv/' + laneId);
    return sharedPage;
  }
  const boardText = (page) => page.locator('#app').innerText();
  const frontAd = (page) => page.evaluate(() => {
    const img = document.querySelector('#ads img.front');
    return img ? new URL(img.src).pathname : '';
  });
  const adIds = async (laneId) => {
    const answer = await (await fetch(base + '/api/lane/' + laneId)).json();
    return answer.ads ? answer.ads.items.map((item) => item.id) : [];
  };
  const shot = (page, name) => page.screenshot({ path: path.join(screenshotDir, name + '.png') });

  try {
    await check('live score sheet', async () => {
      write({ lanes: [lane(3, { matchId: 'm-1', matchStatus: 'inProgress', leagueName: 'Monday League (2026)',
        currentGameNumber: 2, totalGames: 3, team: liveTeam })] });
      const page = await openLane('LANE_3');
      await until('the live sheet', async () => (await boardText(page)).includes('Pin Pals'));
      const text = await boardText(page);
      for (const t of ['Kegel Club \u2022 Monday League (2026)', 'Lane 3', 'Game 2 of 3', 'Bowler', 'Frame', 'Total',
        'Dora (ABS)', '45', '75']) assert.ok(text.includes(t), 'shows ' + t);
      const marks = await page.evaluate(() => ({
        ringers: Array.from(document.querySelectorAll('.ringer')).map((e) => e.textContent),
        splits: Array.from(document.querySelectorAll('.split')).map((e) => e.textContent),
        counts: Array.from(document.querySelectorAll('.count')).map((e) => e.textContent),
        splitColour: getComputedStyle(document.querySelector('.split')).color,
        ringerRing: getComputedStyle(document.querySelector('.ringer')).borderTopWidth,
        tallies: Array.from(document.querySelectorAll('.sheet tbody tr')).map((tr) => [
          tr.querySelectorAll('.tally-group i').length, tr.querySelectorAll('.tally-group b').length]),
        active: Array.from(document.querySelectorAll('.sheet tr.active .bowler-name')).map((e) => e.textContent),
        scale: getComputedStyle(document.documentElement).getPropertyValue('--board-scale').trim(),
        emptyBoxes: document.querySelectorAll('.attempt:empty').length,
      }));
      assert.deepEqual(marks.ringers, ['9', '9', '9']);
      assert.deepEqual(marks.splits, ['12s']);
      assert.deepEqual(marks.counts, ['9', '7', '-', '3', '2', 'ABS', '12', 'ABS', '0']);
      assert.equal(marks.splitColour, 'rgb(198, 40, 40)');
      assert.equal(marks.ringerRing, '3px');
      assert.deepEqual(marks.tallies, [[4, 1], [4, 0], [9, 2], [0, 0], [0, 0], [0, 0]]);
      assert.deepEqual(marks.active, ['Anna']);
      assert.ok(Math.abs(Number(marks.scale) - Math.min(1256 / 1600, 696 / 900)) < 1e-6, 'scaled to the window');
      assert.equal(marks.emptyBoxes, 6 * 6 - 7);
      // Both marks of every box stand inside it, side by side without touching.
      const boxes = await page.evaluate(() => Array.from(document.querySelectorAll('.attempt')).map((box) => {
        const rect = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
        const inner = (m) => m && m.firstElementChild ? rect(m) : null;
        return { box: rect(box), m1: inner(box.querySelector('.m1')), m2: inner(box.querySelector('.m2')),
          text: box.textContent };
      }));
      const inside = (r, b) => r[0] >= b[0] - 0.5 && r[1] >= b[1] - 0.5 && r[2] <= b[2] + 0.5 && r[3] <= b[3] + 0.5;
      const apart = (a, b) => a[2] <= b[0] || b[2] <= a[0] || a[3] <= b[1] || b[3] <= a[1];
      let measured = 0;
      for (const b of boxes) {
        for (const m of [b.m1, b.m2]) if (m) assert.ok(inside(m, b.box), b.text + ': mark ' + m + ' inside ' + b.box);
        if (b.m1 && b.m2) {
          measured++;
          assert.ok(apart(b.m1, b.m2), b.text + ': marks overlap ' + b.m1 + ' / ' + b.m2);
        }
      }
      assert.ok(measured >= 5, 'measured the two-mark boxes, ABS among them');
      assert.equal(await page.locator('#ads').isVisible(), false);
      await shot(page, 'live');
    });

    await check('an absent slot\'s long text fits its cell', async () => {
      const label = 'Absent 6 (Frank Miller-Hausmann)';
      const team = Object.assign({}, liveTeam, { rows: liveTeam.rows.slice(0, 5).concat([
        row(label, [attempt('ABS', '12', 12)], '', '', { isAbsent: true, absenteeScore: 12, ringerTally: 2 })]) });
      write({ lanes: [lane(4, { matchId: 'm-2', matchStatus: 'inProgress', leagueName: 'Monday League (2026)',
        team })] });
      try {
        for (const size of [{ width: 1920, height: 1080 }, { width: 1280, height: 720 }]) {
          await sharedPage.setViewportSize(size);
          const page = await openLane('lane_4');
          await until('the live sheet', async () => (await boardText(page)).includes('Frank'));
          const fit = await page.evaluate(() => {
            const name = Array.from(document.querySelectorAll('.bowler-name')).pop();
            const cell = name.closest('td').getBoundingClientRect();
            const box = name.getBoundingClientRect();
            return { text: name.textContent, whole: name.scrollWidth <= name.clientWidth + 1 &&
              name.scrollHeight <= name.clientHeight + 1,
              inside: box.left >= cell.left - 0.5 && box.right <= cell.right + 0.5 && box.top >= cell.top - 0.5 &&
                box.bottom <= cell.bottom + 0.5 };
          });
          const where = size.width + 'x' + size.height;
          assert.equal(fit.text, label + ' (ABS)', where);
          assert.ok(fit.whole, where + ': the text is cut');
          assert.ok(fit.inside, where + ': the text leaves its cell');
          await shot(page, 'live_absent_' + where);
        }
      } finally {
        await sharedPage.setViewportSize({ width: 1280, height: 720 });
      }
    });

    await check('final result', async () => {
      write({ lanes: [lane(3, { matchId: 'm-1', matchStatus: 'completed', leagueName: 'Monday League (2026)',
        team: liveTeam, finalResult: finalResult(3, ['20', '21', '22', '23', '24', '25', '9']) })] });
      const page = await openLane('lane_3');
      await until('the final view', async () => (await boardText(page)).includes('FINAL'));
      const text = await boardText(page);
      for (const t of ['Monday League (2026) \u2022 5/1/26 \u2022 Lanes 3-4', 'VS', 'GAME 1', 'GAME 2', 'GAME 3',
        'Rollers', 'Totals', '450', '369']) assert.ok(text.includes(t), 'shows ' + t);
      const table = await page.evaluate(() => ({
        headers: Array.from(document.querySelectorAll('.game-table'))
          .map((t) => Array.from(t.querySelectorAll('th')).map((th) => th.textContent)),
        winners: Array.from(document.querySelectorAll('.game-table tr.win td.team-cell')).map((td) => td.textContent),
        transform: document.querySelector('.final').style.transform,
        columns: Array.from(document.querySelectorAll('.game-table')).map((t) =>
          Array.from(t.querySelectorAll('tr')).map((tr) => Array.from(tr.children).map((cell) => {
            const r = cell.getBoundingClientRect();
            return [r.left, r.right];
          }))),
      }));
      assert.deepEqual(table.headers[0], ['', '1', '2', '3', '4', '5', '6', '7', 'Totals']);
      for (const headers of table.headers) assert.equal(headers.length, 9, 'every game widens to the longest frame list');
      assert.deepEqual(table.winners, ['Pin Pals', 'Rollers', 'Pin Pals']);
      // Every row of every game's table has game 1's header columns.
      const lead = table.columns[0][0];
      table.columns.forEach((rows, g) => rows.forEach((cells, r) => cells.forEach((cell, c) => {
        assert.ok(Math.abs(cell[0] - lead[c][0]) < 0.5 && Math.abs(cell[1] - lead[c][1]) < 0.5,
          'game ' + (g + 1) + ' row ' + r + ' column ' + c + ' at ' + cell + ', game 1 at ' + lead[c]);
      })));
      assert.equal(table.transform, '', 'fits without scaling');
      await shot(page, 'final');

      write({ lanes: [lane(3, { matchStatus: 'completed', team: liveTeam, finalResult: finalResult(7, []) })] });
      await page.clock.runFor(1500);
      await until('many games scaled down', () => page.evaluate(() => {
        const block = document.querySelector('.final');
        return block && block.querySelectorAll('.game').length === 7 && /scale\(0\.\d+\)/.test(block.style.transform);
      }));
      const box = await page.evaluate(() => document.querySelector('.final').getBoundingClientRect().height /
        Number(getComputedStyle(document.documentElement).getPropertyValue('--board-scale')));
      assert.ok(box <= 857, 'the scaled block fits 856 px, was ' + box);
      await shot(page, 'final-many-games');
    });

    await check('idle view with product logo and banner rules', async () => {
      write({ lanes: [lane(4)], tvAdSettings: { enabled: false } });
      const page = await openLane('lane_4');
      await until('the idle view', async () => (await boardText(page)).includes('Waiting for live scoring'));
      const text = await boardText(page);
      for (const t of ['Kegel Club', 'Lane 4', 'Start scoring on the lane tablet to publish this board.', 'Full Screen']) {
        assert.ok(text.includes(t), 'shows ' + t);
      }
      assert.equal(await page.locator('img.brand.logo[src="/favicon.png"][alt="Velmora"]').count(), 1);
      await until('the logo loaded', () => page.evaluate(() => document.querySelector('img.brand').naturalWidth > 0));
      await shot(page, 'idle');

      const icon = 'data:image/png;base64,' + solidPng(64, 64, [30, 160, 60]).toString('base64');
      write({ branding: { clubIconUrl: icon }, preferBanner: true });
      await page.clock.runFor(1500);
      await until('the club icon in logo style', async () =>
        (await page.locator('img.brand.logo[alt="Kegel Club branding"]').count()) === 1);
      assert.equal(await page.locator('img.brand').getAttribute('src'), icon);
    });

    await check('idle slideshow: offset, rotation, new playlist', async () => {
      write({ lanes: [lane(4)], branding: {}, preferBanner: false,
        tvAdSettings: { enabled: true, folderPath: adsDir, defaultSeconds: 3, items: { 'b.png': { enabled: false } } } });
      const [a] = await adIds('lane_4');
      const page = await openLane('lane_4');
      await until('the single ad', async () => (await frontAd(page)) === '/ads/' + a);
      assert.equal(await page.locator('#adBadge').innerText(), 'Lane 4');
      assert.ok(await page.locator('#adBadge').isVisible());
      assert.ok((await boardText(page)).includes('Waiting for live scoring'), 'the idle board runs under the ads');
      await page.clock.runFor(10000);
      assert.equal(await frontAd(page), '/ads/' + a, 'one ad stays without rotation');

      // A second ad is a new playlist: it starts after the ad on show.
      write({ tvAdSettings: { enabled: true, folderPath: adsDir, defaultSeconds: 3, showLaneNumber: false } });
      const ids = await adIds('lane_4');
      assert.equal(ids.length, 2);
      await page.clock.runFor(1500);
      await until('the ad after the one on show', async () => (await frontAd(page)) === '/ads/' + ids[1]);
      assert.equal(await page.locator('#adBadge').isVisible(), false);
      await page.clock.runFor(3000);
      await until('the rotation after 3 s', async () => (await frontAd(page)) === '/ads/' + ids[0]);
      await sleep(700); // let the 0.6 s fade finish
      await shot(page, 'ads');

      // A fresh page starts at the lane's offset: lane 4 -> 3 mod 2 = the second ad.
      const fresh = await openLane('lane_4');
      await until('the offset ad', async () => (await frontAd(fresh)) === '/ads/' + ids[1]);
    });

    await check('inactive lane with ads shows waiting under the overlay', async () => {
      write({ lanes: [lane(4)], tvAdSettings: { enabled: true, folderPath: adsDir, defaultSeconds: 3 } });
      const page = await openLane('lane_7');
      await until('the waiting view', async () => (await boardText(page)).includes('Waiting for lane assignment'));
      assert.ok((await boardText(page)).includes('This TV will show live scoring once a lane display becomes available.'));
      await until('the overlay', () => page.locator('#ads').isVisible());
      assert.equal(await page.locator('#adBadge').innerText(), 'Lane 7');
    });

    await check('ads stop when the playlist ends; unreachable server shows waiting and keeps the ad', async () => {
      const page = await openLane('lane_4');
      await until('an ad', async () => (await frontAd(page)) !== '');
      write({ tvAdSettings: { enabled: false } });
      await page.clock.runFor(1500);
      await until('the overlay hidden', async () => !(await page.locator('#ads').isVisible()));
      assert.equal(await page.evaluate(() => document.querySelectorAll('#ads img[src]').length), 0);

      // One ad: no rotation, so only a failed poll could change what shows.
      write({ tvAdSettings: { enabled: true, folderPath: adsDir, items: { 'b.png': { enabled: false } } } });
      await page.clock.runFor(1500);
      await until('ads again', async () => (await frontAd(page)) !== '');
      const showing = await frontAd(page);
      feeder.child.kill('SIGTERM');
      await new Promise((resolve) => feeder.child.once('exit', resolve));
      await page.clock.runFor(1500);
      await until('the waiting view', async () => (await boardText(page)).includes('Waiting for lane assignment'));
      assert.ok(await page.locator('#ads').isVisible(), 'the overlay stays');
      assert.equal(await frontAd(page), showing, 'the ad on show stays');
      await sleep(700);
      await shot(page, 'unreachable');
    });
  } finally {
    await browser.close();
    if (feeder.child.exitCode === null) feeder.child.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  }
  console.log('tv lane page: ' + passed + ' passed, ' + failed + ' failed');
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
