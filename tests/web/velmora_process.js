'use strict';
// One real `velmora` program for end-to-end tests: its own HOME and XDG
// folders, its own D-Bus session with a private keyring (tools/with-keyring.sh),
// loopback mode, offscreen, and the test driver on a local socket in a
// folder only this user may enter. Requests are JSON lines; see
// src/test_driver.h.

const { spawn } = require('node:child_process');
const dgram = require('node:dgram');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A port nobody uses now on 127.0.0.1 (TCP, or UDP with udp set).
function freePort(udp = false) {
  return new Promise((resolve, reject) => {
    if (udp) {
      const socket = dgram.createSocket('udp4');
      socket.once('error', reject);
      socket.bind(0, '127.0.0.1', () => {
        const { port } = socket.address();
        socket.close(() => resolve(port));
      });
      return;
    }
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The discovery and setup-code ports are the club's, the same for every
// program of one test; found once per test.
let sharedPorts;
async function clubPorts() {
  if (!sharedPorts) sharedPorts = (async () => ({ discovery: await freePort(true), provisioning: await freePort() }))();
  return sharedPorts;
}

class VelmoraProcess {
  // velmora: the host program; keyring: tools/with-keyring.sh; name: for logs.
  // The program starts with connect(), on free ports found then: its own
  // sync and TV ports (this.ports), the test's discovery and setup-code ports.
  constructor({ velmora, keyring, name, extraEnv = {} }) {
    this.name = name;
    this.root = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-e2e-' + name + '-'));
    fs.chmodSync(this.root, 0o700);
    const home = path.join(this.root, 'home');
    const runtime = path.join(this.root, 'runtime');
    for (const dir of [home, runtime, path.join(home, '.config'), path.join(home, '.local', 'share'),
      path.join(home, '.cache')]) fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
    this.socketPath = path.join(this.root, 'driver.sock');
    this.log = '';
    // A screen that holds the 1280 x 720 window: on the offscreen platform's
    // own smaller screen the window would open maximized to that screen.
    const screen = path.join(this.root, 'screen.json');
    fs.writeFileSync(screen, JSON.stringify({ screens: [{ name: 'screen', x: 0, y: 0, width: 1920, height: 1080,
      dpr: 1 }] }));
    const env = Object.assign({}, process.env, {
      HOME: home,
      XDG_CONFIG_HOME: path.join(home, '.config'),
      XDG_DATA_HOME: path.join(home, '.local', 'share'),
      XDG_CACHE_HOME: path.join(home, '.cache'),
      XDG_RUNTIME_DIR: runtime,
      QT_QPA_PLATFORM: 'offscreen:configfile=' + screen,
      VELMORA_LOOPBACK: '1',
      VELMORA_TEST_DRIVER: this.socketPath,
      // As every test of the sanitizer build: pending work at exit is no fault.
      ASAN_OPTIONS: process.env.ASAN_OPTIONS || 'detect_leaks=0:abort_on_error=1',
      UBSAN_OPTIONS: process.env.UBSAN_OPTIONS || 'print_stacktrace=1:halt_on_error=1',
    }, extraEnv);
    delete env.DBUS_SESSION_BUS_ADDRESS;
    delete env.VELMORA_TEST;
    this.spawnArgs = { keyring, velmora, env };
    this.exited = new Promise((resolve) => { this.resolveExited = resolve; });
    this.nextId = 1;
    this.pending = new Map();
    this.buffer = '';
  }

  async start() {
    if (this.child) return;
    const { keyring, velmora, env } = this.spawnArgs;
    const club = await clubPorts();
    const tv = await freePort();
    let sync = await freePort();
    while (sync === tv) sync = await freePort();
    this.ports = { sync, tv, discovery: club.discovery, provisioning: club.provisioning };
    if (!env.VELMORA_TEST_PORTS) {
      env.VELMORA_TEST_PORTS = Object.entries(this.ports).map(([k, v]) => `${k}=${v}`).join(',');
    }
    this.child = spawn(keyring, [velmora], { env, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    this.pid = this.child.pid;
    const keep = (data) => { this.log += data; };
    this.child.stdout.on('data', keep);
    this.child.stderr.on('data', keep);
    this.child.on('exit', (code, signal) => {
      this.exitCode = code;
      this.resolveExited({ code, signal });
    });
  }

  async connect(timeoutMs = 30000) {
    await this.start();
    const end = Date.now() + timeoutMs;
    for (;;) {
      if (this.exitCode !== undefined) throw new Error(this.name + ' exited with ' + this.exitCode + '\n' + this.log);
      try {
        this.socket = await new Promise((resolve, reject) => {
          const s = net.createConnection(this.socketPath, () => resolve(s));
          s.once('error', reject);
        });
        break;
      } catch (e) {
        if (Date.now() > end) throw new Error(this.name + ': the test driver did not answer\n' + this.log);
        await sleep(100);
      }
    }
    this.socket.setEncoding('utf8');
    this.socket.on('data', (data) => {
      this.buffer += data;
      let at;
      while ((at = this.buffer.indexOf('\n')) >= 0) {
        const line = this.buffer.slice(0, at);
        this.buffer = this.buffer.slice(at + 1);
        const answer = JSON.parse(line);
        const waiter = this.pending.get(answer.id);
        if (waiter) {
          this.pending.delete(answer.id);
          waiter(answer);
        }
      }
    });
  }

  // Sends one request; resolves with the answer, rejects on {"ok":false}.
  request(op, fields = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, (answer) => {
        if (answer.ok) resolve(answer);
        else reject(new Error(this.name + ' ' + op + ' ' + JSON.stringify(fields) + ': ' + answer.error
          + (answer.last ? '\n  last: ' + JSON.stringify(answer.last) : '')
          + (answer.texts ? '\n  shown: ' + answer.texts.slice(0, 40).join(' | ') : '')));
      });
      this.socket.write(JSON.stringify(Object.assign({ id, op }, fields)) + '\n');
    });
  }

  // The program's own process id (the keyring wrapper's child's child).
  programPid() { return this.request('pid').then((a) => a.pid); }
  find(name) { return this.request('find', { name }); }
  // at: [x, y] as fractions of the target (its centre when left out).
  click(name, at) { return this.request('click', at ? { name, at } : { name }); }
  select(name, text) { return this.request('select', { name, text }); }
  type(name, text, replace = true) { return this.request('type', { name, text, replace }); }
  wait(name, contains = '', timeoutMs = 10000) { return this.request('wait', { name, contains, timeoutMs }); }
  waitGone(name, timeoutMs = 10000) { return this.request('wait', { name, gone: true, timeoutMs }); }
  waitEnabled(name, timeoutMs = 10000) { return this.request('wait', { name, enabled: true, timeoutMs }); }
  text(name) { return this.request('text', { name }); }
  texts() { return this.request('texts').then((a) => a.texts); }
  grab(file) { return this.request('grab', { path: path.resolve(file) }); }
  hasColour(name, colour, tolerance = 24) {
    return this.request('hasColour', { name, colour, tolerance }).then((a) => a.found);
  }
  close() { return this.request('close'); }

  // Stops this program (and only it: its own process group) if it still runs.
  kill() {
    if (!this.child || this.exitCode !== undefined) return;
    try { process.kill(-this.pid, 'SIGKILL'); } catch (e) { /* gone already */ }
  }

  cleanUp() {
    this.kill();
    fs.rmSync(this.root, { recursive: true, force: true });
  }
}

module.exports = { VelmoraProcess, sleep, freePort };

// The TCP ports a process listens on, with their addresses, from its socket
// inodes in /proc/<pid>/fd matched against /proc/net/tcp and tcp6.
function listeningAddresses(pid) {
  const inodes = new Set();
  for (const fd of fs.readdirSync(`/proc/${pid}/fd`)) {
    try {
      const m = /^socket:\[(\d+)\]$/.exec(fs.readlinkSync(`/proc/${pid}/fd/${fd}`));
      if (m) inodes.add(m[1]);
    } catch (e) { /* closed meanwhile */ }
  }
  const out = [];
  for (const table of ['/proc/net/tcp', '/proc/net/tcp6']) {
    const lines = fs.readFileSync(table, 'utf8').trim().split('\n').slice(1);
    for (const line of lines) {
      const cols = line.trim().split(/\s+/);
      if (cols[3] !== '0A' || !inodes.has(cols[9])) continue; // 0A: listening
      const [hex, port] = cols[1].split(':');
      out.push({ address: hexAddress(hex), port: parseInt(port, 16) });
    }
  }
  return out;
}

function hexAddress(hex) {
  if (hex.length === 8) return [3, 2, 1, 0].map((i) => parseInt(hex.substr(i * 2, 2), 16)).join('.');
  // IPv6: four little-endian 32-bit words.
  let bytes = [];
  for (let w = 0; w < 4; w++) {
    const word = hex.substr(w * 8, 8);
    bytes = bytes.concat([3, 2, 1, 0].map((i) => parseInt(word.substr(i * 2, 2), 16)));
  }
  const v4mapped = bytes.slice(0, 10).every((b) => b === 0) && bytes[10] === 255 && bytes[11] === 255;
  if (v4mapped) return bytes.slice(12).join('.');
  if (bytes.slice(0, 15).every((b) => b === 0) && bytes[15] === 1) return '::1';
  if (bytes.every((b) => b === 0)) return '::';
  return bytes.map((b) => b.toString(16).padStart(2, '0')).join('');
}

const isLoopback = (address) => address.startsWith('127.') || address === '::1';

module.exports.listeningAddresses = listeningAddresses;
module.exports.isLoopback = isLoopback;
