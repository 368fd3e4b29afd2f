'use strict';
// The main road end to end, as a club runs its league night: an admin device
// and a scorer tablet as two real `velmora` programs on 127.0.0.1 (each with
// its own home folder and private keyring), driven through their pages by the
// test driver, and the admin's TV page in headless Chromium. The tablet is
// paired with a setup code, the admin starts tonight's league matches from
// its dashboard (and so owns them), a ball is recorded by clicking the
// tablet's score sheet, and the ball is waited for on the admin's live sheet
// and on the TV page. The admin's clock is set to a night of the demo
// league, so the road runs at any hour.
//
// node main_road_test.js --velmora PATH --keyring PATH --screenshots DIR [--chromium PATH]

const { chromium } = require('playwright-core');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const { sanitizerReports, wholeLog, keptEvidence } = require('./child_reports');
const { VelmoraProcess, listeningAddresses, isLoopback } = require('./velmora_process');

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const screenshots = option('screenshots', '/tmp/velmora-main-road');
const chromiumPath = option('chromium', '/usr/bin/chromium');
const CHROMIUM_FLAGS = ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--no-first-run'];

const PIN = '2468';
// Both programs' clocks read week 4 of the demo league (Wednesdays at
// 19:00), a few minutes after its start, whatever the hour of the run.
const CLOCK_SHIFT = String(Math.round((new Date('2026-04-22T19:05:00').getTime() - Date.now()) / 1000));
const BALL_TIMEOUT = 10000;
const PAIRING_TIMEOUT = 30000;
const RINGER_GREEN = '#4CAF50';

// A port nobody listens on now, on 127.0.0.1.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

let current = '';
let shots = 0;
const programs = [];

async function step(name, body) {
  current = name;
  console.log('step: ' + name);
  await body();
}

async function shot(program, label) {
  shots += 1;
  const file = path.join(screenshots, `${String(shots).padStart(2, '0')}-${program.name}-${label}.png`);
  await program.grab(file);
  return file;
}

async function pageShot(page, label) {
  shots += 1;
  await page.screenshot({ path: path.join(screenshots, `${String(shots).padStart(2, '0')}-tv-${label}.png`) });
}

// The bottom-bar destinations, left to right: Home, Club, History, Settings.
const destination = { home: 0.125, club: 0.375, history: 0.625, settings: 0.875 };
async function goTo(program, where) {
  // A notice lies over the bar's middle for four seconds, as it would for a user.
  await program.waitGone('noticeHost', 6000).catch(() => {});
  await program.click('appNavigationBar', [destination[where], 0.5]);
}

