#include "data/servers/tv_lane_page.h"

namespace velmora {

namespace {

// The board is designed at 1600 x 900 and scaled to the screen. The script
// polls the lane API every 1.5 s and redraws one of four views (waiting,
// idle, live sheet, final result); an ad slideshow runs over the board while
// the answer carries ads.
const char* const kLanePage = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Lane Display</title>
<link rel="icon" href="/favicon.png" type="image/png">
<style>
:root {
  --bg: __BG__;
  --panel: __PANEL__;
  --panel2: __PANEL2__;
  --line: __LINE__;
  --text: __TEXT__;
  --muted: __MUTED__;
  --accent: __ACCENT__;
  --active: __ACTIVE__;
  --title: __TITLE__;
  --board-width: 1600px;
  --board-height: 900px;
  --board-scale: 1;
  --attempt-mark-size: 40px;
}
* { box-sizing: border-box; }
html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden; }
body {
  background: linear-gradient(180deg, __PANEL2__ 0%, __PANEL__ 48%, __BG__ 100%);
  color: var(--text);
  font-family: Arial, Helvetica, sans-serif;
}
#page { position: fixed; inset: 0; overflow: hidden; display: flex; align-items: center; justify-content: center; }
#stage {
  flex: none;
  width: var(--board-width);
  height: var(--board-height);
  transform: scale(var(--board-scale));
  transform-origin: center center;
}
#app {
  position: relative;
  width: 100%;
  height: 100%;
  display: flex;
  flex-direction: column;
  overflow: hidden;
  padding: 22px 28px;
  background: var(--panel);
  border: 1px solid var(--line);
  border-radius: 28px;
}
.controls { display: flex; justify-content: flex-end; min-height: 44px; flex: none; }
.fs-button {
  font: inherit; font-size: 18px; font-weight: bold; cursor: pointer;
  color: var(--text); background: var(--panel2);
  border: 1px solid var(--line); border-radius: 999px; padding: 8px 22px;
}
.fs-button:hover, .fs-button:focus { border-color: var(--accent); }
.loading { flex: 1; display: flex; align-items: center; justify-content: center; font-size: 32px; color: var(--muted); }

.waiting { flex: 1; display: flex; flex-direction: column; align-items: center; justify-content: center; gap: 16px; text-align: center; }
.waiting-title { font-size: 28px; font-weight: bold; }
.waiting-sub { font-size: 20px; color: var(--muted); }

.idle {
  flex: 1; min-height: 680px;
  display: flex; flex-direction: column; align-items: center; justify-content: center;
  gap: 22px; text-align: center;
}
.idle .controls { align-self: stretch; }
.idle-club { font-size: 40px; font-weight: bold; color: var(--title); }
.brand { display: block; margin: 0 auto; object-fit: contain; max-width: min(82vw, 1100px); }
.brand.banner { max-height: 220px; border-radius: 24px; border: 1px solid var(--line); }
.brand.logo { max-height: 180px; }
.idle-lane { font-size: 72px; font-weight: bold; }
.idle-wait { font-size: 30px; }
.idle-hint { font-size: 22px; color: var(--muted); }

