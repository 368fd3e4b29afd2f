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
      '<table class="sheet"><colgroup><col class="bowler-col"><col span="3"><col class="score-col"><col span="3">' +
      '<col class="score-col"></colgroup><thead><tr><th class="bowler-head">Bowler</th><th>1</th><th>2</th><th>3</th>' +
      '<th>Frame</th><th>4</th><th>5</th><th>6</th><th>Total</th></tr></thead><tbody>' + rows +
      '</tbody></table></div>';
    fitNames();
  }

  // A long name ("Absent 6 (...)" with its " (ABS)") gets smaller, then a
  // second line, before it is cut.
  function fitNames() {
    app.querySelectorAll('.bowler-name').forEach(function (name) {
      const over = function () {
        return name.scrollWidth > name.clientWidth + 1 || name.scrollHeight > name.clientHeight + 1;
      };
      let size = 50;
      while (over() && size > 34) { size -= 2; name.style.fontSize = size + 'px'; }
      if (!over()) return;
      name.classList.add('wrap');
      while (over() && size > 18) { size -= 2; name.style.fontSize = size + 'px'; }
    });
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
        return '<tr' + (num(own) > num(other) ? ' class="win"' : '') + '><td class="team-cell"><div class="team-inner">' +
          '<span class="team-name">' + esc(name) + '</span>' + dot(own, other) + '</div></td>' + cells +
          '<td class="game-total">' + esc(own) + '</td></tr>';
      };
      gameBlocks += '<div class="game"><div class="game-title">GAME ' + esc(g.gameNumber) + '</div>' +
        '<table class="game-table"><colgroup><col class="team-col">' + '<col>'.repeat(frameCount) +
        '<col class="totals-col"></colgroup><thead><tr>' + head + '</tr></thead><tbody>' + teamRow(1) + teamRow(2) +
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
