'use strict';
// The end-to-end harness itself: one real `velmora` in loopback mode with
// the test driver, driven to its first page; its window grabbed, a click,
// its servers only on 127.0.0.0/8, and a clean exit when its window closes.
//
// node test_driver_smoke.js --velmora PATH --keyring PATH --screenshots DIR

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { sanitizerReports, wholeLog, keptEvidence } = require('./child_reports');
const { VelmoraProcess, listeningAddresses, isLoopback } = require('./velmora_process');

function option(name, fallback) {
  const i = process.argv.indexOf('--' + name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const screenshots = option('screenshots', '/tmp/velmora-driver-smoke');

async function main() {
  fs.mkdirSync(screenshots, { recursive: true });
  const app = new VelmoraProcess({ velmora: option('velmora'), keyring: option('keyring'), name: 'admin' });
  try {
    await app.connect();
    await app.wait('welcomeScreen', '', 60000);
    // The splash lies over the first page until the store has started.
    await app.waitGone('splashBody', 60000);
    await app.grab(path.join(screenshots, '01-welcome.png'));
    const texts = await app.texts();
    assert.ok(texts.length > 0, 'the welcome page shows texts');

    // A widget that is not there is an answer, not a hang.
    assert.equal((await app.find('noSuchWidget')).found, false);
    await assert.rejects(app.click('noSuchWidget'), /no shown widget/);

    // The footer's "Add This Device" shows on the last page of the intro.
    await app.click('skipIntroButton');
    await app.click('addThisDeviceButton');
    await app.wait('pairingCodeScreen>adminAddressField');
    await app.type('adminAddressField', '127.0.0.1');
    assert.equal((await app.text('adminAddressField')).text, '127.0.0.1');
    await app.grab(path.join(screenshots, '02-setup-code.png'));

    for (const { address, port } of listeningAddresses(await app.programPid())) {
      assert.ok(isLoopback(address), `listens on ${address}:${port} outside loopback`);
    }
    await app.close();
    const { code } = await app.exited;
    assert.equal(code, 0, 'exit code');
    assert.equal(sanitizerReports(await wholeLog(app)).length, 0, 'a sanitizer report');
    console.log('ok   test driver smoke');
  } catch (e) {
    console.log('FAIL test driver smoke\n' + (e && e.stack || e));
    process.exitCode = 1;
    if (app.child) console.log(await keptEvidence(app));
  } finally {
    if (process.exitCode && app.child) app.kill();
    else app.cleanUp();
  }
}

main();