.live { flex: 1; display: flex; flex-direction: column; min-height: 0; }
.live-head { display: flex; justify-content: space-between; align-items: flex-end; gap: 24px; margin-bottom: 6px; }
.team-label {
  font-size: 52px; font-weight: 900; color: var(--title);
  max-width: 1150px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis;
}
.team-meta { font-size: 22px; color: var(--muted); margin-top: 4px; }
.lane-info { text-align: right; font-size: 26px; line-height: 1.35; color: var(--muted); white-space: nowrap; }
table.sheet { width: 100%; border-collapse: separate; border-spacing: 0 10px; }
.sheet th { font-size: 20px; font-weight: bold; color: var(--muted); padding: 0 6px; text-align: center; }
.sheet th.bowler-head { text-align: left; padding-left: 18px; }
.sheet td {
  background: var(--panel2); padding: 4px 8px; text-align: center; vertical-align: middle;
  border-top: 1px solid var(--line); border-bottom: 1px solid var(--line);
}
.sheet td:first-child { border-left: 1px solid var(--line); border-radius: 14px 0 0 14px; }
.sheet td:last-child { border-right: 1px solid var(--line); border-radius: 0 14px 14px 0; }
.sheet tr.active td { background: rgba(215,155,85,.12); border-color: var(--accent); }
.sheet tr.active .bowler-name { color: var(--active); }
td.bowler { min-width: 220px; text-align: left; padding-left: 18px; font-size: 50px; font-weight: 900; }
.bowler-inner { display: flex; align-items: center; gap: 14px; }
.bowler-name { max-width: 400px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
td.score { font-size: 50px; font-weight: bold; min-width: 120px; }

.attempt {
  position: relative; min-width: 78px; height: 58px; margin: 0 auto;
  border: 1px solid var(--line); border-radius: 8px;
  background: linear-gradient(to bottom right, transparent calc(50% - 1px), __SLASH__ calc(50% - 1px), __SLASH__ calc(50% + 1px), transparent calc(50% + 1px));
}
.mark { position: absolute; font-size: var(--attempt-mark-size); line-height: 1; font-weight: bold; }
.mark.m1 { left: 5px; top: 2px; }
.mark.m2 { right: 5px; bottom: 2px; }
.ringer {
  display: inline-flex; align-items: center; justify-content: center;
  width: var(--attempt-mark-size); height: var(--attempt-mark-size);
  border: 3px solid #2e7d32; border-radius: 50%; color: #2e7d32;
  font-size: calc(var(--attempt-mark-size) * 0.6);
}
.split { color: #c62828; }
.split sup { font-size: 0.45em; vertical-align: super; margin-left: 1px; }

.tally { display: inline-flex; gap: 10px; align-items: center; flex: none; }
.tally-group { position: relative; display: inline-flex; gap: 5px; height: 36px; }
.tally-group i { display: block; width: 4px; height: 100%; background: #5d82c6; border-radius: 2px; }
.tally-group b {
  position: absolute; left: -5px; right: -5px; top: 50%; height: 4px; margin-top: -2px;
  background: #5d82c6; border-radius: 2px; transform: rotate(-30deg);
}

.final { flex: none; display: flex; flex-direction: column; gap: 14px; transform-origin: top center; }
.final-head { display: flex; align-items: center; gap: 18px; }
.final-badge {
  background: var(--accent); color: var(--bg); font-size: 24px; font-weight: 900;
  letter-spacing: 0.35em; padding: 6px 14px 6px 20px; border-radius: 10px;
}
.final-meta { font-size: 22px; color: var(--muted); }
.final-score {
  display: flex; align-items: center; justify-content: center; gap: 40px;
  padding: 12px 20px; background: var(--panel2); border: 1px solid var(--line); border-radius: 20px;
}
.final-team { display: flex; flex-direction: column; align-items: center; gap: 8px; min-width: 0; flex: 1; }
.final-team-name { font-size: 40px; font-weight: 900; color: var(--title); text-align: center; }
.final-total { font-size: 64px; font-weight: 900; }
.vs { font-size: 32px; font-weight: bold; color: var(--muted); }
.dots { display: flex; gap: 8px; min-height: 16px; }
.dot { display: inline-block; width: 16px; height: 16px; border-radius: 50%; vertical-align: middle; }
.game { padding: 8px 14px; background: var(--panel2); border: 1px solid var(--line); border-radius: 16px; }
.game-title { font-size: 20px; font-weight: bold; letter-spacing: 0.12em; color: var(--accent); margin-bottom: 4px; }
table.game-table { width: 100%; border-collapse: collapse; }
.game-table th { font-size: 16px; color: var(--muted); padding: 3px 4px; font-weight: bold; }
.game-table td { font-size: 24px; padding: 5px 4px; text-align: center; border-top: 1px solid var(--line); }
.game-table td.team-cell { text-align: left; font-weight: bold; white-space: nowrap; }
.game-table td.team-cell .dot { margin-left: 10px; }
.game-table td.game-total { font-weight: 900; }
.game-table tr.win td { background: rgba(67,160,71,.18); }

#ads { position: fixed; inset: 0; z-index: 100; display: none; background: #000; }
#ads.show { display: block; }
#ads img {
  position: absolute; inset: 0; width: 100%; height: 100%; object-fit: contain;
  opacity: 0; transition: opacity 0.6s ease; z-index: 1;
}
#ads img.front { opacity: 1; z-index: 2; }
#adBadge {
  position: absolute; right: 2vw; bottom: 2vw; z-index: 3;
  padding: 10px 28px; border-radius: 999px;
  background: rgba(0,0,0,.6); color: var(--title);
  font-size: 32px; font-weight: bold;
}
</style>
</head>
<body>
<div id="page">
  <div id="stage">
    <div id="app">
      <div class="controls"><button type="button" class="fs-button" id="fsButton">Full Screen</button></div>
      <div class="loading">Loading lane display...</div>
    </div>
  </div>
</div>
<div id="ads" aria-hidden="true">
  <img id="adA" alt="">
  <img id="adB" alt="">
  <div id="adBadge"></div>
</div>
<script>
(function () {
  'use strict';
  const apiPath = __API_PATH__;
  const POLL_MS = 1500;
  const BOARD_W = 1600;
  const BOARD_H = 900;
  const FINAL_MAX_H = BOARD_H - 44;

  const app = document.getElementById('app');
  const adsLayer = document.getElementById('ads');
  const adImages = [document.getElementById('adA'), document.getElementById('adB')];
  const adBadge = document.getElementById('adBadge');

  let fullScreenRequested = false;
  let adItems = [];
  let adSignature = '';
  let adIndex = 0;
  let adFront = 0;
  let adTimer = null;
  let pollSeq = 0;
  let drawnSeq = 0;

  function str(v) { return v === undefined || v === null ? '' : String(v); }
  function blank(v) { return str(v).trim() === ''; }
  function esc(v) {
    return str(v).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
      .replace(/"/g, '&quot;').replace(/'/g, '&#39;');
  }
  function num(v) { const n = Number(v); return Number.isFinite(n) ? n : 0; }
  function list(v) { return Array.isArray(v) ? v : []; }

  // --- Scaling and full screen -------------------------------------------

  function scaleBoard() {
    const w = Math.max(320, window.innerWidth - 24);
    const h = Math.max(180, window.innerHeight - 24);
    document.documentElement.style.setProperty('--board-scale', String(Math.min(w / BOARD_W, h / BOARD_H)));
  }

  // Asked at most once per page load: a refused request is not repeated.
  function requestFullScreen() {
    if (fullScreenRequested) return;
    fullScreenRequested = true;
    const root = document.documentElement;
    try {
      const request = root.requestFullscreen || root.webkitRequestFullscreen ||
        root.webkitRequestFullScreen || root.mozRequestFullScreen || root.msRequestFullscreen;
      if (!request) return;
      const result = request.call(root);
      if (result && typeof result.catch === 'function') result.catch(function () {});
    } catch (e) { /* refused */ }
  }

  function controls(id) {
    return '<div class="controls"><button type="button" class="fs-button" id="' + id + '">Full Screen</button></div>';
  }

  // --- Marks, tallies, dots ------------------------------------------------

  function mark(value) {
    const raw = str(value);
    const t = raw.trim().toUpperCase();
    if (t === '') return '';
    if (t === 'R9' || t === 'RINGER' || t === 'RINGER 9') return '<span class="ringer">9</span>';
    if (t === 'R12' || t === 'RINGER 12') return '<span class="ringer">12</span>';
    if (t === 'S9') return '<span class="split">9<sup>s</sup></span>';
    if (t === 'S12') return '<span class="split">12<sup>s</sup></span>';
    return '<span class="count">' + esc(raw) + '</span>';
  }

  function attemptBox(a) {
    if (!a || typeof a !== 'object') return '<div class="attempt"></div>';
    const total = a.totalScored;
    if (blank(a.ball1Result) && blank(a.ball2Result) && (total === undefined || total === null || Number(total) === 0)) {
      return '<div class="attempt"></div>';
    }
    return '<div class="attempt"><span class="mark m1">' + mark(a.ball1Result) + '</span>' +
      '<span class="mark m2">' + mark(a.ball2Result) + '</span></div>';
  }

  // Groups of five: up to four upright strokes, the fifth laid across them.
  function tally(value) {
    const count = Number(value);
    if (!Number.isFinite(count) || count <= 0) return '';
    let left = Math.floor(count);
    let html = '';
    while (left > 0) {
      const group = Math.min(5, left);
      left -= group;
      html += '<span class="tally-group">' + '<i></i>'.repeat(Math.min(4, group)) + (group === 5 ? '<b></b>' : '') + '</span>';
    }
    return html === '' ? '' : '<span class="tally">' + html + '</span>';
  }

  function dot(score, other) {
    const a = num(score), b = num(other);
    const colour = a > b ? '#43a047' : (a < b ? '#e53935' : '#9e9e9e');
    return '<span class="dot" style="background:' + colour + '"></span>';
  }

  // --- Views -----------------------------------------------------------------

  function drawWaiting() {
    app.innerHTML = controls('fsButtonInline') +
      '<div class="waiting"><div class="waiting-title">Waiting for lane assignment</div>' +
      '<div class="waiting-sub">This TV will show live scoring once a lane display becomes available.</div></div>';
  }

  function drawIdle(d) {
    const icon = str(d.clubIconUrl).trim();
    const background = str(d.backgroundPngUrl).trim();
    const bannerFirst = d.preferBannerForIdleDisplay === true;
    const clubName = blank(d.clubName) ? 'Velmora' : str(d.clubName);
    const preferred = bannerFirst ? { url: background, kind: 'banner' } : { url: icon, kind: 'logo' };
    const secondary = bannerFirst ? { url: icon, kind: 'logo' } : { url: background, kind: 'banner' };
    const chosen = preferred.url !== '' ? preferred : (secondary.url !== '' ? secondary : null);
    const brand = chosen
      ? '<img class="brand ' + chosen.kind + '" src="' + esc(chosen.url) + '" alt="' + esc(clubName + ' branding') + '">'
      : '<img class="brand logo" src="/favicon.png" alt="Velmora">';
    app.innerHTML = '<div class="idle">' + controls('fsButtonInline') +
      '<div class="idle-club">' + esc(clubName) + '</div>' + brand +
      '<div class="idle-lane">Lane ' + esc(d.laneNumber) + '</div>' +
      '<div class="idle-wait">Waiting for live scoring</div>' +
      '<div class="idle-hint">Start scoring on the lane tablet to publish this board.</div></div>';
  }

  function drawLive(d) {
    const team = d.team;
    const label = !blank(team.teamName) ? str(team.teamName)
      : (team.teamId !== undefined && team.teamId !== null ? str(team.teamId) : 'Team');
    const meta = esc(d.clubName) + (str(d.leagueName) !== '' ? ' \u2022 ' + esc(d.leagueName) : '');
    let rows = '';
    list(team.rows).forEach(function (row) {
      if (!row || typeof row !== 'object') return;
      const attempts = list(row.attempts);
      const boxes = function (from, to) {
        let html = '';
        for (let i = from; i < to; i++) html += '<td class="attempt-cell">' + attemptBox(attempts[i]) + '</td>';
        return html;
      };
      rows += '<tr' + (row.isActive === true ? ' class="active"' : '') + '>' +
        '<td class="bowler"><div class="bowler-inner"><span class="bowler-name">' + esc(row.label) +
        (row.isAbsent === true ? ' (ABS)' : '') + '</span>' + tally(row.ringerTally) + '</div></td>' +
        boxes(0, 3) + '<td class="score">' + esc(row.frameScore) + '</td>' +
        boxes(3, 6) + '<td class="score">' + esc(row.totalScore) + '</td></tr>';
    });
    app.innerHTML = '<div class="live"><div class="live-head"><div><div class="team-label">' + esc(label) + '</div>' +
      '<div class="team-meta">' + meta + '</div></div>' +
      '<div class="lane-info"><div>Lane ' + esc(d.laneNumber) + '</div>' +
      '<div>Game ' + esc(d.currentGameNumber) + ' of ' + esc(d.totalGames) + '</div></div></div>' +
      '<table class="sheet"><thead><tr><th class="bowler-head">Bowler</th><th>1</th><th>2</th><th>3</th>' +
      '<th>Frame</th><th>4</th><th>5</th><th>6</th><th>Total</th></tr></thead><tbody>' + rows +
      '</tbody></table></div>';
  }

  function drawFinal(d) {
    const result = d.finalResult;
    const games = Array.isArray(result.games) ? result.games : null;
    let frameCount = 6;
    (games || []).forEach(function (g) {
      if (!g || typeof g !== 'object') return;
      frameCount = Math.max(frameCount, list(g.team1Frames).length, list(g.team2Frames).length);
    });
    const meta = [d.leagueName, result.dateLabel, result.lanesLabel]
      .filter(function (v) { return !blank(v); }).map(esc).join(' \u2022 ');
    const dots = function (side) {
      return '<div class="dots">' + (games || []).map(function (g) {
        g = g || {};
        return side === 1 ? dot(g.team1Total, g.team2Total) : dot(g.team2Total, g.team1Total);
      }).join('') + '</div>';
    };
    const teamBlock = function (side) {
      const name = side === 1 ? result.team1Name : result.team2Name;
      const total = side === 1 ? result.team1Total : result.team2Total;
      return '<div class="final-team"><div class="final-team-name">' + esc(name) + '</div>' + dots(side) +
        '<div class="final-total">' + esc(total) + '</div></div>';
    };
    let gameBlocks = '';
    (games || []).forEach(function (g) {
      g = g && typeof g === 'object' ? g : {};
      let head = '<th></th>';
      for (let i = 1; i <= frameCount; i++) head += '<th>' + i + '</th>';
      head += '<th>Totals</th>';
      const teamRow = function (side) {
        const name = side === 1 ? result.team1Name : result.team2Name;
        const frames = list(side === 1 ? g.team1Frames : g.team2Frames);
        const own = side === 1 ? g.team1Total : g.team2Total;
        const other = side === 1 ? g.team2Total : g.team1Total;
        let cells = '';
        for (let i = 0; i < frameCount; i++) cells += '<td>' + esc(frames[i]) + '</td>';
        return '<tr' + (num(own) > num(other) ? ' class="win"' : '') + '><td class="team-cell">' + esc(name) +
          dot(own, other) + '</td>' + cells + '<td class="game-total">' + esc(own) + '</td></tr>';
      };
      gameBlocks += '<div class="game"><div class="game-title">GAME ' + esc(g.gameNumber) + '</div>' +
        '<table class="game-table"><thead><tr>' + head + '</tr></thead><tbody>' + teamRow(1) + teamRow(2) +
        '</tbody></table></div>';
    });
    app.innerHTML = '<div class="final"><div class="final-head"><span class="final-badge">FINAL</span>' +
      '<span class="final-meta">' + meta + '</span></div>' +
      '<div class="final-score">' + teamBlock(1) + '<div class="vs">VS</div>' + teamBlock(2) + '</div>' +
      gameBlocks + '</div>';
    const block = app.querySelector('.final');
    const height = block ? block.offsetHeight : 0;
    if (height > FINAL_MAX_H) block.style.transform = 'scale(' + (FINAL_MAX_H / height) + ')';
  }

  function draw(d) {
    if (!d || d.active !== true) drawWaiting();
    else if (d.finalResult !== undefined && d.finalResult !== null) drawFinal(d);
    else if (d.team === undefined || d.team === null) drawIdle(d);
    else drawLive(d);
  }

  // --- Ad slideshow ----------------------------------------------------------

  function cancelAdTimer() {
    if (adTimer !== null) clearTimeout(adTimer);
    adTimer = null;
  }

  function stopAds() {
    cancelAdTimer();
    adSignature = '';
    adItems = [];
    adsLayer.classList.remove('show');
    adImages.forEach(function (img) { img.removeAttribute('src'); img.classList.remove('front'); });
  }

  function showAd(position, failures) {
    const count = adItems.length;
    if (count === 0) return;
    const signature = adSignature;
    if (failures >= count) {
      // Nothing could be loaded: try again later.
      adTimer = setTimeout(function () { showAd(position, 0); }, 10000);
      return;
    }
    const index = ((position % count) + count) % count;
    const item = adItems[index] || {};
    const loader = new Image();
    const failed = function () {
      if (signature !== adSignature) return;
      showAd(position + 1, failures + 1);
    };
    loader.onload = function () {
      if (signature !== adSignature) return;
      const back = adImages[1 - adFront];
      back.src = loader.src;
      back.classList.add('front');
      adImages[adFront].classList.remove('front');
      adFront = 1 - adFront;
      adIndex = index;
      if (count > 1) {
        let seconds = Number(item.seconds);
        if (!Number.isFinite(seconds) || seconds === 0) seconds = 10;
        adTimer = setTimeout(function () { showAd(index + 1, 0); }, Math.max(3, seconds) * 1000);
      }
    };
    loader.onerror = failed;
    const url = str(item.url);
    if (url === '') { failed(); return; }
    loader.src = url;
  }

  function updateAds(ads) {
    if (!ads || ads.play !== true || !Array.isArray(ads.items) || ads.items.length === 0) {
      stopAds();
      return;
    }
    adBadge.textContent = 'Lane ' + str(ads.laneNumber);
    adBadge.style.display = ads.showLaneNumber === true ? '' : 'none';
    adsLayer.classList.add('show');
    const signature = ads.items.map(function (item) {
      item = item || {};
      return str(item.id) + ':' + str(item.seconds);
    }).join(',');
    if (signature === adSignature) return;
    const wasRunning = adSignature !== '';
    cancelAdTimer();
    adSignature = signature;
    adItems = ads.items.slice();
    let start;
    if (wasRunning) {
      start = adIndex + 1;
    } else {
      const offset = Number(ads.offset);
      start = Number.isFinite(offset) ? Math.trunc(offset) : 0;
    }
    const count = adItems.length;
    showAd(((start % count) + count) % count, 0);
  }

  // --- Polling -----------------------------------------------------------------

  // Answers can overtake each other; an older one never redraws over a newer.
  function poll() {
    const seq = ++pollSeq;
    fetch(apiPath, { cache: 'no-store' })
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.json();
      })
      .then(function (data) {
        if (seq < drawnSeq) return;
        drawnSeq = seq;
        try {
          draw(data);
        } catch (e) {
          drawWaiting();
          return;
        }
        updateAds(data ? data.ads : null);
      })
      .catch(function () {
        if (seq < drawnSeq) return;
        drawnSeq = seq;
        drawWaiting();
      });
  }

  document.addEventListener('click', requestFullScreen);
  document.addEventListener('keydown', function (e) {
    if (e.key === 'Enter' || e.key === 'f' || e.key === 'F') requestFullScreen();
  });
  window.addEventListener('resize', scaleBoard);
  scaleBoard();
  poll();
  setInterval(poll, POLL_MS);
})();
</script>
</body>
</html>
)PAGE";

} // namespace

const QString& tvLanePageTemplate()
{
    static const QString page = QString::fromUtf8(kLanePage);
    return page;
}

} // namespace velmora