async function main() {
  fs.rmSync(screenshots, { recursive: true, force: true });
  fs.mkdirSync(screenshots, { recursive: true });
  const velmora = option('velmora');
  const keyring = option('keyring');
  const clock = { VELMORA_TEST_DRIVER_CLOCK_SHIFT: CLOCK_SHIFT };
  const admin = new VelmoraProcess({ velmora, keyring, name: 'admin', extraEnv: clock });
  const tablet = new VelmoraProcess({ velmora, keyring, name: 'tablet', extraEnv: clock });
  programs.push(admin, tablet);
  let browser;
  const timings = [];
  try {
    // The end of every run: only loopback listeners, and both programs
    // close with exit code 0.
    async function finish() {
      await step('nothing listens outside 127.0.0.0/8', async () => {
        for (const program of [admin, tablet]) {
          const listening = listeningAddresses(await program.programPid());
          for (const { address: where, port } of listening)
            assert.ok(isLoopback(where), `${program.name} listens on ${where}:${port}`);
        }
      });

      await step('both windows close with exit code 0', async () => {
        if (browser) await browser.close();
        browser = undefined;
        await Promise.all([admin.close(), tablet.close()]);
        const [a, t] = await Promise.all([admin.exited, tablet.exited]);
        assert.equal(a.code, 0, 'admin exit code');
        assert.equal(t.code, 0, 'tablet exit code');
      });
    }

    await step('admin starts', async () => {
      await admin.connect();
      await admin.wait('welcomeScreen', '', 60000);
      // The splash lies over the first page until the store has started.
      await admin.waitGone('splashBody', 60000);
      await shot(admin, 'welcome');
    });

    await step('admin creates the club', async () => {
      await admin.click('skipIntroButton');
      await admin.click('createClubButton');
      await admin.wait('clubScreen>clubNameField');
      await admin.type('clubNameField', 'Road Test Club');
      await admin.type('setAdminPinField', PIN);
      await admin.type('confirmAdminPinField', PIN);
      await admin.type('laneCountField', '4');
      await admin.click('laneModeControl>segment1');
      await shot(admin, 'club-first-run');
      await admin.click('saveClubButton');
      await admin.wait('dashboardScreen', '', 15000);
      await shot(admin, 'dashboard');
    });

    // The teams and bowlers of the match come from the demo data.
    await step('admin loads the demo data', async () => {
      await goTo(admin, 'settings');
      await admin.wait('applicationSettingsScreen');
      await admin.click('settingsRow/data-recovery');
      await admin.wait('dataRecoveryScreen');
      await admin.waitEnabled('loadDemoDataButton');
      await admin.click('loadDemoDataButton');
      await admin.wait('loadDemoDataDialog');
      await admin.type('loadDemoDataDialog>adminPinInput', PIN);
      await admin.type('loadDemoDataDialog>demoConfirmField', 'DEMO');
      await shot(admin, 'load-demo-data');
      await admin.click('loadDemoDataDialog>confirmButton');
      await admin.waitGone('loadDemoDataDialog', 15000);
      await admin.wait('noticeHost', 'demo', 15000).catch(() => {});
      await shot(admin, 'demo-data-loaded');
      await admin.click('appBarBack');
      await admin.wait('applicationSettingsScreen');
    });

    // The demo club scores one lane per tablet; this club scores lane pairs,
    // one scorecard for both lanes, which the admin's start makes its own.
    await step('admin switches the club to lane pairs', async () => {
      await goTo(admin, 'club');
      await admin.wait('setupScreen');
      await admin.click('setupTile/club');
      await admin.wait('clubScreen>laneModeControl');
      await admin.click('laneModeControl>segment1');
      await admin.click('saveClubButton');
      await admin.wait('clubPinDialog>adminPinField');
      await admin.type('clubPinDialog>adminPinField', PIN);
      await admin.click('clubPinDialog>unlockButton');
      await admin.waitGone('clubPinDialog');
      await admin.wait('noticeHost', 'saved', 15000);
      await shot(admin, 'club-lane-pairs');
      await admin.click('clubScreen>appBarBack');
      await admin.wait('setupScreen');
      await goTo(admin, 'settings');
      await admin.wait('applicationSettingsScreen');
    });

    const tvPort = await freePort();
    let syncPort = await freePort();
    while (syncPort === tvPort) syncPort = await freePort();
    await step('admin saves two free ports', async () => {
      await admin.click('advancedSettingsButton');
      await admin.wait('advancedSettingsScreen>tvDisplayPortField');
      await admin.type('tvDisplayPortField', String(tvPort));
      await admin.type('syncPortField', String(syncPort));
      await admin.click('savePortsButton');
      await admin.wait('noticeHost', 'Ports saved.');
      await shot(admin, 'ports-saved');
    });

    let address;
    let joinCode;
    await step('admin adds the scorer tablet and shows its setup code', async () => {
      await admin.click('advancedSettingsScreen>appBarBack');
      await admin.wait('applicationSettingsScreen');
      await goTo(admin, 'club');
      await admin.wait('setupScreen');
      await admin.click('setupTile/devices');
      await admin.wait('deviceMonitorScreen>addDeviceButton');
      await admin.click('addDeviceButton');
      await admin.wait('managedDeviceDialog>deviceNameField');
      await admin.type('managedDeviceDialog>deviceNameField', 'Lane Tablet');
      await shot(admin, 'add-device');
      await admin.click('managedDeviceDialog>saveButton');
      await admin.waitGone('managedDeviceDialog');
      await admin.click('deviceCards>text:Lane Tablet');
      await admin.waitEnabled('setupQrAction');
      await admin.click('setupQrAction');
      await admin.wait('provisioningQrDialog>adminIpAddressValue', '127.0.0.1', 15000);
      address = (await admin.text('provisioningQrDialog>adminIpAddressValue')).text;
      joinCode = (await admin.text('provisioningQrDialog>joinCodeValue')).text;
      assert.match(joinCode, /^\d{3} ?\d{3}$/, 'a six-digit join code');
      await shot(admin, 'setup-code');
    });

    await step('tablet joins with the setup code', async () => {
      await tablet.connect();
      await tablet.wait('welcomeScreen', '', 60000);
      await tablet.waitGone('splashBody', 60000);
      await tablet.click('skipIntroButton');
      await tablet.click('addThisDeviceButton');
      await tablet.wait('pairingCodeScreen>adminAddressField');
      await tablet.type('adminAddressField', address);
      await tablet.type('joinCodeField', joinCode);
      await shot(tablet, 'enter-setup-code');
      await tablet.click('connectButton');
      // "Lane Pair 1" or, once the demo club sets single lanes, "Lane 1": both read 1-2.
      await tablet.wait('scorekeeperHomeScreen>laneCard', '1-2', PAIRING_TIMEOUT);
      await shot(tablet, 'home');
      await admin.wait('provisioningQrDialog>joinCodeValue', 'Used', PAIRING_TIMEOUT);
      await shot(admin, 'setup-code-used');
      await admin.click('provisioningQrDialog>closeButton');
      await admin.waitGone('provisioningQrDialog');
    });

    await step("admin starts tonight's matches from the dashboard", async () => {
      await goTo(admin, 'home');
      await admin.wait('dashboardScreen>quickStartButton', "Start Tonight's Matches");
      await admin.waitEnabled('dashboardScreen>quickStartButton');
      await shot(admin, 'tonight');
      await admin.click('dashboardScreen>quickStartButton');
      await admin.wait('confirmDialog', 'Lanes 1-2');
      await shot(admin, 'start-tonight');
      await admin.click('confirmDialog>text:Start');
      const notice = await admin.wait('noticeHost', 'started for', 15000);
      assert.match(notice.text, /2 matches started for /);
      await admin.wait('liveNowCard>dashboardMatch-*', '', 15000);
      await shot(admin, 'matches-started');
    });

    // The device page previews a lane, and names its TV address, once a
    // match is live there.
    let tvUrl;
    await step("admin reads the tablet lane's TV Browser URL", async () => {
      await goTo(admin, 'club');
      await admin.wait('setupScreen');
      await admin.click('setupTile/devices');
      await admin.wait('deviceMonitorScreen>deviceCards');
      await admin.click('deviceCards>text:Lane Tablet');
      // The paired tablet has reported in over the club network.
      await admin.wait('deviceMonitorScreen>headerSubtitle', 'Online', PAIRING_TIMEOUT);
      await admin.wait('urlRoutePill>urlValue', 'http://127.0.0.1:' + tvPort);
      // The pill's label is a link: its text is rich text.
      tvUrl = (await admin.text('urlRoutePill>urlValue')).text.replace(/<[^>]*>/g, '').trim();
      assert.match(tvUrl, new RegExp('^http://127\\.0\\.0\\.1:' + tvPort + '/tv/lane_\\d+$'));
      await shot(admin, 'tv-browser-url');
      await goTo(admin, 'home');
    });

    // A sheet showing one lane's team asks once about screen mirroring.
    const declineMirroring = async (program) => {
      if (await program.wait('confirmDialog', 'Using Screen Mirroring?', 3000).catch(() => null)) {
        await shot(program, 'mirroring-question');
        await program.click('confirmDialog>text:Not Now');
        await program.waitGone('confirmDialog');
      }
    };

    await step('admin opens the live match of lanes 1-2 from Live Now', async () => {
      await admin.wait('liveNowCard>dashboardMatch-*');
      await admin.click('liveNowCard>text:Lanes 1-2');
      await admin.wait('gameScoringScreen');
      await declineMirroring(admin);
      await shot(admin, 'live-sheet');
    });

    let cell;
    let clicked;
    await step('tablet records Ringer 9 as ball 1', async () => {
      await tablet.wait('liveMatchesCard>continueButton', '', BALL_TIMEOUT);
      await tablet.click('liveMatchesCard>continueButton');
      await tablet.wait('gameScoringScreen');
      cell = (await tablet.wait('attempt-*-0-0')).name;
      await declineMirroring(tablet);
      await shot(tablet, 'score-sheet');
      await tablet.click(cell);
      await tablet.wait('scorePadTitle', ' - Frame 1 - Ball 1');
      await shot(tablet, 'score-pad');
      clicked = Date.now();
      await tablet.click('scorePad>outcome-Ringer 9');
    });

    await step('admin sees the ringer on its live sheet', async () => {
      const answer = await admin.wait(cell, 'frame 1: ball 1 Ringer 9, ball 2 not bowled, ', BALL_TIMEOUT);
      timings.push(`ball 1 (Ringer 9): tablet click to the admin's sheet ${Date.now() - clicked} ms`);
      assert.match(answer.accessibleName, /frame 1: ball 1 Ringer 9, ball 2 not bowled, \d+ points$/);
      assert.ok(await admin.hasColour(cell, RINGER_GREEN), 'the ringer mark is ringer green');
      await shot(admin, 'sheet-ringer');
      await shot(tablet, 'sheet-ringer');
    });

    let page;
    const firstFrame = () => page.evaluate(() => {
      const row = document.querySelector('.sheet tbody tr');
      const box = row && row.querySelectorAll('.attempt')[0];
      return box ? box.innerText.replace(/\s+/g, ' ').trim() : '';
    });
    const ringerShown = () => page.evaluate(() => {
      const row = document.querySelector('.sheet tbody tr');
      const box = row && row.querySelectorAll('.attempt')[0];
      return !!(box && box.querySelector('.ringer'));
    });
    await step('the TV page shows the ringer', async () => {
      browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: CHROMIUM_FLAGS });
      page = await (await browser.newContext({ viewport: { width: 1280, height: 720 } })).newPage();
      await page.goto(tvUrl);
      await page.waitForFunction(() => {
        const row = document.querySelector('.sheet tbody tr');
        const box = row && row.querySelectorAll('.attempt')[0];
        return !!(box && box.querySelector('.ringer'));
      }, null, { timeout: BALL_TIMEOUT });
      assert.ok(await ringerShown());
      await pageShot(page, 'ringer');
    });

    await step('tablet records a miss as ball 2', async () => {
      await tablet.click(cell);
      await tablet.wait('scorePadTitle', ' - Frame 1 - Ball 2');
      await shot(tablet, 'score-pad-ball-2');
      clicked = Date.now();
      await tablet.click('scorePad>outcome-Miss');
      const tv = page.waitForFunction(() => {
        const row = document.querySelector('.sheet tbody tr');
        const box = row && row.querySelectorAll('.attempt')[0];
        return !!(box && box.querySelector('.ringer') && box.innerText.includes('-'));
      }, null, { timeout: BALL_TIMEOUT, polling: 20 }).then(() => Date.now() - clicked);
      const sheet = admin.wait(cell, 'frame 1: ball 1 Ringer 9, ball 2 miss, ', BALL_TIMEOUT)
        .then(() => Date.now() - clicked);
      const [sheetMs, tvMs] = await Promise.all([sheet, tv]);
      timings.push(`ball 2 (Miss): tablet click to the admin's sheet ${sheetMs} ms`);
      timings.push(`ball 2 (Miss): tablet click to the TV page ${tvMs} ms`);
      const tvText = await firstFrame();
      assert.ok(tvText.includes('9') && tvText.includes('-'), 'the TV shows both balls: ' + tvText);
      await shot(admin, 'sheet-both-balls');
      await shot(tablet, 'sheet-both-balls');
      await pageShot(page, 'both-balls');
    });

    await step('the admin took every change the tablet sent', async () => {
      const ignored = admin.log.split('\n').filter((line) => line.includes('Ignored "'));
      assert.deepEqual(ignored, [], 'the admin refused what the tablet sent');
    });

    await finish();

    await step('neither program wrote a sanitizer report', async () => {
      for (const program of programs)
        assert.equal(sanitizerReports(await wholeLog(program)).length, 0, `${program.name} wrote a sanitizer report`);
    });

    fs.writeFileSync(path.join(screenshots, 'timings.txt'), timings.join('\n') + '\n');
    for (const line of timings) console.log(line);
    console.log('ok   main road end to end');
  } catch (e) {
    console.log(`FAIL main road end to end, at step "${current}"\n` + (e && e.stack || e));
    process.exitCode = 1;
    // Each program's folder (home, database, log) is kept, and its
    // sanitizer reports shown whole (or the end of its log).
    for (const program of programs.filter((p) => p.child)) console.log(await keptEvidence(program));
  } finally {
    if (browser) await browser.close().catch(() => {});
    for (const program of programs) {
      if (process.exitCode && program.child) program.kill();
      else program.cleanUp();
    }
  }
}

main();
